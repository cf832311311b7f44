#pragma once
// The console's `input` command: devices through the bindings as a player's hands would press them, and actions
// and axes past them as a replay would set them.
//   input key NAME down|up              a keyboard key ("W", "Space", "LeftShift", "Escape", ...)
//   input button NAME down|up [PAD]     a controller button ("A", "Start", "DpadUp", ...) on pad 0..3
//   input pad AXIS VALUE [PAD]          a controller axis ("LeftX", "LeftY" -1..1 with y down; triggers 0..1)
//   input unplug [PAD]                  the controller is pulled out
//   input action NAME down|up           an action itself ("Accelerate", "Horn", ...)
//   input axis NAME VALUE               a driving axis itself ("Horizontal", "Vertical", "Mouse X", "Mouse Y")
//   input bindings                      the bindings as the store keeps them: {"keyboard": ..., "controller": ...}
//   input clear                         let go of everything
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ds {

class Input;

// The command's usage line, as help shows it.
extern const char* const kInputUsage;

// `args` are the words after "input". False with `error` on a bad line, changing nothing.
bool InputCommand(Input& input, const std::vector<std::string>& args, nlohmann::json& answer, std::string& error);

}  // namespace ds
