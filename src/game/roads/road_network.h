#pragma once
// A level's roads as traffic sees them, built once from its level description: straight road spans with their
// lanes (a road with a painted centre line has one lane each way and traffic keeps right; a one-way road runs in
// the order of its points), the junctions where roads meet and the bends where one road turns alone, stop lines
// (before the junction a STOP board guards, and at every signal head), the signal heads with their cycle, and the
// pedestrian crossings. Pure geometry on the ground plane with heights kept for ramps and decks, no engine types:
// the examiner, the autopilot and traffic all read the same map.
//
// Conventions: a direction is a unit vector on the ground, (x, z); a heading h drives along (-sin h, -cos h), and
// the right of a direction d is (-d.y, d.x).
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace ds {

struct LevelDef;

// The ground direction of `degrees`, and the right of a direction.
Vec2 HeadingDirection(float degrees);
inline Vec2 RightOf(Vec2 d) { return {-d.y, d.x}; }
inline Vec2 Ground(Vec3 p) { return {p.x, p.z}; }

// A line across the way for the traffic that drives along `ahead`: a stop line, a sign board, a crossing.
struct WayLine {
  Vec3 at{0.0f};  // its middle
  Vec2 ahead{0.0f, -1.0f};
  float halfWidth = 4.5f;
  // Metres from `p` to the line, measured ahead (negative once past it).
  float DistanceAhead(Vec3 p) const;
  // True when `p` lies within the line's width and on its floor.
  bool Beside(Vec3 p) const;
  // True when a car moving from `from` to `to` crossed the line going ahead.
  bool CrossedBy(Vec3 from, Vec3 to) const;
};

// One straight piece of a road, a to b.
struct RoadSpan {
  int road = 0;
  Vec3 a{0.0f}, b{0.0f};
  Vec2 dir{0.0f, -1.0f};
  float length = 0.0f;
  float halfWidth = 4.5f;
  bool twoWay = false;  // a centre line: keep right of it
  bool oneWay = false;  // only a to b
  // The road's height at `along` metres from a.
  float HeightAt(float along) const;
};

// A square where roads meet, or where one road bends alone; lanes do not hold inside it.
struct Junction {
  Vec3 centre{0.0f};
  Vec2 axis{0.0f, -1.0f};  // the square's sides run along and across this
  float halfSize = 4.5f;
  bool bend = false;
  bool Contains(Vec3 p, float margin = 0.0f) const;
};

enum class StopKind { Stop, Signal };

struct StopLine {
  StopKind kind = StopKind::Stop;
  WayLine line;
  int junction = -1;  // the junction it guards, -1 when none lies ahead
  int signal = -1;    // Signal lines: the head that controls them
};

enum class SignalPhase { Red, RedAmber, Green, Amber };
const char* PhaseName(SignalPhase phase);
bool ParsePhase(std::string_view name, SignalPhase& phase);

// The cycle every signal head runs, red first. The heads across a junction run half a cycle apart, so red lasts
// as long as the other way's green and amber and a moment of red both ways.
struct SignalTiming {
  float red = 10.0f, redAmber = 1.5f, green = 7.0f, amber = 2.0f;
  float cycle() const { return red + redAmber + green + amber; }
  SignalPhase PhaseAt(double seconds) const;
};

struct SignalHead {
  Vec3 at{0.0f};
  float phase = 0.0f;  // seconds into the cycle when the level starts
  int stopLine = -1;   // -1 when it faces no road
};

// Where a point lies on the map.
struct RoadPlace {
  int span = -1;       // -1: on no road
  float along = 0.0f;  // metres from the span's start
  float side = 0.0f;   // metres right of its centre line, looking along the span
  int junction = -1;   // inside this junction's (or bend's) square
};

class RoadNetwork {
 public:
  RoadNetwork() = default;
  explicit RoadNetwork(const LevelDef& level);

  const std::vector<RoadSpan>& spans() const { return spans_; }
  const std::vector<Junction>& junctions() const { return junctions_; }
  const std::vector<StopLine>& stopLines() const { return stopLines_; }
  const std::vector<SignalHead>& signals() const { return signals_; }
  const std::vector<WayLine>& crossings() const { return crossings_; }

  RoadPlace Locate(Vec3 p) const;
  // The first junction (not a bend) whose square the way from `p` along `ahead` enters within `reach` metres, or
  // -1; `distance` gets the metres to its centre.
  int JunctionAhead(Vec3 p, Vec2 ahead, float reach, float& distance) const;
  // How far right of a two-way span's centre line its lanes run.
  float LaneOffset(const RoadSpan& span) const { return span.twoWay ? 0.5f * span.halfWidth : 0.0f; }

  static constexpr float kStopLineSetBack = 1.0f;  // metres from a junction's square to its STOP line
  static constexpr float kCrossingAhead = 10.0f;   // metres from a crossing board to its crossing (its zebra's)

 private:
  void AddSpans(const LevelDef& level);
  void FindJunctions(const LevelDef& level);
  void AddStopLines(const LevelDef& level);
  void AddSignals(const LevelDef& level);
  int NearestSpanAlong(Vec3 p, Vec2 ahead) const;

  std::vector<RoadSpan> spans_;
  std::vector<Junction> junctions_;
  std::vector<StopLine> stopLines_;
  std::vector<SignalHead> signals_;
  std::vector<WayLine> crossings_;
};

}  // namespace ds
