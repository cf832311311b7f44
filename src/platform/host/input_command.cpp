/*
 * Turns the words after `input` into one change on an Input, or into a text copy of its bindings.
 * InputCommand picks a branch by the first word, checks the word count, resolves the name, and
 * parses the state, value or pad with the helpers. Input is changed only after the checks of that
 * branch have passed, so a refused line has no partial effect. ParseDown and ParsePad write their
 * own error text, while ParseValue leaves that to its caller.
 */
#include "platform/host/input_command.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/input.h"

namespace ds {

const char* const kInputUsage =
    "input key NAME down|up | input button NAME down|up [PAD] | input pad AXIS VALUE [PAD] | input unplug [PAD] | "
    "input action NAME down|up | input axis NAME VALUE | input bindings | input clear";

namespace {

// The number is read as a double and range-checked before it is narrowed: "1e39" is finite as a
// double but does not fit a float. On failure `out` keeps its old value.
bool ParseValue(const std::string& s, float& out) {
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  // The empty string needs its own test, because strtod then leaves `end` on the terminator, just
  // as after a full parse. "0.5x" stops at the x and fails; "nan" and "inf" do parse, and isfinite
  // turns them away.
  if (s.empty() || !end || *end != '\0' || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    return false;
  out = static_cast<float>(d);
  return true;
}

// The match is exact, so "Down" is refused. `what` only fills in the message, as in "input key
// takes down or up".
bool ParseDown(const std::string& word, const char* what, bool& down, std::string& error) {
  if (word != "down" && word != "up") {
    error = std::string("input ") + what + " takes down or up";
    return false;
  }
  down = word == "down";
  return true;
}

// The optional controller number at `args[at]`; pad 0 when the line has none.
bool ParsePad(const std::vector<std::string>& args, size_t at, int& pad, std::string& error) {
  pad = 0;
  // A missing word is a success, not an error, which is what makes the pad optional.
  if (args.size() <= at) return true;
  const std::string& w = args[at];
  // The length test refuses "-1", "12" and an empty word, so the parse can name ten pads at most.
  if (w.size() != 1 || w[0] < '0' || w[0] >= '0' + Input::kMaxPads) {
    error = "controllers are numbered 0 to " + std::to_string(Input::kMaxPads - 1);
    return false;
  }
  pad = w[0] - '0';
  return true;
}

}  // namespace

bool InputCommand(Input& input, const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
  // The count includes the command word itself: need(3) asks for the command and two operands.
  const auto need = [&](size_t n) {
    if (args.size() >= n) return true;
    error = std::string("usage: ") + kInputUsage;
    return false;
  };
  if (!need(1)) return false;
  const std::string& what = args[0];
  bool down = false;
  int pad = 0;
  float value = 0;
  if (what == "clear") {
    input.Clear();
    return true;
  }
  if (what == "bindings") {
    answer["value"] = {{"keyboard", input.map().ToText(InputDevice::Keyboard)},
                       {"controller", input.map().ToText(InputDevice::Controller)}};
    return true;
  }
  if (what == "key") {
    if (!need(3)) return false;
    const Key key = KeyFromName(args[1]);
    if (key == Key::Unknown) {
      error = "no key named " + args[1];
      return false;
    }
    if (!ParseDown(args[2], "key", down, error)) return false;
    input.SetKey(key, down);
    return true;
  }
  if (what == "button") {
    if (!need(3)) return false;
    const PadInput button = PadInputFromName(args[1]);
    // A name can be known and still be refused here: analog inputs take a value rather than down
    // or up.
    if (button == PadInput::None || IsAnalogPadInput(button)) {
      error = "no controller button named " + args[1] + " (A, B, X, Y, LeftShoulder, Start, DpadUp, ...)";
      return false;
    }
    // Both words are parsed before the button is set, so a bad pad number after a good "down"
    // changes nothing.
    if (!ParseDown(args[2], "button", down, error) || !ParsePad(args, 3, pad, error)) return false;
    input.SetPadButton(pad, button, down);
    return true;
  }
  if (what == "pad") {
    if (!need(3)) return false;
    const PadAxis axis = PadAxisFromName(args[1]);
    // Count doubles as the "not found" result; it must not reach SetPadAxis.
    if (axis == PadAxis::Count) {
      error = "no controller axis named " + args[1] + " (LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger)";
      return false;
    }
    if (!ParseValue(args[2], value)) {
      error = "axis values are numbers";
      return false;
    }
    if (!ParsePad(args, 3, pad, error)) return false;
    input.SetPadAxis(pad, axis, value);
    return true;
  }
  if (what == "unplug") {
    // The pad is at index 1 here, not 3, as no name or value comes before it.
    if (!ParsePad(args, 1, pad, error)) return false;
    input.RemovePad(pad);
    return true;
  }
  if (what == "action") {
    if (!need(3)) return false;
    const Action action = ActionFromName(args[1]);
    if (action == Action::Count) {
      error = "no action named " + args[1] + " (Accelerate, BrakeReverse, SteerLeft, Horn, Pause, ...)";
      return false;
    }
    if (!ParseDown(args[2], "action", down, error)) return false;
    input.SetAction(action, down);
    return true;
  }
  if (what == "axis") {
    if (!need(3)) return false;
    if (!ParseValue(args[2], value)) {
      error = "axis values are numbers";
      return false;
    }
    // SetAxis takes the axis by its text, so unknown names are stopped here. "Mouse X" has to
    // arrive as a single word.
    if (args[1] != "Horizontal" && args[1] != "Vertical" && args[1] != "Mouse X" && args[1] != "Mouse Y") {
      error = "no axis named " + args[1] + " (Horizontal, Vertical, \"Mouse X\", \"Mouse Y\")";
      return false;
    }
    input.SetAxis(args[1], value);
    return true;
  }
  error = std::string("input takes key, button, pad, unplug, action, axis, bindings or clear");
  return false;
}

}  // namespace ds
