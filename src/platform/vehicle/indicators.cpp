/*
 * Keeps the indicator state and a blink timer that wraps each period, with the lamps lit in its
 * first half.
 */
#include "platform/vehicle/indicators.h"

#include <cmath>

namespace ds {

void Indicators::Set(int state) {
  if (state < 0 || state > 3) return;
  const auto next = static_cast<IndicatorState>(state);
  // Setting the same state again must not restart the blink.
  if (next != state_) phase_ = 0.0f;
  state_ = next;
}

void Indicators::Toggle(IndicatorState which) { Set(static_cast<int>(state_ == which ? IndicatorState::Off : which)); }

void Indicators::Advance(float dt) {
  if (!std::isfinite(dt) || dt <= 0.0f) return;
  phase_ = std::fmod(phase_ + dt, kBlinkPeriod);
}

bool Indicators::LampOn() const { return state_ != IndicatorState::Off && phase_ < 0.5f * kBlinkPeriod; }

}  // namespace ds
