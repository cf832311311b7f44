#pragma once
// Hints that name the player's own bindings: a label's text may hold an action's name in braces ("Switch on the
// right indicator ({IndicatorRight})."), which shows what that action is bound to on the device the player used
// last ("E", or "Right shoulder" once a controller is in hand), and follows every rebinding.
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/input.h"

namespace ds {

// What `action` is bound to on `device` as the player reads it: the main key (the other key when the main slot is
// empty), or the controller input (the keyboard's when the controller has none).
std::string_view BindingName(const InputMap& map, Action action, InputDevice device);
// `text` with every "{ActionName}" replaced by its BindingName; other braces are left as they are.
std::string FillKeyHints(std::string_view text, const InputMap& map, InputDevice device);

// On a Text: keeps the content's text as the pattern and shows it filled in.
class KeyHint : public Component {
  DS_COMPONENT(KeyHint)
 public:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Refresh();
  std::string pattern_;
  uint32_t revision_ = 0;
  InputDevice device_ = InputDevice::Keyboard;
  bool shown_ = false;
};

}  // namespace ds
