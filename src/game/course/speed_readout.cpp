/*
 * Mirrors the active player car on the dashboard: Update switches the lamps, then writes the gear
 * and speed texts when their cached values change. Without a car the lamps are off and the texts
 * read "D" and 0.
 */
#include "game/course/speed_readout.h"

#include <cmath>
#include <string>

#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {
namespace {

const Color kDriveColour{1.0f, 1.0f, 1.0f, 1.0f};
const Color kReverseColour{1.0f, 0.42f, 0.36f, 1.0f};

}  // namespace

DS_DEFINE_COMPONENT(SpeedReadout)
void SpeedReadout::Describe(ClassBuilder<SpeedReadout>& c) {
  c.Field("label", &SpeedReadout::label)
      .Field("gearLabel", &SpeedReadout::gearLabel)
      .Field("leftLamp", &SpeedReadout::leftLamp)
      .Field("rightLamp", &SpeedReadout::rightLamp);
}

void SpeedReadout::Update() {
  const VehicleController* car = VehicleController::ActivePlayer(world());
  const int state = car ? car->indicatorState() : 0;
  const bool lit = car && car->indicatorLampLit();
  // State 1 is right, 2 left and 3 both; lit follows the blink, so a lamp goes dark between
  // flashes.
  leftLamp.SetActive(lit && (state == 2 || state == 3));
  rightLamp.SetActive(lit && (state == 1 || state == 3));

  const int gear = car && car->gear() < 0 ? -1 : 1;
  if (gear != gearShown_) {
    gearShown_ = gear;
    if (Text* t = gearLabel.get()) {
      t->text = gear < 0 ? "R" : "D";
      t->color = gear < 0 ? kReverseColour : kDriveColour;
    }
  }
  const float kmh = car ? std::fabs(car->speedKmh()) : 0.0f;
  // Non-finite speeds read 0 and the cap keeps lround in range: 49.6 shows 50, 1200 shows 999.
  const int speed = std::isfinite(kmh) ? static_cast<int>(std::lround(std::fmin(kmh, 999.0f))) : 0;
  // This return ends Update, so work needed every frame belongs above it.
  if (speed == shown_) return;
  shown_ = speed;
  if (Text* t = label.get()) t->text = std::to_string(speed);
}

}  // namespace ds
