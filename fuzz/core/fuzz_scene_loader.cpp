// Feeds arbitrary bytes to the scene parser with every class of the game registered and the game's real templates
// and generators (levels, quiz) at hand; a scene that parses is instantiated in a fresh world with a store and
// physics, and runs two frames, so the game's components and templates are fuzzed along with the loader.
#include <cstdint>
#include <string>

#include "app/game_setup.h"
#include "platform/core/log.h"
#include "platform/core/scene_data.h"
#include "platform/core/world.h"
#include "platform/mesh/mesh_registry.h"
#include "platform/physics/physics_components.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/asset_catalog.h"
#include "scenes/scene_loader.h"

namespace {

const std::filesystem::path kContent = DS_CONTENT_DIR;

ds::AssetCatalog& Catalog() {
  static ds::AssetCatalog catalog = [] {
    ds::AssetCatalog c;
    c.SetMeshLookup([](std::string_view name) { return ds::HasMesh(name); });
    std::string error;
    if (!c.Load(kContent, error)) abort();
    return c;
  }();
  return catalog;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ds::SetLogEcho(false);
  ds::RegisterAllClasses();
  Catalog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto scene =
      ds::ParseScene(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", kContent, error);
  if (scene) {
    struct Source : ds::SceneSource {
      std::shared_ptr<const ds::SceneData> data;
      int SceneCount() const override { return 1; }
      std::string SceneName(int) const override { return "fuzz"; }
      std::shared_ptr<const ds::SceneData> Load(int, std::string&) override { return data; }
    } source;
    source.data = scene;
    auto prefs = ds::PrefsStore::InMemory();
    ds::World world;
    world.SetSceneSource(&source);
    world.SetService<ds::PrefsStore>(prefs.get());
    world.SetAssetValidator([](ds::TypeKind kind, ds::Name name) { return Catalog().Exists(kind, name); });
    world.AddSystem(std::make_unique<ds::PhysicsSystem>(world));
    if (world.LoadSceneNow(0, error)) {
      world.Frame(1.0 / 60.0);
      world.Frame(1.0 / 60.0);
    }
  }
  ds::TakeLogLines();
  return 0;
}
