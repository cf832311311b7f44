/*
 * Builds the Markdown from a freshly constructed InputMap, so a player's own rebindings have no
 * part in it. Rows follow the order of the action values, and the fixed rows are written out by
 * hand.
 */
#include "game/settings/controls_table.h"

#include "platform/core/input_map.h"

namespace ds {

std::string ControlsTableMarkdown() {
  const InputMap defaults;
  std::string table = "| action | keyboard | game controller |\n| --- | --- | --- |\n";
  for (int a = 0; a < kActionCount; ++a) {
    const Action action = static_cast<Action>(a);
    std::string keys;
    for (int slot = 0; slot < kKeySlots; ++slot) {
      // An empty slot is skipped, and the separator goes in only after a first key, so a lone key
      // in a later slot gets no stray "or".
      if (defaults.key(action, slot) == Key::Unknown) continue;
      if (!keys.empty()) keys += " or ";
      keys += KeyLabel(defaults.key(action, slot));
    }
    if (action == Action::Pause) keys += " or Esc";
    const std::string_view pad = defaults.pad(action) == PadInput::None ? "" : PadInputLabel(defaults.pad(action));
    table += "| " + std::string(ActionLabel(action)) + " | " + keys + " | " + std::string(pad) + " |\n";
  }
  table +=
      "| menus: move, press, back, change tab | ↑ ↓ ← →, Enter, Esc or Backspace | D-pad or left stick, A, B, "
      "shoulder buttons |\n";
  table += "| fullscreen | F11 | |\n";
  table += "| frame-time overlay (fps, frame time, draw calls, triangles, main-thread share) | F3 | |\n";
  return table;
}

}  // namespace ds
