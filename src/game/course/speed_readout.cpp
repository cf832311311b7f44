#include "game/course/speed_readout.h"

#include <cmath>
#include <string>

#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {

DS_DEFINE_COMPONENT(SpeedReadout)
void SpeedReadout::Describe(ClassBuilder<SpeedReadout>& c) { c.Field("label", &SpeedReadout::label); }

void SpeedReadout::Update() {
  const VehicleController* car = VehicleController::ActivePlayer(world());
  const float kmh = car ? std::fabs(car->speedKmh()) : 0.0f;
  const int speed = std::isfinite(kmh) ? static_cast<int>(std::lround(std::fmin(kmh, 999.0f))) : 0;
  if (speed == shown_) return;
  shown_ = speed;
  if (Text* t = label.get()) t->text = std::to_string(speed);
}

}  // namespace ds
