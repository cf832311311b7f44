#pragma once
// How a car looks, as data: a side profile lofted from front to rear, a glasshouse on top, and the few details
// that make it read as a car. The builders in car_body.h turn one into meshes and a CarModelInfo.
//
// Lengths in metres, body space as in car_model.h (origin on the ground midway between the axles, -Z forward).
#include <string>
#include <vector>

namespace ds {

// A cross-section of the lower body (bumpers to belt line). The wheel arches are cut in automatically.
struct BodyStation {
  float z;        // position along the car, front (negative) first
  float yBottom;  // sill height
  float yTop;     // top of the bonnet, belt line or boot lid
  float halfWidth;
};

// A cross-section of the glasshouse, standing on the lower body's top. The first and last have height 0, so the
// first segment is the windscreen and the last the rear window.
struct CabinStation {
  float z;
  float height;     // roof above the lower body's top here
  float roofInset;  // how much narrower each side is at the roof than at the belt (tumblehome)
  bool topGlass;    // the top of the segment to the next station is glass (windscreen, rear window)
  bool sideGlass;   // the sides of that segment are windows
};

// Head or tail lamp cluster on the front or rear face: the lamp, and the amber indicator outboard of it.
struct LampCluster {
  float width;  // of the white or red lamp
  float height;
  float yCentre;
  float sideMargin;  // from the body side to the indicator's outer edge
  float indicatorWidth;
};

enum class Spoiler { kNone, kRoof, kDeck };

struct CarShape {
  std::string name;
  std::string displayName;
  float wheelbase, track, wheelRadius, wheelWidth;
  float archGap;          // between tyre and arch
  float groundClearance;  // bottom of the underbody
  float bevelBottom, bevelTop;
  std::vector<BodyStation> body;
  std::vector<CabinStation> cabin;
  LampCluster headLamps, tailLamps;
  float frontBumperTop, rearBumperTop;
  std::vector<float> doorLines;  // z of each door shut line; a handle sits just ahead of every line but the first
  float archTrimWidth = 0.0f;    // black plastic around the arches (off-roaders)
  bool roofRails = false;
  Spoiler spoiler = Spoiler::kNone;
  float bedStart = 0.0f;  // pickup: the load bed runs from here to the tail, walls up to bedTop
  float bedTop = 0.0f;
  bool rearDoorSplit = false;  // van: two rear doors
  float mass, topSpeedKmh, powerKw;
};

// The seven cars in catalogue order.
const std::vector<CarShape>& CarShapes();

}  // namespace ds
