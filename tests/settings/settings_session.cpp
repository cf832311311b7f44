/*
 * Works the settings screen, the courses and the quiz through the same presses, keys and commands
 * for several test suites. The small helpers each leave the screen where the next can go on, and
 * Tour chains them into one fixed walk, handing each screen's name to its callback. All of them
 * act on the one open session, which Relaunch replaces, so a World reference taken before it must
 * not be used after. Screens that depend on stored progress or on the chosen level need those
 * values set before the menu or scene loads.
 */
#include "settings_session.h"

#include "game/state/progress.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds::test {

void SettingsSession::OpenSettings() {
  Press("/Canvas/MenuPanel/Settings");
  // Outlasts the cover over the opening panel; Tour waits as long after other panels.
  Wait(2.1);
  ASSERT_TRUE(Shown(kWindow));
}

void SettingsSession::ShowTab(const std::string& tab) { Press(std::string(kWindow) + "/Tabs/" + tab + "Tab"); }

void SettingsSession::ShowControls(const std::string& page) {
  // The sub-tabs lie inside the Controls page, so that tab has to be open first.
  ShowTab("Controls");
  Press(std::string(kPages) + "/Controls/SubTabs/" + page + "Tab");
}

void SettingsSession::Tap(const std::string& key) {
  Ok("input key " + key + " down");
  // The frame between down and up lets the game see the key held.
  Frames(1);
  Ok("input key " + key + " up");
  Frames(1);
}

void SettingsSession::TapButton(const std::string& button) {
  Ok("input button " + button + " down");
  Frames(1);
  Ok("input button " + button + " up");
  Frames(1);
}

// Slot 0 is the row's Key button, any other slot its OtherKey. If another action has the key, this
// returns with the conflict dialog open, and the caller answers it with Swap or Cancel.
void SettingsSession::RebindKey(const std::string& action, int slot, const std::string& key) {
  ShowControls("Keyboard");
  Press(std::string(kPages) + "/Controls/Keyboard/Row" + action + (slot == 0 ? "/Key" : "/OtherKey"));
  Frames(1);
  Tap(key);
}

void SettingsSession::EnterCourse(int level) {
  SharedMenuFields(session->world()).modeNo = 3;
  SharedMenuFields(session->world()).levelNo = level;
  LoadScene(2);
}

float SettingsSession::Speed() {
  const VehicleController* car = VehicleController::ActivePlayer(session->world());
  // With no player car the -1 makes a check for a minimum speed fail.
  return car ? car->speedKmh() : -1.0f;
}

void SettingsSession::Relaunch() {
  session.reset();
  StartMenu();
}

void SettingsSession::Tour(const std::function<void(const std::string& screen)>& at) {
  // Preferences can only be set in an open session, and the unlocks must be in place before
  // StartMenu.
  if (!session) Open(DS_CONTENT_DIR);
  SetPref("ChapterOneLevelUnlock", 24);
  SetPref("ChapterTwoLevelUnlock", 14);
  SetPref("ChapterThreeLevelUnlock", 19);
  StartMenu();
  at("main menu");
  Press("/Canvas/MenuPanel/Garage");
  at("garage, owned car");
  Press("/Canvas/GaragePanel/CarButtons/Car6");
  at("garage, car for sale");
  Press("/Canvas/GaragePanel/CarButtons/Car1");
  Press("/Canvas/GaragePanel/Paint");
  Press("/Canvas/PaintShopPanel/Items/Paint9");
  at("paint shop, buy");
  Press("/Canvas/PaintShopPanel/Back");
  Press("/Canvas/GaragePanel/Rims");
  Press("/Canvas/RimShopPanel/Items/Rim7");
  at("rim shop");
  Press("/Canvas/RimShopPanel/Back");
  Press("/Canvas/GaragePanel/Back");
  Press("/Canvas/MenuPanel/Play");
  at("chapters");
  for (int chapter = 1; chapter <= 3; ++chapter) {
    // Choosing a chapter leaves the chapter list, so each round opens it again.
    Ok("call MenuManager.OpenModesPanel");
    Press("/Canvas/ModesPanel/Chapter" + std::to_string(chapter));
    at("levels of chapter " + std::to_string(chapter));
  }
  Ok("call MenuManager.LoadHome");
  Press("/Canvas/MenuPanel/TrafficQuiz");
  at("quiz cards");
  Ok("call MenuManager.LoadHome");
  Press("/Canvas/MenuPanel/DailyReward");
  at("daily reward");
  Ok("call MenuManager.LoadHome");
  Press("/Canvas/MenuPanel/Exit");
  Wait(2.1);
  at("exit");
  Ok("call MenuManager.LoadHome");
  OpenSettings();
  for (const char* page : {"Keyboard", "Controller", "Driving"}) {
    ShowControls(page);
    at(std::string("settings, controls, ") + page);
  }
  // The loop above ended on the Driving page, so its schemes can be pressed directly.
  Press(std::string(kPages) + "/Controls/Driving/Schemes/Buttons");
  ShowControls("Keyboard");
  Press(std::string(kPages) + "/Controls/Keyboard/RowHorn/Key");
  Frames(1);
  at("settings, press a key");
  // Q already belongs to another action, which brings up the conflict dialog; Cancel then leaves
  // the bindings alone.
  Tap("Q");
  at("settings, the key is taken");
  Press(std::string(kWindow) + "/Capture/Conflict/Card/Cancel");
  for (const char* tab : {"Graphics", "Audio", "Accessibility"}) {
    ShowTab(tab);
    at(std::string("settings, ") + tab);
  }
  Press(std::string(kWindow) + "/Done");

  EnterCourse(0);
  at("course, driving");
  Ok("call GameManager.GamePause");
  Wait(2.1);
  at("course, paused");
  Ok("call GameManager.Resume");
  Ok("call GameManager.ContinuePanelGame");
  Wait(2.1);
  at("course, second chance");
  Ok("call GameManager.SkipContinue");
  Wait(2.1);
  at("course, failed");
  // The last course has failed, so completion is shown on a newly loaded one.
  EnterCourse(1);
  Ok("call GameManager.GameComplete");
  Wait(2.1);
  at("course, complete");
  // EnterCourse would choose mode 3, whose courses have no start page, so the level is set and
  // loaded by hand.
  SharedMenuFields(session->world()).modeNo = 1;
  SharedMenuFields(session->world()).levelNo = 3;
  LoadScene(2);
  at("course, start page");

  SharedMenuFields(session->world()).levelNo = 9;
  LoadScene(3);
  at("quiz, intro");
  Press("/Canvas/IntroPanel/StartButton");
  at("quiz, question");
  Ok("call QuizManager.GameOver");
  Wait(2.1);
  at("quiz, results");
}

}  // namespace ds::test
