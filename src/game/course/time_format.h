#pragma once
// The course's clock texts. Both fit the small-string buffer, so writing them every frame allocates nothing.
#include <string>

#include "platform/core/reflection.h"

namespace ds {

// Countdown "{0:0}:{1:00}": whole minutes, a colon, whole seconds in two digits; below zero reads 0:00.
std::string FormatCountdown(float secondsRemaining);

// `seconds` as a duration rounded to the nearest millisecond (negative and non-finite values read 0).
Duration ToDuration(float seconds);

// Elapsed time "mm':'ss'.'ff": minutes within the hour, seconds, hundredths cut off (not rounded).
std::string FormatElapsed(Duration elapsed);

// "n/3", the hit counter of the driving screen.
std::string FormatHits(int hits);

}  // namespace ds
