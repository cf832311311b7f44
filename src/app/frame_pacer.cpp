#include "app/frame_pacer.h"

#include <SDL.h>

namespace ds {

void FramePacer::SetCap(int32_t framesPerSecond) {
  cap_ = framesPerSecond > 0 ? framesPerSecond : 0;
  interval_ = cap_ > 0 ? SDL_GetPerformanceFrequency() / static_cast<uint64_t>(cap_) : 0;
  due_ = 0;
}

void FramePacer::Wait() {
  if (interval_ == 0) return;
  uint64_t now = SDL_GetPerformanceCounter();
  if (due_ == 0 || now > due_ + interval_) {
    due_ = now + interval_;
    return;
  }
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  while (now < due_) {
    // Whole milliseconds short of the due time, at least one: never past it by more than the sleep's own slack.
    const uint64_t ms = (due_ - now) * 1000 / frequency;
    SDL_Delay(static_cast<Uint32>(ms > 0 ? ms : 1));
    now = SDL_GetPerformanceCounter();
  }
  due_ += interval_;
}

}  // namespace ds
