#pragma once
#include <gtest/gtest.h>

#include <algorithm>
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
  // Whether any event starting with `prefix` happened ("p.Ping@" is a ping on any frame): a negative check that an
  // early or late firing cannot slip past, as a check of one frame's name would.
  bool HappenedAny(const std::string& prefix) const {
    for (const std::string& e : Events())
      if (e.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // Succeeds only when both events happened and the first one of `first` came before the first one of `second`.
  ::testing::AssertionResult Before(const std::string& first, const std::string& second) const {
    const auto at = [](const std::string& event) {
      const auto it = std::find(Events().begin(), Events().end(), event);
      return it == Events().end() ? -1 : static_cast<int>(it - Events().begin());
    };
    const int a = at(first), b = at(second);
    if (a < 0 || b < 0)
      return ::testing::AssertionFailure()
             << (a < 0 ? first : second) << " never happened in " << ::testing::PrintToString(Events());
    if (a >= b) return ::testing::AssertionFailure() << first << " came after " << second;
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<ContentSceneSource> scenes;
  AssetCatalog catalog;
  std::unique_ptr<World> world;
};

}  // namespace ds::test
