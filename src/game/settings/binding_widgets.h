#pragma once
// Rebinding on the settings screen. Each BindingButton shows what one action's slot on one device is bound to;
// pressing it asks BindingCapture for "press a key". A key or controller input already bound to another action
// raises a warning that offers to swap the two; every change is stored at once.
#include <string>

#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/ui/widgets.h"

namespace ds {

class BindingButton : public Component {
  DS_COMPONENT(BindingButton)
 public:
  std::string action;               // an action's name ("Accelerate", "Horn", ...)
  std::string device = "keyboard";  // or "controller"
  int slot = 0;                     // the keyboard's main (0) or other (1) key
  Ref<Text> label;

  void Start() override;
  void Update() override;
  // Bound to the button: waits for the key or controller input to bind.
  void Rebind();

  Action which() const { return ActionFromName(action); }
  InputDevice inputDevice() const { return device == "controller" ? InputDevice::Controller : InputDevice::Keyboard; }
  // What the slot holds now, as the player reads it ("W", "Right trigger", "—").
  std::string_view BoundLabel() const;
  void Refresh();

 private:
  uint32_t shownRevision_ = 0;
  bool waiting_ = false;
};

// The prompt and the conflict warning of the controls page.
class BindingCapture : public Component {
  DS_COMPONENT(BindingCapture)
 public:
  static Ref<BindingCapture> instance;
  ObjectRef prompt;  // shown while waiting for a key
  Ref<Text> promptText;
  ObjectRef conflict;  // shown when the key is another action's
  Ref<Text> conflictText;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  // Starts waiting for a key (or controller input) for `button`.
  void Begin(BindingButton& button);
  // The conflict warning's answers: bind it here and give the other action this slot's old one, or leave both.
  void Swap();
  void Cancel();
  // The slot being bound, or null.
  BindingButton* target() const { return target_.get(); }

 private:
  void Bind(const CapturedInput& caught);
  void Close();
  bool Asking() const;  // the conflict warning is up

  Ref<BindingButton> target_;
  CapturedInput pending_;  // the input waiting for the conflict warning's answer
};

// On a button: puts the controller's accelerate and brake on two axes (the triggers) or on one (the right stick up
// and down) and marks itself while the bindings are so. Rebinding either pedal by hand may leave neither marked.
class PedalAxesChoice : public Component {
  DS_COMPONENT(PedalAxesChoice)
 public:
  int axes = 2;
  Color chosenColor{0.96f, 0.78f, 0.15f, 1.0f};
  Color idleColor{0.2f, 0.25f, 0.32f, 1.0f};
  Color chosenTextColor{0.07f, 0.09f, 0.12f, 1.0f};
  Color idleTextColor{0.91f, 0.93f, 0.95f, 1.0f};

  void Update() override;
  void Choose();
  // 1 when accelerate and brake are the two halves of one stick axis, 2 when they are the two triggers, else 0.
  static int PedalAxes(const InputMap& map);

 private:
  int shown_ = -1;
};

}  // namespace ds
