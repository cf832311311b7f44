// Menus by controller: from where the focus starts, the d-pad reaches every control of every screen; the A button
// presses what has the focus. And a controller pulled out mid-course pauses nothing and loses nothing.
#include <set>

#include "settings_session.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_navigator.h"

namespace ds::test {
namespace {

class NavigationTest : public SettingsSession {};

// The controls the d-pad cannot reach from the screen's starting focus, by path.
std::vector<std::string> Unreachable(World& world, const UiNavigator& navigator) {
  std::vector<GameObject*> candidates;
  UiNavigator::Candidates(world, candidates);
  std::vector<std::string> missed;
  if (candidates.empty()) return missed;
  std::set<const GameObject*> reached;
  std::vector<const GameObject*> todo = {navigator.DefaultFocus(candidates)};
  while (!todo.empty()) {
    const GameObject* at = todo.back();
    todo.pop_back();
    if (!at || !reached.insert(at).second) continue;
    for (UiAction d : {UiAction::Up, UiAction::Down, UiAction::Left, UiAction::Right})
      todo.push_back(UiNavigator::Neighbour(candidates, *at, d));
  }
  for (const GameObject* c : candidates)
    if (!reached.count(c)) missed.push_back(c->path());
  return missed;
}

TEST_F(NavigationTest, TheDpadReachesEveryControlOfEveryScreen) {
  int screens = 0;
  Tour([&](const std::string& screen) {
    Frames(1);
    World& world = session->world();
    GameObject* holder = world.FindObject("/Navigator");
    const UiNavigator* navigator = holder ? holder->GetComponent<UiNavigator>() : nullptr;
    ASSERT_NE(navigator, nullptr) << screen;
    std::vector<GameObject*> candidates;
    UiNavigator::Candidates(world, candidates);
    // While driving the controller drives the car: the on-screen driving controls are no menu.
    EXPECT_EQ(candidates.empty(), screen == "course, driving") << screen;
    for (const std::string& path : Unreachable(world, *navigator)) ADD_FAILURE() << screen << ": " << path;
    ++screens;
  });
  EXPECT_GE(screens, 20);
}

TEST_F(NavigationTest, TheControllersBGoesBackFromTheSettings) {
  StartMenu();
  OpenSettings();
  ShowTab("Audio");
  TapButton("B");
  Frames(2);
  EXPECT_FALSE(Shown(kWindow)) << "B goes back from the settings";
}

TEST_F(NavigationTest, AControllerPulledOutMidCourseLetsGoAndPausesNothing) {
  StartMenu();
  EnterCourse(0);
  Wait(0.5);
  Ok("input pad RightTrigger 1");
  Ok("input pad LeftX 0.6");
  Wait(2.0);
  const float before = Speed();
  ASSERT_GT(before, 5.0f);
  const double clock = Get("GameManager.timeRemaining").get<double>();
  Ok("input unplug");
  Wait(1.0);
  EXPECT_EQ(session->world().time().timeScale, 1.0f) << "nothing paused";
  EXPECT_LT(Get("GameManager.timeRemaining").get<double>(), clock) << "the countdown ran on";
  EXPECT_LT(Speed(), before) << "the pedal let go";
  Ok("input pad RightTrigger 1");  // plugged in again, it drives again
  Wait(1.0);
  EXPECT_GT(Speed(), 3.0f);
}

}  // namespace
}  // namespace ds::test
