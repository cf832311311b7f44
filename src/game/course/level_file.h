#pragma once
// Level files: one compact JSON description per course in content/levels/ (the format is in
// content/levels/README.md). Parsed and checked once, on the scene loader's thread; every error names the file,
// the place in it and what was expected.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "scenes/content_cache.h"

namespace ds {

struct RoadDef {
  std::vector<Vec3> points;  // the centre line; y is the road's top
  float width = 9.0f;
  bool kerbs = false;
  bool lines = false;   // a painted centre line: two-way, one lane each way
  bool oneWay = false;  // traffic drives only in the order of the points (arrows on the road)
};

struct DeckDef {
  Vec3 at{0.0f};  // centre of the top face
  Vec2 size{10.0f, 10.0f};
};

struct WallDef {
  Vec3 from{0.0f};  // base line
  Vec3 to{0.0f};
  float height = 1.0f;
};

// A placed piece: scenery, a parking bay, an obstacle.
struct PieceDef {
  std::string kind;
  std::string model;  // parked cars: the car model
  Vec3 at{0.0f};
  float heading = 0.0f;  // degrees about +Y; 0 faces -Z
  float phase = 0.0f;    // traffic lights: seconds into the signal cycle at the level's start
};

// A checkpoint gate or the finish line across the way.
struct GateDef {
  Vec3 at{0.0f};
  float heading = 0.0f;
  float width = 9.0f;
};

// A traffic sign board: its trigger across the road at `at`, the post beside the road on `side`, the plate facing
// the traffic that drives on with `heading`.
// Metres past a pedestrian-crossing board to the crossing itself, where its zebra is painted.
inline constexpr float kCrossingPastBoard = 10.0f;

struct SignDef {
  std::string tag;  // one of the 29 board tags
  Vec3 at{0.0f};
  float heading = 0.0f;
  float width = 9.0f;  // across the road: the trigger's width, and how far out the post stands
  bool leftSide = false;
  int limit = 0;  // speed-limit boards: km/h (50 unless the file says)
};

// An indicator zone before a turn: a trigger `width` across and `length` along the way, centred at `at`.
struct ZoneDef {
  bool right = true;  // tag "RightIndicator", else "LeftIndicator"
  Vec3 at{0.0f};
  float heading = 0.0f;
  float width = 9.0f;
  float length = 20.0f;
};

// Metres from a parking bay's middle within which a point is in that bay.
inline constexpr float kBaySnap = 1.5f;

// A car park's traffic car parked in the bay at `at` that pulls out `after` seconds into the course: forwards (it
// stands nose out) or, with `reverse`, backwards out of the bay it stands nose in.
struct PullOutDef {
  Vec3 at{0.0f};
  float after = 0.0f;
  bool reverse = false;
};

// The level's traffic: how many cars and walkers at normal density (-1: as many as its roads call for), places
// where cars come onto the map besides the lanes' own starts, zebra crossings besides those the crossing boards
// mark, and in a car park the parked cars that pull out (none listed: as many as its bays call for).
struct TrafficDef {
  int cars = -1;
  int walkers = -1;
  std::vector<GateDef> spawns;     // at, heading (the way cars drive off)
  std::vector<GateDef> crossings;  // at, heading (the way traffic drives over it), width
  std::vector<PullOutDef> pullouts;
  bool pulloutsSet = false;  // the file lists them (an empty list: none)
};

struct LevelDef {
  std::string file;  // for messages: "levels/city_07.json"
  int chapter = 0;
  int index = 0;
  std::string name;
  std::string instruction;  // the start page text (chapters one and two)
  std::string area;         // "city", "carpark" or "ground": the look of the ground
  Vec3 start{0.0f};
  float startHeading = 0.0f;
  std::vector<RoadDef> roads;
  std::vector<DeckDef> decks;
  std::vector<WallDef> walls;
  std::vector<PieceDef> scenery;
  std::vector<PieceDef> bays;
  std::vector<PieceDef> obstacles;
  std::vector<GateDef> checkpoints;
  GateDef finish;
  std::vector<Vec3> route;  // the driving line from start to finish, for autopilots
  std::vector<SignDef> signs;
  std::vector<ZoneDef> indicators;
  TrafficDef traffic;
};

// Parses one level file's text. False with `error` on bad content.
bool ParseLevel(const std::string& text, const std::string& label, LevelDef& level, std::string& error);

// Every level file in `dir` (*.json), sorted by chapter and index. Each chapter's indices must run from 0 without
// gaps or repeats.
bool LoadLevels(const std::filesystem::path& dir, std::vector<LevelDef>& levels, std::string& error);

// The levels of `dir`, loaded once per scene source into its `cache` and shared: the files do not change while the
// game runs, and the course scene's generators and each shown level's geometry all read the same folder.
bool CachedLevels(ContentCache& cache, const std::filesystem::path& dir,
                  std::shared_ptr<const std::vector<LevelDef>>& levels, std::string& error);
// The levels of `dir` when CachedLevels has loaded them into `cache`; null otherwise. For readers that must not open
// a folder the scene load did not (the scene load confines it to the content directory).
std::shared_ptr<const std::vector<LevelDef>> LoadedLevels(const ContentCache& cache, const std::filesystem::path& dir);

}  // namespace ds
