#pragma once
// An X display for the OpenGL tests and benchmarks: $DISPLAY when set, otherwise a private Xvfb started on the first
// call (on a free display number it picks itself) and stopped when the process ends.
#include <string>

namespace ds::testing {

// Empty when a display is ready; otherwise why not (to skip with).
std::string EnsureXDisplay();

}  // namespace ds::testing
