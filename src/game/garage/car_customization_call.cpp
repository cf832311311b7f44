/*
 * Shows the stored car in the course and dresses it. Awake turns the stored index into the car
 * number and switches the models; Start then applies paint and rims, whose keys are built from
 * that number, so Awake has to run first. The tables and the rules for applying them come from
 * CarAppearance.
 */
#include "game/garage/car_customization_call.h"

#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace ds {

Ref<CarCustomizationCall> CarCustomizationCall::instance;

DS_DEFINE_COMPONENT(CarCustomizationCall)
void CarCustomizationCall::Describe(ClassBuilder<CarCustomizationCall>& c) {
  DescribePaintTables(c, &CarCustomizationCall::appearance);
  DescribeRimTables(c, &CarCustomizationCall::appearance);
  c.Field("CarModels", &CarCustomizationCall::CarModels)
      .Field("carCounter", &CarCustomizationCall::carCounter)
      .Field("colorCounter", &CarCustomizationCall::colorCounter)
      .Instance(&CarCustomizationCall::instance)
      .Handler("CarPaintColorOnStart", &CarCustomizationCall::CarPaintColorOnStart)
      .Handler("CarRimModelOnStart", &CarCustomizationCall::CarRimModelOnStart);
}

void CarCustomizationCall::Awake() {
  instance = this;
  const int activeCar = Prefs(*this).GetInt(keys::kActiveCar);
  // Stored index 2 becomes car number 3; the saturating add keeps a stored maximum int from
  // overflowing.
  carCounter = SaturatingAdd(activeCar, 1);
  // Hiding all of them first means a model left active in the scene does not stay beside the
  // chosen one, and a bad index shows none.
  for (ObjectRef model : CarModels) model.SetActive(false);
  if (activeCar >= 0 && activeCar < static_cast<int>(CarModels.size())) CarModels[activeCar].SetActive(true);
  else
    LogError("car roster: stored ActiveCar " + std::to_string(activeCar) + " has no car model (" +
             std::to_string(CarModels.size()) + " in the roster); no car is shown");
}

void CarCustomizationCall::Start() {
  world().SetTimeScale(1.0f);
  CarPaintColorOnStart();
  CarRimModelOnStart();
}

void CarCustomizationCall::CarPaintColorOnStart() {
  PrefsStore& prefs = Prefs(*this);
  // The table row comes from the stored index and the key from the car number set in Awake: index
  // 2 reads row 2 and the key for car 3. The two agree only while the stored car has not changed
  // since Awake.
  ApplyPaint(appearance, prefs.GetInt(keys::kActiveCar), carCounter, prefs.GetInt(keys::CurrentPaint(carCounter)));
}

void CarCustomizationCall::CarRimModelOnStart() {
  PrefsStore& prefs = Prefs(*this);
  // No car number is passed on, because the wheels are found by the same row as the rim list.
  ApplyRims(appearance, prefs.GetInt(keys::kActiveCar), prefs.GetInt(keys::RimModelCurrent(carCounter)));
}

}  // namespace ds
