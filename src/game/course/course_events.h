#pragma once
// Value events the course sends; the subsystems on top of it (guidance, replays) subscribe.
#include <string_view>

namespace ds {

// A hit asks for a warning: the guidance panel in the InstructionsHandle field named `panel` (static text).
struct GuidanceRequested {
  std::string_view panel;
};

// The course was continued by a watched ad (a grant from outside the course: a replay must grant it too).
struct CourseContinued {};

// The course ended, completed or failed (sent before the car is frozen and the result panel shows).
struct CourseEnded {
  bool completed = false;
};

}  // namespace ds
