/*
 * Looks up car specs by name in a catalogue made from CarShapes() on first use and constant from
 * then on. Lookups scan the specs in catalogue order and hand out references into the static
 * store, not copies.
 */
#include "platform/mesh/car_spec.h"

#include <stdexcept>
#include <vector>

#include "platform/mesh/car_body.h"
#include "platform/mesh/car_shape.h"

namespace ds {
namespace {

struct Catalogue {
  std::vector<std::string> names;
  std::vector<CarModelSpec> specs;
};

const Catalogue& TheCatalogue() {
  static const Catalogue catalogue = [] {
    Catalogue c;
    for (const CarShape& shape : CarShapes()) {
      c.names.push_back(shape.name);
      c.specs.push_back(BuildCarSpec(shape));
    }
    return c;
  }();
  return catalogue;
}

const CarModelSpec* Find(std::string_view model) {
  for (const CarModelSpec& spec : TheCatalogue().specs) {
    // Compares the name BuildCarSpec stored, not the names list, so both must agree for a listed
    // car to be found.
    if (spec.name == model) return &spec;
  }
  return nullptr;
}

}  // namespace

std::span<const std::string> CarModelNames() { return TheCatalogue().names; }

bool HasCarModel(std::string_view model) { return Find(model) != nullptr; }

const CarModelSpec& GetCarSpec(std::string_view model) {
  const CarModelSpec* spec = Find(model);
  if (spec == nullptr) throw std::out_of_range("no car model named '" + std::string(model) + "'");
  return *spec;
}

}  // namespace ds
