#pragma once
// The menu session with the settings screen at hand, a course to try the settings in, and a tour of every screen
// the player can reach (for the layout and controller-navigation tests).
#include <functional>
#include <string>

#include "../menu/menu_session.h"

namespace ds::test {

inline constexpr const char* kWindow = "/Canvas/SettingPanel/Window";
inline constexpr const char* kPages = "/Canvas/SettingPanel/Window/Pages";

class SettingsSession : public MenuSession {
 public:
  // From the main menu: the settings panel, after its cover.
  void OpenSettings();
  // A tab ("Controls", "Graphics", "Audio", "Accessibility") and, on Controls, a page ("Keyboard", "Controller",
  // "Driving").
  void ShowTab(const std::string& tab);
  void ShowControls(const std::string& page);
  // A key or controller button pressed and let go, a frame each.
  void Tap(const std::string& key);
  void TapButton(const std::string& button);
  // Rebinds the action's slot through its binding button and the key (or controller button) the player presses.
  void RebindKey(const std::string& action, int slot, const std::string& key);
  // Chapter three's course `level` (no start page: the clocks run at once), loaded from the menu's choice.
  void EnterCourse(int level);
  float Speed();  // the player's car, km/h
  // Closes the session and starts it again on the same store, at the menu.
  void Relaunch();
  // Visits every screen of the menu, the settings (each tab, page and dialog), a course's panels and the quiz,
  // calling `at` with the screen's name once it is on show.
  void Tour(const std::function<void(const std::string& screen)>& at);
};

}  // namespace ds::test
