#pragma once
// The limit in force beside the dashboard's speed: a round limit sign under the speed box, as a car's own sign
// recognition shows it, and the speed itself in the over-limit colour while the car is faster than the limit. The
// examiner marks against limits the player may not have seen a board for (a car park's own, the slow stretch after
// a crossing), so the dashboard says what it is. Hidden while the examiner is off.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ds {

class Examiner;
class Text;

class LimitReadout : public Component {
  DS_COMPONENT(LimitReadout)
 public:
  Ref<Examiner> examiner;
  ObjectRef sign;   // the round sign, shown while a limit is known
  Ref<Text> label;  // its number
  Ref<Text> speed;  // the dashboard's speed, tinted while over the limit
  Color speedColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color overColor{1.0f, 0.42f, 0.36f, 1.0f};

  void Update() override;

 private:
  int shown_ = -1;  // the limit on the sign; rewrite the label only when it changes
  int over_ = -1;   // the speed's tint: -1 not set yet, 0 normal, 1 over
};

}  // namespace ds
