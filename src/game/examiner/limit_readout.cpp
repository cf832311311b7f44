/*
 * Compares the player's speed with the examiner's current limit on each update, and touches the
 * label and tint only when their value changes.
 */
#include "game/examiner/limit_readout.h"

#include <cmath>
#include <string>

#include "game/examiner/examiner.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {

DS_DEFINE_COMPONENT(LimitReadout)
void LimitReadout::Describe(ClassBuilder<LimitReadout>& c) {
  c.Field("examiner", &LimitReadout::examiner)
      .Field("sign", &LimitReadout::sign)
      .Field("label", &LimitReadout::label)
      .Field("speed", &LimitReadout::speed)
      .Field("speedColor", &LimitReadout::speedColor)
      .Field("overColor", &LimitReadout::overColor);
}

void LimitReadout::Update() {
  const Examiner* ex = examiner.get();
  const bool known = ex && ex->engaged && ex->limitKmh > 0.0f && std::isfinite(ex->limitKmh);
  const int limit = known ? static_cast<int>(std::lround(ex->limitKmh)) : 0;
  sign.SetActive(known);
  // The last number is kept while the sign is hidden, so the same limit coming back needs no
  // rewrite.
  if (known && limit != shown_) {
    shown_ = limit;
    if (Text* t = label.get()) t->text = std::to_string(limit);
  }
  // The same whole km/h the dashboard shows, so the tint never disagrees with the number beside it.
  const VehicleController* car = VehicleController::ActivePlayer(world());
  const float kmh = car ? std::fabs(car->speedKmh()) : 0.0f;
  // Both sides are whole numbers: at a limit of 50, 50.4 km/h rounds to 50 and is not over, while
  // 50.6 rounds to 51 and is.
  const int over = known && std::isfinite(kmh) && std::lround(kmh) > limit ? 1 : 0;
  if (over == over_) return;
  over_ = over;
  if (Text* t = speed.get()) t->color = over ? overColor : speedColor;
}

}  // namespace ds
