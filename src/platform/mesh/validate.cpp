/*
 * Guards for the mesh builders' size arguments: each check returns the value unchanged when it
 * passes, and otherwise throws with the builder and argument named.
 */
#include "platform/mesh/validate.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace ds {

float RequirePositive(const char* builder, const char* what, float value) {
  // The finite test is needed because NaN <= 0 is false.
  if (!std::isfinite(value) || value <= 0.0f) {
    throw std::invalid_argument(std::string(builder) + ": " + what + " must be a positive finite number (got " +
                                std::to_string(value) + ")");
  }
  return value;
}

int RequireCount(const char* builder, const char* what, int value, int min, int max) {
  if (value < min || value > max) {
    throw std::invalid_argument(std::string(builder) + ": " + what + " must be between " + std::to_string(min) +
                                " and " + std::to_string(max) + " (got " + std::to_string(value) + ")");
  }
  return value;
}

}  // namespace ds
