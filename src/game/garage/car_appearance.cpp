/*
 * Puts a chosen paint or rim material on a car's renderers, checking every index before it is
 * used. Each rule tests the car index, then looks up the material, then the renderer, and writes
 * only when all are found, so a failed call leaves the car as it was.
 */
#include "game/garage/car_appearance.h"

#include "platform/core/log.h"

namespace ds {
namespace {

bool IsCatalogueCar(int carIndex) { return carIndex >= 0 && carIndex < kCatalogueCars; }

// The result points into `list` itself, so it holds only while the list is unchanged; null stands
// for an index outside it.
template <class T>
const T* Entry(const std::vector<T>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? &list[index] : nullptr;
}

void MissingEntry(const char* what, int carNumber, int index, size_t size) {
  LogError(std::string("car appearance: car ") + std::to_string(carNumber) + " has no " + what + " " +
           std::to_string(index) + " (" + std::to_string(size) + " entries); nothing applied");
}

}  // namespace

void ApplyPaint(const CarAppearance& tables, int activeCar, int carCounter, int item) {
  // This test must come before the subscripts below, which are not checked by std::array.
  if (!IsCatalogueCar(activeCar)) return;
  const std::vector<MaterialRef>& paints = tables.paintMaterials[activeCar];
  const MaterialRef* paint = Entry(paints, item);
  if (!paint) return MissingEntry("paint colour", activeCar + 1, item, paints.size());
  // The body is found by car number, not by `activeCar`: number 3 gives index 2. Number 0 gives
  // -1, which Entry turns into null, and the saturating step keeps the lowest int from
  // overflowing.
  const int bodyIndex = SaturatingAdd(carCounter, -1);
  const Ref<MeshRenderer>* body = Entry(tables.carMeshRenderer, bodyIndex);
  MeshRenderer* renderer = body ? body->get() : nullptr;
  if (!renderer) return MissingEntry("body renderer", carCounter, bodyIndex, tables.carMeshRenderer.size());
  renderer->SetMaterial(*paint);
}

void ApplyRims(const CarAppearance& tables, int activeCar, int item) {
  if (!IsCatalogueCar(activeCar)) return;
  const std::vector<Ref<MeshRenderer>>& wheels = tables.carRimRenderers[activeCar];
  const std::vector<MaterialRef>& rims = tables.rimModelMaterials[activeCar];
  const MaterialRef* rim = Entry(rims, item);
  if (!rim) return MissingEntry("rim model", activeCar + 1, item, rims.size());
  MeshRenderer* first = wheels.empty() ? nullptr : wheels[0].get();
  if (!first) return MissingEntry("wheel renderer", activeCar + 1, 0, wheels.size());
  // Slot 0 keeps wheel 0's base (tyre) material; every wheel ends with exactly these two slots.
  const MaterialRef base = first->material();
  // Wheels past the fourth are left alone and empty references skipped. `base` has to be a copy
  // taken earlier, because the first pass replaces wheel 0's own list; assign replaces rather than
  // appends, so applying rims again adds no slots.
  for (size_t w = 0; w < wheels.size() && w < 4; ++w)
    if (MeshRenderer* wheel = wheels[w].get()) wheel->materials.assign({base, *rim});
}

}  // namespace ds
