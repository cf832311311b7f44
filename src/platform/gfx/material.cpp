/*
 * Repairs a material in place instead of rejecting it, so the caller can go on with it and log the
 * returned lines.
 */
#include "platform/gfx/material.h"

#include <algorithm>
#include <cmath>

namespace ds {
namespace {

// 1.5 becomes 1 and -0.2 becomes 0; NaN and infinities become 0, as clamping would let NaN
// through. The message is built first, while `value` still holds the bad number.
void Clamp01(float& value, const char* field, std::vector<std::string>& problems) {
  if (std::isfinite(value) && value >= 0.0f && value <= 1.0f) return;
  problems.push_back(std::string(field) + ": expected 0 to 1, got " + std::to_string(value));
  value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

std::vector<std::string> SanitizeMaterial(MaterialDef& material) {
  std::vector<std::string> problems;
  const char* baseNames[] = {"baseColor.r", "baseColor.g", "baseColor.b", "baseColor.a"};
  for (int i = 0; i < 4; ++i) Clamp01(material.baseColor[i], baseNames[i], problems);
  const char* emissiveNames[] = {"emissive.r", "emissive.g", "emissive.b"};
  for (int i = 0; i < 3; ++i) Clamp01(material.emissive[i], emissiveNames[i], problems);
  Clamp01(material.metallic, "metallic", problems);
  Clamp01(material.roughness, "roughness", problems);
  for (int i = 0; i < 2; ++i) {
    float& scale = material.uvScale[i];
    // Zero fails too. With no nearest valid value to clamp to, the scale falls back to 1.
    if (std::isfinite(scale) && scale > 0.0f) continue;
    problems.push_back(std::string(i == 0 ? "uvScale.x" : "uvScale.y") + ": expected a positive number, got " +
                       std::to_string(scale));
    scale = 1.0f;
  }
  return problems;
}

}  // namespace ds
