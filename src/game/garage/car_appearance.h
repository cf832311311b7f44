#pragma once
// How a car wears its paint and rims: the per-car catalogue tables and the two apply rules, written once and shared
// by the menu's showroom (MenuManager) and the course's car roster (CarCustomizationCall).
//
// Car index a = stored "ActiveCar" (0..6) picks the row of every table; car number n = a + 1 is `carCounter`.
#include <array>
#include <string>
#include <vector>

#include "platform/core/reflection.h"
#include "platform/render/render_components.h"

namespace ds {

inline constexpr int kCatalogueCars = 7;

struct CarAppearance {
  std::vector<Ref<MeshRenderer>> carMeshRenderer;  // body of each car by car index; main material = paint
  std::array<std::vector<MaterialRef>, kCatalogueCars> paintMaterials;         // paintMaterialsCar1..7
  std::array<std::vector<MaterialRef>, kCatalogueCars> rimModelMaterials;      // rimModelMaterialCar1..7
  std::array<std::vector<Ref<MeshRenderer>>, kCatalogueCars> carRimRenderers;  // carRimRendererCar1..7: 4 wheels
};

// Paint rule: the body renderer of car `carCounter` gets entry `item` of the paint list of car `activeCar` + 1.
// An `activeCar` outside 0..6 selects no row and applies nothing; a missing entry or renderer applies nothing and
// writes one error line.
void ApplyPaint(const CarAppearance& tables, int activeCar, int carCounter, int item);
// Rim rule: every wheel of car `activeCar` + 1 gets the same two slots: wheel 0's current slot-0 (base) material and
// entry `item` of that car's rim list. Bounds as for ApplyPaint.
void ApplyRims(const CarAppearance& tables, int activeCar, int item);

// Declares `carMeshRenderer` and `paintMaterialsCar1`..`7` as fields of T, held in its `tables` member.
template <class T>
void DescribePaintTables(ClassBuilder<T>& c, CarAppearance T::*tables) {
  c.Field(
      "carMeshRenderer", [tables](T & self) -> auto& { return (self.*tables).carMeshRenderer; });
  for (int i = 0; i < kCatalogueCars; ++i)
    c.Field(
        "paintMaterialsCar" + std::to_string(i + 1),
        [ tables, i ](T & self) -> auto& { return (self.*tables).paintMaterials[i]; });
}

// Declares `rimModelMaterialCar1`..`7`, then `carRimRendererCar1`..`7`.
template <class T>
void DescribeRimTables(ClassBuilder<T>& c, CarAppearance T::*tables) {
  for (int i = 0; i < kCatalogueCars; ++i)
    c.Field(
        "rimModelMaterialCar" + std::to_string(i + 1),
        [ tables, i ](T & self) -> auto& { return (self.*tables).rimModelMaterials[i]; });
  for (int i = 0; i < kCatalogueCars; ++i)
    c.Field(
        "carRimRendererCar" + std::to_string(i + 1),
        [ tables, i ](T & self) -> auto& { return (self.*tables).carRimRenderers[i]; });
}

}  // namespace ds
