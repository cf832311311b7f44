#pragma once
// The turn indicators: which lamps are set and whether they are lit at this point of the blink.

namespace ds {

enum class IndicatorState : int { Off = 0, Right = 1, Left = 2, All = 3 };

class Indicators {
 public:
  // Seconds of one on/off cycle: about 1.5 Hz, like a real flasher.
  static constexpr float kBlinkPeriod = 1.0f / 1.5f;

  IndicatorState State() const { return state_; }
  // Sets the state 0..3 (off, right, left, all); any other value changes nothing.
  void Set(int state);
  // The stalk and the hazard button: switching on what is already on turns it off, anything else switches to it.
  void Toggle(IndicatorState which);
  // Advances the blink by dt seconds of game time.
  void Advance(float dt);
  // Whether the lit lamps are on right now; false while off. A new state starts lit.
  bool LampOn() const;

 private:
  IndicatorState state_ = IndicatorState::Off;
  float phase_ = 0.0f;  // seconds into the current blink cycle
};

}  // namespace ds
