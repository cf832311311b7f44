/*
 * Turns keys and controller inputs into actions and back: tables give each one its stored name and
 * on-screen label, and the map holds what is bound to each action. The two binding tables are the
 * truth, while the per-key and per-input action masks are derived from them by Reindex, so a
 * method that writes a binding has to end with it or event look-ups answer from the old bindings.
 * Names, not labels, make up the text form, which is written in action order and read back into a
 * scratch copy that replaces the live tables once the whole text has been accepted.
 */
#include "platform/core/input_map.h"

#include <algorithm>
#include <iterator>

namespace ds {
namespace {

// One table row: `name` is what the text form and the name look-ups use, `label` is what is shown.
// Punctuation keys spell their name out ("Comma", "Semicolon", "Minus") because their labels are
// the very characters the text form uses as separators and as its empty mark.
struct Named {
  std::string_view name;
  std::string_view label;
};

// Indexed by the Key value, so the rows must stand in the enum's order. For example Unknown is 0,
// A to Z are 1 to 26, and the row "0" at 27 is Key::Num0.
constexpr Named kKeys[] = {
    {"Unknown", "—"},
    {"A", "A"},
    {"B", "B"},
    {"C", "C"},
    {"D", "D"},
    {"E", "E"},
    {"F", "F"},
    {"G", "G"},
    {"H", "H"},
    {"I", "I"},
    {"J", "J"},
    {"K", "K"},
    {"L", "L"},
    {"M", "M"},
    {"N", "N"},
    {"O", "O"},
    {"P", "P"},
    {"Q", "Q"},
    {"R", "R"},
    {"S", "S"},
    {"T", "T"},
    {"U", "U"},
    {"V", "V"},
    {"W", "W"},
    {"X", "X"},
    {"Y", "Y"},
    {"Z", "Z"},
    {"0", "0"},
    {"1", "1"},
    {"2", "2"},
    {"3", "3"},
    {"4", "4"},
    {"5", "5"},
    {"6", "6"},
    {"7", "7"},
    {"8", "8"},
    {"9", "9"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F4", "F4"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F7", "F7"},
    {"F8", "F8"},
    {"F9", "F9"},
    {"F10", "F10"},
    {"F11", "F11"},
    {"F12", "F12"},
    {"Up", "↑"},
    {"Down", "↓"},
    {"Left", "←"},
    {"Right", "→"},
    {"Space", "Space"},
    {"Return", "Enter"},
    {"Escape", "Esc"},
    {"Tab", "Tab"},
    {"Backspace", "Backspace"},
    {"Insert", "Insert"},
    {"Delete", "Delete"},
    {"Home", "Home"},
    {"End", "End"},
    {"PageUp", "Page Up"},
    {"PageDown", "Page Down"},
    {"LeftShift", "Left Shift"},
    {"RightShift", "Right Shift"},
    {"LeftCtrl", "Left Ctrl"},
    {"RightCtrl", "Right Ctrl"},
    {"LeftAlt", "Left Alt"},
    {"RightAlt", "Right Alt"},
    {"Minus", "-"},
    {"Equals", "="},
    {"LeftBracket", "["},
    {"RightBracket", "]"},
    {"Backslash", "\\"},
    {"Semicolon", ";"},
    {"Apostrophe", "'"},
    {"Grave", "`"},
    {"Comma", ","},
    {"Period", "."},
    {"Slash", "/"},
    {"Keypad0", "Num 0"},
    {"Keypad1", "Num 1"},
    {"Keypad2", "Num 2"},
    {"Keypad3", "Num 3"},
    {"Keypad4", "Num 4"},
    {"Keypad5", "Num 5"},
    {"Keypad6", "Num 6"},
    {"Keypad7", "Num 7"},
    {"Keypad8", "Num 8"},
    {"Keypad9", "Num 9"},
    {"KeypadPlus", "Num +"},
    {"KeypadMinus", "Num -"},
    {"KeypadMultiply", "Num *"},
    {"KeypadDivide", "Num /"},
    {"KeypadPeriod", "Num ."},
    {"KeypadEnter", "Num Enter"},
};
// Catches a missing or extra row, but not two rows swapped: that would compile and give both keys
// the wrong name.
static_assert(std::size(kKeys) == static_cast<size_t>(Key::Count));

// Indexed by the PadInput value, in the enum's order. "LeftStick" is the press of the stick, a
// different input from its four directions further down.
constexpr Named kPadInputs[] = {
    {"None", "—"},
    {"A", "A"},
    {"B", "B"},
    {"X", "X"},
    {"Y", "Y"},
    {"LeftShoulder", "Left shoulder"},
    {"RightShoulder", "Right shoulder"},
    {"Back", "Back"},
    {"Start", "Start"},
    {"LeftStick", "Left stick press"},
    {"RightStick", "Right stick press"},
    {"DpadUp", "D-pad ↑"},
    {"DpadDown", "D-pad ↓"},
    {"DpadLeft", "D-pad ←"},
    {"DpadRight", "D-pad →"},
    {"LeftTrigger", "Left trigger"},
    {"RightTrigger", "Right trigger"},
    {"LeftStickLeft", "Left stick ←"},
    {"LeftStickRight", "Left stick →"},
    {"LeftStickUp", "Left stick ↑"},
    {"LeftStickDown", "Left stick ↓"},
    {"RightStickLeft", "Right stick ←"},
    {"RightStickRight", "Right stick →"},
    {"RightStickUp", "Right stick ↑"},
    {"RightStickDown", "Right stick ↓"},
};
static_assert(std::size(kPadInputs) == static_cast<size_t>(PadInput::Count));

constexpr std::string_view kPadAxes[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
static_assert(std::size(kPadAxes) == static_cast<size_t>(PadAxis::Count));

// Indexed by the Action value, reading each line from left to right. There is no row for
// "nothing", so index 0 is a real action, unlike in the key and controller input tables.
constexpr Named kActions[] = {
    {"Accelerate", "Accelerate"},          {"BrakeReverse", "Brake / reverse"}, {"SteerLeft", "Steer left"},
    {"SteerRight", "Steer right"},         {"Handbrake", "Handbrake"},          {"IndicatorLeft", "Left indicator"},
    {"IndicatorRight", "Right indicator"}, {"Hazard", "Hazard lights"},         {"Horn", "Horn"},
    {"Camera", "Change camera"},           {"Pause", "Pause / resume"},         {"MainAction", "Panel's main action"},
};
static_assert(std::size(kActions) == kActionCount);

// An action's bindings on both devices; ResetDevice takes the half it needs.
struct DefaultBinding {
  Action action;
  Key keys[kKeySlots];
  PadInput pad;
};
// Each row names its action, so the order is free, but an action needs exactly one row: the assert
// below compares just the count. No key or input may appear twice, as ResetDevice copies the rows
// without checking for conflicts.
constexpr DefaultBinding kDefaults[] = {
    {Action::Accelerate, {Key::W, Key::Up}, PadInput::RightTrigger},
    {Action::BrakeReverse, {Key::S, Key::Down}, PadInput::LeftTrigger},
    {Action::SteerLeft, {Key::A, Key::Left}, PadInput::LeftStickLeft},
    {Action::SteerRight, {Key::D, Key::Right}, PadInput::LeftStickRight},
    {Action::Handbrake, {Key::Space, Key::Unknown}, PadInput::A},
    {Action::IndicatorLeft, {Key::Q, Key::Unknown}, PadInput::LeftShoulder},
    {Action::IndicatorRight, {Key::E, Key::Unknown}, PadInput::RightShoulder},
    {Action::Hazard, {Key::H, Key::Unknown}, PadInput::Y},
    {Action::Horn, {Key::G, Key::Unknown}, PadInput::X},
    {Action::Camera, {Key::C, Key::Unknown}, PadInput::B},
    {Action::Pause, {Key::P, Key::Unknown}, PadInput::Start},
    {Action::MainAction, {Key::Return, Key::KeypadEnter}, PadInput::None},
};
static_assert(std::size(kDefaults) == kActionCount);

template <class E, size_t N>
E FromName(const Named (&table)[N], std::string_view name, E none) {
  // Starts at 1 because row 0 is the "nothing" entry: "Unknown" or "None" as text gives `none`
  // like a misspelt name, so callers need a single check. The comparison is exact, so "w" does not
  // find W.
  for (size_t i = 1; i < N; ++i)
    if (table[i].name == name) return static_cast<E>(i);
  return none;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  // Still a view into the caller's text, which must outlive it.
  return s;
}

// Splits `text` at `separator`, calling `each(part)` until it answers false.
template <class F>
bool ForEachPart(std::string_view text, char separator, F each) {
  while (true) {
    const size_t at = text.find(separator);
    // When no separator is left, `at` is npos and substr takes the whole rest. Empty parts are
    // passed on too: "a;" gives "a" and then "", and an empty text gives one empty part, so `each`
    // has to decide about them.
    if (!each(Trim(text.substr(0, at)))) return false;
    if (at == std::string_view::npos) return true;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

// The modulo keeps the index inside the table: Key::Count wraps to 0 and reads as "Unknown".
std::string_view KeyName(Key key) { return kKeys[static_cast<size_t>(key) % std::size(kKeys)].name; }

Key KeyFromName(std::string_view name) {
  // Two extra spellings accepted on input. KeyName gives "Return" and "LeftShift" for these keys,
  // so text written back uses the table's names.
  if (name == "Enter") return Key::Return;
  if (name == "Shift") return Key::LeftShift;
  return FromName(kKeys, name, Key::Unknown);
}

std::string_view PadInputName(PadInput input) {
  return kPadInputs[static_cast<size_t>(input) % std::size(kPadInputs)].name;
}

PadInput PadInputFromName(std::string_view name) { return FromName(kPadInputs, name, PadInput::None); }

std::string_view PadAxisName(PadAxis axis) { return kPadAxes[static_cast<size_t>(axis) % std::size(kPadAxes)]; }

PadAxis PadAxisFromName(std::string_view name) {
  // Starts at 0, since the first axis is a real one; the answer for no match is therefore Count,
  // past the end, rather than 0.
  for (size_t i = 0; i < std::size(kPadAxes); ++i)
    if (kPadAxes[i] == name) return static_cast<PadAxis>(i);
  return PadAxis::Count;
}

std::string_view ActionName(Action action) {
  // Action::Count stands for no action and must not wrap as the key names do, or it would read as
  // Accelerate. "none" is not in the table, so ActionFromName turns it back into Count.
  return action < Action::Count ? kActions[static_cast<size_t>(action)].name : "none";
}

Action ActionFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kActions); ++i)
    if (kActions[i].name == name) return static_cast<Action>(i);
  return Action::Count;
}

std::string_view KeyLabel(Key key) { return kKeys[static_cast<size_t>(key) % std::size(kKeys)].label; }

std::string_view PadInputLabel(PadInput input) {
  return kPadInputs[static_cast<size_t>(input) % std::size(kPadInputs)].label;
}

std::string_view ActionLabel(Action action) {
  return action < Action::Count ? kActions[static_cast<size_t>(action)].label : "—";
}

bool IsReservedKey(Key key) { return key == Key::Escape || key == Key::F11; }

// A range test that relies on the enum's order: the triggers and the eight stick directions come
// last, after the buttons and the d-pad. A new button has to go before LeftTrigger.
bool IsAnalogPadInput(PadInput input) { return input >= PadInput::LeftTrigger && input < PadInput::Count; }

// ---- Bindings -------------------------------------------------------------------------------------------------------

InputMap::InputMap() {
  ResetDevice(InputDevice::Keyboard);
  ResetDevice(InputDevice::Controller);
  // Each reset above counted as a change; a new map starts at 0.
  revision_ = 0;
}

BindingSlot InputMap::FindKey(Key key) const {
  // Empty slots hold Unknown, so searching for it would report the first empty slot as a binding.
  // RebindKey relies on this: clearing a slot must not swap with some other empty one.
  if (key == Key::Unknown) return {};
  // The first match in action order, then slot order, wins. Escape is not found here although
  // ActionsOfKey answers Pause for it, because Reindex adds that without a slot.
  for (size_t a = 0; a < keys_.size(); ++a)
    for (int s = 0; s < kKeySlots; ++s)
      if (keys_[a][s] == key) return {static_cast<Action>(a), s};
  return {};
}

BindingSlot InputMap::FindPad(PadInput input) const {
  if (input == PadInput::None) return {};
  for (size_t a = 0; a < pads_.size(); ++a)
    if (pads_[a] == input) return {static_cast<Action>(a), 0};
  return {};
}

bool InputMap::SetKey(Action action, int slot, Key key) {
  // Key::Count and above are refused because Reindex uses the stored value as an array index. A
  // refused call leaves the revision as it was.
  if (action >= Action::Count || slot < 0 || slot >= kKeySlots || IsReservedKey(key) || key >= Key::Count) return false;
  keys_[Index(action)][slot] = key;
  Reindex();
  return true;
}

void InputMap::SetPad(Action action, PadInput input) {
  if (action >= Action::Count || input >= PadInput::Count) return;
  pads_[Index(action)] = input;
  Reindex();
}

bool InputMap::RebindKey(Action action, int slot, Key key) {
  if (action >= Action::Count || slot < 0 || slot >= kKeySlots || IsReservedKey(key) || key >= Key::Count) return false;
  // Looked up before the slot is written, as afterwards the search could find the new binding
  // instead of the old one.
  const BindingSlot was = FindKey(key);
  Key& mine = keys_[Index(action)][slot];
  // With the defaults, putting S in Accelerate's slot 0 finds S at BrakeReverse slot 0, which
  // receives W. Choosing the key the slot already has writes it onto itself, and choosing the
  // action's other key swaps the two slots.
  if (was.bound()) keys_[Index(was.action)][was.slot] = mine;
  mine = key;
  Reindex();
  return true;
}

bool InputMap::RebindPad(Action action, PadInput input) {
  if (action >= Action::Count || input >= PadInput::Count) return false;
  const BindingSlot was = FindPad(input);
  PadInput& mine = pads_[Index(action)];
  // The other action takes whatever this one had, which may be nothing: giving A to MainAction, by
  // default unbound on the controller, leaves Handbrake with None.
  if (was.bound()) pads_[Index(was.action)] = mine;
  mine = input;
  Reindex();
  return true;
}

void InputMap::ResetDevice(InputDevice device) {
  // The other device's table stays as it is, which FromText needs when it resets one device of its
  // copy.
  for (const DefaultBinding& d : kDefaults) {
    if (device == InputDevice::Keyboard) {
      std::copy(std::begin(d.keys), std::end(d.keys), keys_[Index(d.action)].begin());
    } else {
      pads_[Index(d.action)] = d.pad;
    }
  }
  Reindex();
}

void InputMap::Reindex() {
  // Rebuilt from nothing, so a key that has lost its binding also loses its bits.
  keyActions_.fill(0);
  padActions_.fill(0);
  for (size_t a = 0; a < keys_.size(); ++a) {
    // One bit per action lets a key left on several actions by SetKey drive them all: Accelerate
    // is 1, BrakeReverse 2, so a key on both reads 3.
    const auto bit = static_cast<uint16_t>(1u << a);
    for (Key k : keys_[a]) keyActions_[static_cast<size_t>(k)] |= bit;
    padActions_[static_cast<size_t>(pads_[a])] |= bit;
  }
  // Empty slots have just collected their actions' bits here. Without clearing them, an
  // unrecognised key would count as bound to each action with a free slot; the same goes for None
  // below.
  keyActions_[static_cast<size_t>(Key::Unknown)] = 0;
  padActions_[static_cast<size_t>(PadInput::None)] = 0;
  // Set after the loop and without a slot, so Escape pauses (bit 10, value 1024) whatever the
  // player binds to Pause.
  keyActions_[static_cast<size_t>(Key::Escape)] = static_cast<uint16_t>(1u << Index(Action::Pause));
  ++revision_;
}

std::string InputMap::ToText(InputDevice device) const {
  std::string text;
  for (size_t a = 0; a < keys_.size(); ++a) {
    if (!text.empty()) text += ';';
    text += kActions[a].name;
    text += '=';
    if (device == InputDevice::Keyboard) {
      for (int s = 0; s < kKeySlots; ++s) {
        if (s > 0) text += ',';
        // An empty slot is written as "-" rather than skipped, so the other key keeps its place: a
        // sole alternative key reads "-,Up", and the default handbrake "Space,-".
        text += keys_[a][s] == Key::Unknown ? std::string_view("-") : KeyName(keys_[a][s]);
      }
    } else {
      text += pads_[a] == PadInput::None ? std::string_view("-") : PadInputName(pads_[a]);
    }
  }
  return text;
}

bool InputMap::FromText(InputDevice device, std::string_view text, std::string& error) {
  const bool keyboard = device == InputDevice::Keyboard;
  // Everything is read into a copy, so a failure halfway leaves the live bindings untouched.
  // Resetting the device first supplies the defaults for actions the text does not mention.
  InputMap read = *this;
  read.ResetDevice(device);
  std::array<bool, kActionCount> named{};
  std::array<bool, static_cast<size_t>(Key::Count)> keyUsed{};
  std::array<bool, static_cast<size_t>(PadInput::Count)> padUsed{};
  const bool ok = ForEachPart(text, ';', [&](std::string_view entry) {
    const size_t eq = entry.find('=');
    const Action action = eq == std::string_view::npos ? Action::Count : ActionFromName(Trim(entry.substr(0, eq)));
    // An empty entry ends up here as well, so an empty text or a trailing ';' is refused.
    if (action == Action::Count) {
      error = "\"" + std::string(entry) + "\" does not name an action (Accelerate=..., BrakeReverse=...)";
      return false;
    }
    if (named[Index(action)]) {
      error = std::string(ActionName(action)) + " is bound twice";
      return false;
    }
    named[Index(action)] = true;
    if (keyboard) read.keys_[Index(action)].fill(Key::Unknown);  // slots the entry leaves out are empty
    else read.pads_[Index(action)] = PadInput::None;
    int slot = 0;
    return ForEachPart(entry.substr(eq + 1), ',', [&](std::string_view value) {
      if (slot >= (keyboard ? kKeySlots : 1)) {
        error = std::string(ActionName(action)) + " has more than " + (keyboard ? "two keys" : "one input");
        return false;
      }
      // The slot is counted before "-" is looked at, so "-,Up" puts Up in slot 1 and "W,Up,-" is
      // one value too many.
      const int at = slot++;
      if (value == "-") return true;
      if (keyboard) {
        const Key key = KeyFromName(value);
        // The order matters for the index: an unknown name is caught first, so the Unknown entry
        // of `keyUsed` stays false.
        if (key == Key::Unknown || IsReservedKey(key) || keyUsed[static_cast<size_t>(key)]) {
          error = "\"" + std::string(value) + "\" for " + std::string(ActionName(action)) +
                  (key == Key::Unknown  ? " is not a key"
                   : IsReservedKey(key) ? " cannot be bound"
                                        : " is bound twice");
          return false;
        }
        keyUsed[static_cast<size_t>(key)] = true;
        read.keys_[Index(action)][at] = key;
      } else {
        const PadInput input = PadInputFromName(value);
        if (input == PadInput::None || padUsed[static_cast<size_t>(input)]) {
          error = "\"" + std::string(value) + "\" for " + std::string(ActionName(action)) +
                  (input == PadInput::None ? " is not a controller input" : " is bound twice");
          return false;
        }
        padUsed[static_cast<size_t>(input)] = true;
        read.pads_[Index(action)] = input;
      }
      return true;
    });
  });
  if (!ok) return false;
  // An action the text leaves out (one added since it was written) keeps its default unless that is taken.
  for (size_t a = 0; a < named.size(); ++a) {
    if (named[a]) continue;
    if (keyboard) {
      // `keyUsed` covers just the keys the text named, so the text wins over a default. For
      // "Accelerate=A", the omitted SteerLeft loses A and keeps Left, while W is left bound to
      // nothing.
      for (Key& k : read.keys_[a])
        if (keyUsed[static_cast<size_t>(k)]) k = Key::Unknown;
    } else if (padUsed[static_cast<size_t>(read.pads_[a])]) {
      read.pads_[a] = PadInput::None;
    }
  }
  // Copying both tables is harmless, since the other device's is unchanged in the copy. The copy's
  // revision is left behind: Reindex raises this map's own by one, so the whole read counts as a
  // single change.
  keys_ = read.keys_;
  pads_ = read.pads_;
  Reindex();
  return true;
}

}  // namespace ds
