/*
 * Checks a car definition before a model is built from it, and reads its torque curve. The checks
 * go from single numbers to vectors, then to the curve and the gears, and stop at the first
 * problem, which comes back as text; an empty string means the definition passed. Later code leans
 * on these limits: the strictly rising curve, for one, is what lets TorqueAt divide by the gap
 * between two points.
 */
#include "platform/vehicle/vehicle_def.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ds {
namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(glm::vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// One row of the limits table. Both ends are allowed values, and an end may itself be another
// field of the definition.
struct Range {
  const char* field;
  float value;
  float low;
  float high;
};

}  // namespace

std::string ValidateVehicleDef(const VehicleDef& def) {
  const float big = 1.0e6f;
  // Rows that use other fields as limits keep the engine speeds in order: idle <= shiftUpRpmLight
  // <= shiftUpRpm <= redline. A NaN used as a limit would let its neighbour pass, but every such
  // field also has a row of its own, which rejects it.
  const Range ranges[] = {
      {"mass", def.mass, 1.0f, 1.0e5f},
      {"wheelRadius", def.wheelRadius, 0.05f, 2.0f},
      {"wheelWidth", def.wheelWidth, 0.01f, 2.0f},
      {"suspensionRestLength", def.suspensionRestLength, 0.0f, 2.0f},
      {"suspensionStiffness", def.suspensionStiffness, 0.1f, 1000.0f},
      {"suspensionDampingCompression", def.suspensionDampingCompression, 0.0f, 1000.0f},
      {"suspensionDampingRelaxation", def.suspensionDampingRelaxation, 0.0f, 1000.0f},
      {"suspensionTravel", def.suspensionTravel, 0.0f, 2.0f},
      {"tyreGrip", def.tyreGrip, 0.0f, 100.0f},
      {"rollInfluence", def.rollInfluence, 0.0f, 1.0f},
      {"antiRollStiffness", def.antiRollStiffness, 0.0f, big},
      {"dragCoefficient", def.dragCoefficient, 0.0f, big},
      {"downforceCoefficient", def.downforceCoefficient, 0.0f, big},
      {"rollingResistance", def.rollingResistance, 0.0f, 1.0f},
      {"idleRpm", def.idleRpm, 100.0f, 20000.0f},
      {"launchRpm", def.launchRpm, def.idleRpm, def.redlineRpm},
      {"redlineRpm", def.redlineRpm, def.idleRpm, 20000.0f},
      {"reverseRatio", def.reverseRatio, 0.01f, 100.0f},
      {"finalDrive", def.finalDrive, 0.01f, 100.0f},
      {"drivetrainEfficiency", def.drivetrainEfficiency, 0.01f, 1.0f},
      {"shiftUpRpm", def.shiftUpRpm, def.idleRpm, def.redlineRpm},
      {"shiftUpRpmLight", def.shiftUpRpmLight, def.idleRpm, def.shiftUpRpm},
      {"shiftDownRpm", def.shiftDownRpm, 0.0f, def.shiftUpRpmLight},
      {"shiftTime", def.shiftTime, 0.0f, 5.0f},
      {"topSpeedKmh", def.topSpeedKmh, 1.0f, 1000.0f},
      {"reverseTopSpeedKmh", def.reverseTopSpeedKmh, 1.0f, 1000.0f},
      {"brakeForce", def.brakeForce, 0.0f, big},
      {"handbrakeForce", def.handbrakeForce, 0.0f, big},
      {"handbrakeGrip", def.handbrakeGrip, 0.0f, 1.0f},
      {"maxSteerDegrees", def.maxSteerDegrees, 0.0f, 80.0f},
      {"highSpeedSteerDegrees", def.highSpeedSteerDegrees, 0.0f, def.maxSteerDegrees},
      {"steerFadeKmh", def.steerFadeKmh, 1.0f, 1000.0f},
      {"steerRateDegrees", def.steerRateDegrees, 1.0f, 10000.0f},
  };
  for (const Range& r : ranges) {
    // NaN compares false with everything and would slip through the two range tests, so finiteness
    // is tested separately.
    if (!Finite(r.value) || r.value < r.low || r.value > r.high) {
      return std::string(r.field) + " must be between " + Number(r.low) + " and " + Number(r.high);
    }
  }
  const glm::vec3 half = def.chassisHalfExtents;
  if (!Finite(half) || half.x < 0.05f || half.y < 0.05f || half.z < 0.05f) {
    return "chassisHalfExtents must be finite and >= 0.05";
  }
  if (!Finite(def.chassisOffset)) return "chassisOffset must be finite";
  for (size_t i = 0; i < def.wheelPositions.size(); ++i) {
    if (!Finite(def.wheelPositions[i])) return "wheelPositions[" + std::to_string(i) + "] must be finite";
  }
  if (def.torqueCurve.empty()) return "torqueCurve needs at least one point";
  for (size_t i = 0; i < def.torqueCurve.size(); ++i) {
    const glm::vec2 p = def.torqueCurve[i];
    // Equal rpm values are refused as well as falling ones, since they would make TorqueAt divide
    // by zero.
    if (!Finite(p.x) || !Finite(p.y) || p.y < 0.0f || (i > 0 && p.x <= def.torqueCurve[i - 1].x)) {
      return "torqueCurve[" + std::to_string(i) + "] must be finite, >= 0 N m and above the previous rpm";
    }
  }
  if (def.gearRatios.empty()) return "gearRatios needs at least one forward gear";
  // Starts at 1 so that a single-gear box is simply checked for shiftDownRpm below
  // shiftUpRpmLight.
  float widestStep = 1.0f;
  for (size_t i = 0; i < def.gearRatios.size(); ++i) {
    const float ratio = def.gearRatios[i];
    if (!Finite(ratio) || ratio <= 0.0f || (i > 0 && ratio >= def.gearRatios[i - 1])) {
      return "gearRatios[" + std::to_string(i) + "] must be > 0 and below the previous gear";
    }
    if (i > 0) widestStep = std::max(widestStep, def.gearRatios[i - 1] / ratio);
  }
  // After a light change up the engine must still turn faster than the change-down point, or the box would hunt.
  if (def.shiftDownRpm * widestStep >= def.shiftUpRpmLight) {
    return "shiftDownRpm is too close to shiftUpRpmLight for the widest gear step";
  }
  // An enum can hold a number outside its named values, for instance after a cast from loaded
  // data.
  if (def.drivetrain != Drivetrain::Front && def.drivetrain != Drivetrain::Rear && def.drivetrain != Drivetrain::All) {
    return "drivetrain is unknown";
  }
  return {};
}

float TorqueAt(const std::vector<glm::vec2>& curve, float rpm) {
  if (curve.empty()) return 0.0f;
  // Below the first point the curve is flat, which also means that `i - 1` in the loop is always a
  // real point.
  if (rpm <= curve.front().x) return curve.front().y;
  for (size_t i = 1; i < curve.size(); ++i) {
    if (rpm <= curve[i].x) {
      // At 2750 rpm on the default curve t is 750 / 1500 = 0.5, giving 115 + 0.5 * 15 = 122.5 N m.
      const float t = (rpm - curve[i - 1].x) / (curve[i].x - curve[i - 1].x);
      return curve[i - 1].y + t * (curve[i].y - curve[i - 1].y);
    }
  }
  return curve.back().y;
}

}  // namespace ds
