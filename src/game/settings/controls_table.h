#pragma once
// The controls as the README shows them, made from the default bindings, so the two cannot drift apart (a test
// compares the README with this).
#include <string>

namespace ds {

// The Markdown table: one row per action with its default keys and controller input, then the fixed keys.
std::string ControlsTableMarkdown();

}  // namespace ds
