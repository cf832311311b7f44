// The menu scene: parse and load time, the per-frame cost of the game logic with the paint shop open, and of the
// mouse moving over it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "allocation_count.h"
#include "app/game_setup.h"
#include "platform/core/log.h"
#include "platform/core/scene_data.h"
#include "platform/host/session.h"
#include "platform/ui/layout.h"
#include "scenes/scene_loader.h"

namespace ds {
namespace {

// A headless session over the game's content with a fresh store; scene 0 is loaded.
struct BenchSession {
  BenchSession() {
    SetLogEcho(false);
    RegisterAllClasses();
    dir = std::filesystem::temp_directory_path() / ("ds-menu-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string error;
    session = CreateHeadlessGame(DS_CONTENT_DIR, dir / "prefs.sqlite3", error);
    if (!session) LogError(error);
  }
  ~BenchSession() {
    session.reset();
    std::filesystem::remove_all(dir);
  }
  bool Run(const std::string& line) { return session->console().Execute(line).rfind("{\"ok\":true", 0) == 0; }

  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
};

// Reading the menu scene file into scene data (templates expanded), as the loader thread does.
void BM_MenuSceneParse(benchmark::State& state) {
  RegisterAllClasses();
  const std::filesystem::path content = DS_CONTENT_DIR;
  std::string text, error;
  if (!ReadTextFile(content / "scenes" / "menu.json", text, error)) return state.SkipWithError(error.c_str());
  for (auto _ : state) {
    std::shared_ptr<SceneData> scene = ParseScene(text, "scenes/menu.json", content, error);
    if (!scene) return state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(scene);
  }
}
BENCHMARK(BM_MenuSceneParse)->Unit(benchmark::kMillisecond);

// Switching to the parsed menu scene and running its first frame (every object made, the menu started).
void BM_MenuSceneLoad(benchmark::State& state) {
  BenchSession s;
  if (!s.session) return state.SkipWithError("no session");
  std::string error;
  for (auto _ : state) {
    if (!s.session->world().LoadSceneNow(1, error)) return state.SkipWithError(error.c_str());
    s.session->world().Frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_MenuSceneLoad)->Unit(benchmark::kMillisecond);

// One frame of the menu with the paint shop open and a colour previewed (goal: <= 0.1 ms headless).
void BM_MenuFrameWithShopOpen(benchmark::State& state) {
  BenchSession s;
  std::string error;
  if (!s.session || !s.session->world().LoadSceneNow(1, error)) return state.SkipWithError(error.c_str());
  s.session->world().Frame(1.0 / 60.0);
  if (!s.Run("press /Canvas/MenuPanel/Garage") || !s.Run("press /Canvas/GaragePanel/Paint") ||
      !s.Run("press /Canvas/PaintShopPanel/Items/Paint3"))
    return state.SkipWithError("could not open the paint shop");
  const uint64_t before = test::AllocationCount();
  for (auto _ : state) s.session->world().Frame(1.0 / 60.0);
  state.counters["allocs_per_frame"] =
      static_cast<double>(test::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuFrameWithShopOpen)->Unit(benchmark::kMicrosecond);

// The mouse crossing the garage's buttons: a hit test and hover change per frame (goal: no allocation).
void BM_MenuPointerMove(benchmark::State& state) {
  BenchSession s;
  std::string error;
  if (!s.session || !s.session->world().LoadSceneNow(1, error)) return state.SkipWithError(error.c_str());
  World& world = s.session->world();
  world.Frame(1.0 / 60.0);
  if (!s.Run("press /Canvas/MenuPanel/Garage")) return state.SkipWithError("could not open the garage");
  UiPointer pointer;
  const CanvasSize canvas{};
  int step = 0;
  const uint64_t before = test::AllocationCount();
  for (auto _ : state) {
    pointer.Move(world, canvas, {static_cast<float>(step++ % 1920), 900.0f});
    world.Frame(1.0 / 60.0);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(test::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuPointerMove)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ds
