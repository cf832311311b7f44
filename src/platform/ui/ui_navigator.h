#pragma once
// Menus by controller (and by the arrow keys): the d-pad or the left stick moves the focus to the nearest control in
// that direction; A, or the main-action key, presses the focused control (with no focus shown yet, the screen's
// main action, else its back button); B or Backspace (and Escape where `escapeGoesBack`) presses the screen's back
// button; left and right move a focused slider.
//
// The controls it moves through are those a player could press now: shown, interactable and on top at their
// centre, outside any object with NoNavigation (the course's driving controls and its guidance cards, the ad
// banners). While there are any, the controller drives the menu and no action but Pause (Input::SetMenuFocus); the
// focus ring shows from the first move until the mouse moves.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/ui/layout.h"

namespace ds {

// Marks a subtree the navigator passes over.
class NoNavigation : public Component {
  DS_COMPONENT(NoNavigation)
};

class UiNavigator : public Component {
  DS_COMPONENT(UiNavigator)
 public:
  std::string mainActionTag = "mainaction";
  std::string backTag = "back";
  bool escapeGoesBack = false;
  float sliderStep = 0.05f;  // of a slider's range per press

  void Update() override;
  void OnDisable() override;

  // The controls the navigator moves through now, in tree order.
  static void Candidates(World& world, std::vector<GameObject*>& out);
  // The control the focus moves to from `from` in `direction` (Up, Down, Left or Right) among `candidates`;
  // nullptr when there is none that way.
  static GameObject* Neighbour(const std::vector<GameObject*>& candidates, const GameObject& from, UiAction direction);
  // Where the focus starts: the main action, else the back button, else the control nearest the top left.
  GameObject* DefaultFocus(const std::vector<GameObject*>& candidates) const;
  GameObject* focused() const { return focus_.get(); }
  bool focusShown() const { return shown_; }

 private:
  void SetFocus(GameObject* object, bool show);
  bool Press(GameObject& object);
  GameObject* Tagged(const std::vector<GameObject*>& candidates, const std::string& tag) const;

  ObjectRef focus_;
  bool shown_ = false;
  std::vector<GameObject*> candidates_;  // reused every frame
};

}  // namespace ds
