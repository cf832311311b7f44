/*
 * Turns action names in a label's text into the names of what they are bound to, and keeps the
 * label current. Awake saves the original text as the pattern, and Refresh fills that pattern anew
 * each time, since the text on show no longer holds the braces. Update compares the map's revision
 * and the last used device with those of the last fill, so a frame without a change leaves the
 * text alone.
 */
#include "game/settings/key_hint.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"

namespace ds {

std::string_view BindingName(const InputMap& map, Action action, InputDevice device) {
  if (device == InputDevice::Controller && map.pad(action) != PadInput::None) return PadInputLabel(map.pad(action));
  const Key key = map.key(action, 0) != Key::Unknown ? map.key(action, 0) : map.key(action, 1);
  if (key == Key::Unknown && action == Action::Pause) return KeyLabel(Key::Escape);
  return KeyLabel(key);
}

std::string FillKeyHints(std::string_view text, const InputMap& map, InputDevice device) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('{', i);
    const size_t close = open == std::string_view::npos ? open : text.find('}', open);
    // An opening brace that is never closed ends the search; the rest is then copied as it stands.
    if (close == std::string_view::npos) break;
    const Action action = ActionFromName(text.substr(open + 1, close - open - 1));
    // For "Use {Horn}." this copies "Use " and the binding follows; for an unknown name the copy
    // runs on through the closing brace.
    out.append(text.substr(i, (action == Action::Count ? close + 1 : open) - i));
    if (action != Action::Count) out.append(BindingName(map, action, device));
    i = close + 1;
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

DS_DEFINE_COMPONENT(KeyHint)
void KeyHint::Describe(ClassBuilder<KeyHint>&) {}

// Filled in as soon as it is shown, so the braces never reach the screen.
void KeyHint::Awake() {
  if (const Text* text = gameObject().GetComponent<Text>()) pattern_ = text->text;
  Refresh();
}

void KeyHint::OnEnable() { Update(); }

void KeyHint::Update() {
  const Input& input = world().input();
  if (!shown_ || input.map().revision() != revision_ || input.lastDevice() != device_) Refresh();
}

void KeyHint::Refresh() {
  const Input& input = world().input();
  revision_ = input.map().revision();
  device_ = input.lastDevice();
  shown_ = true;
  if (Text* text = gameObject().GetComponent<Text>()) text->text = FillKeyHints(pattern_, input.map(), device_);
}

}  // namespace ds
