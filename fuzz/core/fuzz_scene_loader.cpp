// Feeds arbitrary bytes to the scene parser and, when they parse, instantiates them.
#include <cstdint>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scene_data.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/ui/widgets.h"
#include "scenes/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    ds::RegisterUiClasses();
    ds::RegisterRenderClasses();
    ds::SetLogEcho(false);
    return true;
  }();
  (void)once;
  std::string error;
  auto scene = ds::ParseScene(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json",
                              "/nonexistent", error);
  if (!scene) return 0;
  struct Source : ds::SceneSource {
    std::shared_ptr<const ds::SceneData> data;
    int SceneCount() const override { return 1; }
    std::string SceneName(int) const override { return "fuzz"; }
    std::shared_ptr<const ds::SceneData> Load(int, std::string&) override { return data; }
  } source;
  source.data = scene;
  ds::World world;
  world.SetSceneSource(&source);
  if (world.LoadSceneNow(0, error)) world.Frame(1.0 / 60.0);
  return 0;
}
