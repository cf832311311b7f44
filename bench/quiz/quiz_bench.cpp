// Quiz scene load time: parsing the scene file with its templates and question files (the background loader's part),
// and switching to the parsed scene (the main thread's part, paid on every entry and restart).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "app/game_setup.h"
#include "game/state/progress.h"
#include "platform/core/log.h"
#include "scenes/scene_loader.h"

namespace ds {
namespace {

const std::filesystem::path kContent = DS_CONTENT_DIR;

void BM_ParseQuizScene(benchmark::State& state) {
  SetLogEcho(false);
  RegisterAllClasses();
  std::string text, error;
  if (!ReadTextFile(kContent / "scenes" / "quiz.json", text, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    auto scene = ParseScene(text, "scenes/quiz.json", kContent, error);
    if (!scene) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(scene);
  }
}
BENCHMARK(BM_ParseQuizScene)->Unit(benchmark::kMicrosecond);

void BM_SwitchToQuizScene(benchmark::State& state) {
  SetLogEcho(false);
  RegisterAllClasses();
  const auto dir = std::filesystem::temp_directory_path() / ("ds-quiz-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string error;
  auto session = CreateHeadlessGame(kContent, dir / "prefs.sqlite3", error);
  if (!session) {
    state.SkipWithError(error.c_str());
    return;
  }
  SharedMenuFields(session->world()).levelNo = 39;
  for (auto _ : state) {
    // The scene's first frame runs the quiz manager's start.
    if (!session->world().LoadSceneNow(3, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    session->world().Frame(1.0 / 60.0);
  }
  session.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SwitchToQuizScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ds
