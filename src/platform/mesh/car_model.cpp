/*
 * Builds the records of the catalogue cars once, on the first lookup, and answers later lookups
 * from that static store. Names and records are filled in one loop, so both follow the order of
 * CarShapes(). The store never changes afterwards, so returned spans and references stay valid.
 */
#include "platform/mesh/car_model.h"

#include <stdexcept>
#include <vector>

#include "platform/mesh/car_body.h"
#include "platform/mesh/car_shape.h"

namespace ds {
namespace {

struct Catalogue {
  std::vector<std::string> names;
  std::vector<CarModelInfo> models;
};

const Catalogue& TheCatalogue() {
  static const Catalogue catalogue = [] {
    Catalogue c;
    for (const CarShape& shape : CarShapes()) {
      c.names.push_back(shape.name);
      c.models.push_back(BuildCarModelInfo(shape));
    }
    return c;
  }();
  return catalogue;
}

// Exact, case-sensitive match. Null means unknown: HasCarModel reports it as false,
// GetCarModelInfo as an exception.
const CarModelInfo* Find(std::string_view model) {
  for (const CarModelInfo& carInfo : TheCatalogue().models) {
    if (carInfo.name == model) return &carInfo;
  }
  return nullptr;
}

}  // namespace

std::span<const std::string> CarModelNames() { return TheCatalogue().names; }

bool HasCarModel(std::string_view model) { return Find(model) != nullptr; }

const CarModelInfo& GetCarModelInfo(std::string_view model) {
  const CarModelInfo* carInfo = Find(model);
  if (carInfo == nullptr) throw std::out_of_range("no car model named '" + std::string(model) + "'");
  return *carInfo;
}

}  // namespace ds
