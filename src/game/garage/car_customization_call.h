#pragma once
// The course scene's car roster: shows only the car in use among the course's car models and dresses it in its
// stored paint and rims before the drive. The course controller finds the player's car through `instance`.
#include <vector>

#include "game/garage/car_appearance.h"
#include "platform/core/component.h"

namespace ds {

class CarCustomizationCall : public Component {
  DS_COMPONENT(CarCustomizationCall)
 public:
  static Ref<CarCustomizationCall> instance;

  CarAppearance appearance;
  std::vector<ObjectRef> CarModels;  // by car index; each carries the physics body the course freezes and releases
  int carCounter = 0;                // car number of the car in use
  int colorCounter = 0;              // unused in the course scene

  // Creation: becomes `instance`, reads the car in use and shows only its model.
  void Awake() override;
  // First frame: game time runs again, then the stored paint and rims go on.
  void Start() override;

  void CarPaintColorOnStart();
  void CarRimModelOnStart();
};

}  // namespace ds
