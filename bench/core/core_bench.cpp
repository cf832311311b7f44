// Frame overhead of the component runtime and the cost of loading a large scene.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/scene_data.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/ui/widgets.h"
#include "scenes/scene_loader.h"

namespace ds {
namespace {

class Empty : public Component {
  DS_COMPONENT(Empty)
 public:
  void Update() override {}
};
DS_DEFINE_COMPONENT(Empty)
void Empty::Describe(ClassBuilder<Empty>&) {}

// Per-frame cost of 10,000 components with an empty Update (the goal is <= 20 ns per component).
void BM_FrameWithEmptyComponents(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateObject("o").AddComponent<Empty>();
  world.Frame(1.0 / 60.0);
  for (auto _ : state) world.Frame(1.0 / 60.0);
  state.counters["ns_per_component"] =
      benchmark::Counter(state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithEmptyComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

std::string BigSceneJson(int objects) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < objects / 2; ++i) {
    list.push_back({{"name", "Block" + std::to_string(i)},
                    {"position", {i, 0, 0}},
                    {"components", {{{"type", "Text"}, {"text", "label"}, {"fontSize", 24}}}},
                    {"children",
                     {{{"name", "Mesh"},
                       {"components", {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"materials", {"red"}}}}}}}}});
  }
  return nlohmann::json({{"name", "big"}, {"objects", list}}).dump();
}

// Parse and instantiate a 5,000-object scene (the goal is <= 50 ms).
void BM_LoadLargeScene(benchmark::State& state) {
  RegisterUiClasses();
  RegisterRenderClasses();
  SetLogEcho(false);
  const std::string text = BigSceneJson(5000);
  struct Source : SceneSource {
    std::string text;
    int SceneCount() const override { return 1; }
    std::string SceneName(int) const override { return "big"; }
    std::shared_ptr<const SceneData> Load(int, std::string& error) override {
      return ParseScene(text, "big.json", ".", error);
    }
  } source;
  source.text = text;
  World world;
  world.SetSceneSource(&source);
  for (auto _ : state) {
    std::string error;
    if (!world.LoadSceneNow(0, error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_LoadLargeScene)->Unit(benchmark::kMillisecond);

// Its two halves: reading the JSON into scene data, and making (and replacing) the objects from parsed data, which
// is what a scene the game has cached costs.
void BM_ParseLargeScene(benchmark::State& state) {
  RegisterUiClasses();
  RegisterRenderClasses();
  const std::string text = BigSceneJson(5000);
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(ParseScene(text, "big.json", ".", error));
  }
}
BENCHMARK(BM_ParseLargeScene)->Unit(benchmark::kMillisecond);

void BM_InstantiateLargeScene(benchmark::State& state) {
  RegisterUiClasses();
  RegisterRenderClasses();
  SetLogEcho(false);
  struct Source : SceneSource {
    std::shared_ptr<const SceneData> data;
    int SceneCount() const override { return 1; }
    std::string SceneName(int) const override { return "big"; }
    std::shared_ptr<const SceneData> Load(int, std::string&) override { return data; }
  } source;
  std::string error;
  source.data = ParseScene(BigSceneJson(5000), "big.json", ".", error);
  World world;
  world.SetSceneSource(&source);
  for (auto _ : state) {
    if (!world.LoadSceneNow(0, error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_InstantiateLargeScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ds
