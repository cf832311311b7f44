#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/asset_catalog.h"
#include "probe.h"
#include "scenes/scene_loader.h"

namespace ds::test {

inline std::filesystem::path FixtureContent() { return std::filesystem::path(__FILE__).parent_path() / "content"; }

// A world over the fixture content in tests/core/content.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    Events().clear();
    std::string error;
    scenes = ContentSceneSource::Open(FixtureContent(), error);
    ASSERT_TRUE(scenes) << error;
    ASSERT_TRUE(catalog.Load(FixtureContent(), error)) << error;
    world = std::make_unique<World>();
    world->SetSceneSource(scenes.get());
    world->SetAssetValidator([this](TypeKind k, Name n) { return catalog.Exists(k, n); });
  }
  void TearDown() override { world.reset(); }

  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) world->Frame(dt);
  }
  bool Happened(const std::string& event) const {
    for (const std::string& e : Events())
      if (e == event) return true;
    return false;
  }
  int IndexOf(const std::string& event) const {
    for (size_t i = 0; i < Events().size(); ++i)
      if (Events()[i] == event) return static_cast<int>(i);
    return -1;
  }

  std::unique_ptr<ContentSceneSource> scenes;
  AssetCatalog catalog;
  std::unique_ptr<World> world;
};

}  // namespace ds::test
