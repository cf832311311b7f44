#pragma once
// A real game session for the course tests: the game's content, a fresh store on disk per test, the start-up scene
// run for a frame (so the keep-alive audio and ad managers exist), and helpers that drive the course through the
// console the way a player would.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/host/session.h"

namespace ds::test {

class CourseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One console line; the answer must be ok.
  nlohmann::json Ok(const std::string& line);
  // The `value` of `get EXPR`.
  nlohmann::json Get(const std::string& expr);
  // The object description of `obj PATH`.
  nlohmann::json Obj(const std::string& path);
  bool Shown(const std::string& path);  // active in the hierarchy
  std::string TextAt(const std::string& path);
  int PrefInt(const std::string& key);

  // Chooses chapter and level as the menu does, then loads the course scene and runs its first frame.
  void StartCourse(int modeNo, int levelNo);
  // Closes the start page of chapters one and two with its button.
  void CloseStartPage(int modeNo, int levelNo);
  // The obstacle path of a hit by the player's car (the same call the physics step makes on contact).
  void HitObstacle();
  // Log lines written since the last call.
  std::vector<std::string> LogTexts();
  // Runs the frames a background load takes to land: kClockedLoadSeconds of game time, the same on every run.
  void LandBackgroundLoad();

  World& world() { return session->world(); }

  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
};

// Ad request lines, from the logging stand-in or the real placements.
bool IsInterstitialRequest(const std::string& line);
bool IsRectangleBannerShow(const std::string& line);

}  // namespace ds::test
