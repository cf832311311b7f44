#pragma once
// A real game session for the course tests: the game's content, a fresh store on disk per test, the start-up scene
// run for a frame (so the keep-alive audio and ad managers exist), and helpers that drive the course through the
// console the way a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_session.h"

namespace ds::test {

class CourseTest : public ::testing::Test, public ConsoleSession {
 protected:
  void SetUp() override;
  void TearDown() override { Close(); }

  std::string TextAt(const std::string& path) { return Text(path); }

  // Chooses chapter and level as the menu does, then loads the course scene and runs its first frame.
  void StartCourse(int modeNo, int levelNo);
  // Closes the start page of chapters one and two with its button.
  void CloseStartPage(int modeNo, int levelNo);
  // The obstacle path of a hit by the player's car (the same call the physics step makes on contact).
  void HitObstacle();
  std::vector<std::string> LogTexts() { return Logs(); }
  // Runs the frames a background load takes to land: kClockedLoadSeconds of game time, the same on every run.
  void LandBackgroundLoad();
};

// Ad request lines, from the logging stand-in or the real placements.
bool IsInterstitialRequest(const std::string& line);
bool IsRectangleBannerShow(const std::string& line);

}  // namespace ds::test
