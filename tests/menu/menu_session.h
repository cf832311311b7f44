#pragma once
// A real game session (store on disk, the game's content) driven through the console, as a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_session.h"

namespace ds::test {

class MenuSession : public ::testing::Test, public ConsoleSession {
 public:
  void TearDown() override { Close(); }

  // Opens a session over `contentDir` (the game's content by default); scene 0 is loaded.
  void Open(const std::filesystem::path& contentDir) { ASSERT_TRUE(OpenGame(contentDir)); }
  // Starts the menu as the game does: from the start-up scene the splash loads it after 10 s; from another scene
  // it is loaded at once. The simulated networks answer the consent form by themselves and fill no ad, so nothing
  // covers the menu; every request still reaches the ad manager.
  void StartMenu();

  void SetPref(const std::string& key, int value) { Ok("pref set " + key + " int " + std::to_string(value)); }
  void Press(const std::string& path) { Ok("press " + path); }
  // The object's local scale, x y z.
  std::vector<float> Scale(const std::string& path) { return Obj(path)["scale"].get<std::vector<float>>(); }
  std::string TextOf(const std::string& path) { return Text(path); }
  // Drops the log lines so far.
  void ClearLogs() { Logs(); }
  static bool Contains(const std::vector<std::string>& lines, const std::string& text);
  // The ad manager's answers to a request, whether or not an ad is ready (no ad fills in these tests).
  static bool InterstitialAsked(const std::vector<std::string>& lines);
  static bool RewardedAsked(const std::vector<std::string>& lines);
  // The sound effects playing now (the background music left out).
  std::vector<std::string> PlayingSounds();
  // The medium-rectangle banner is on screen, as the simulated network reports it.
  bool RectangleBannerVisible();
};

}  // namespace ds::test
