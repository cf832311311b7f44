// The level files: each level is a course worth driving, and together they show every sign. The loader already
// refuses malformed files and unknown sign tags; these checks are about the courses themselves: the route the
// autopilot drives must really pass through what the level asks the player to pass through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/course/level_file.h"
#include "game/roads/lane_line.h"
#include "game/roads/road_network.h"
#include "game/signs/sign_boards.h"

namespace ds::test {
namespace {

constexpr float kNear = 2.0f;        // metres between the start point and the route's first point
constexpr float kSameFloor = 1.5f;   // height difference still on the same floor (car park floors are 3.3 apart)
constexpr float kTurnReach = 25.0f;  // metres past a zone's middle within which its turn begins
constexpr float kOnLine = 0.05f;     // a route may end on a line: rounding must not push it off

struct Content {
  std::vector<LevelDef> levels;
  std::string error;
  bool ok = false;
};

const Content& Levels() {
  static const Content content = [] {
    Content c;
    c.ok = LoadLevels(std::filesystem::path(DS_CONTENT_DIR) / "levels", c.levels, c.error);
    return c;
  }();
  return content;
}

#define ASSERT_LEVELS_LOAD() ASSERT_TRUE(Levels().ok) << Levels().error

// ---- Geometry on the ground plane (x, z); heights compared separately ----

Vec2 Flat(Vec3 p) { return {p.x, p.z}; }

// The way a heading faces: 0 is -Z, 90 is -X.
Vec2 Facing(float headingDegrees) {
  const float h = glm::radians(headingDegrees);
  return {-std::sin(h), -std::cos(h)};
}

// Positive when `b` turns right of `a`.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Where the route first crosses the line across the way through `at` (a trigger facing `heading`, `width` across),
// within the width and on the same floor.
struct Crossing {
  float along = 0.0f;  // route distance from its first point
  size_t segment = 0;  // the route leg it is on
  Vec2 way{0.0f};      // the route's direction there
};

// Route distance from the first point to each point.
std::vector<float> Distances(const std::vector<Vec3>& route) {
  std::vector<float> along(route.size(), 0.0f);
  for (size_t i = 1; i < route.size(); ++i) along[i] = along[i - 1] + glm::length(Flat(route[i] - route[i - 1]));
  return along;
}

std::optional<Crossing> CrossRoute(const std::vector<Vec3>& route, Vec3 at, float heading, float width) {
  const Vec2 ahead = Facing(heading);
  const Vec2 across{-ahead.y, ahead.x};
  const std::vector<float> along = Distances(route);
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    const Vec3 p = route[i], q = route[i + 1];
    const float length = along[i + 1] - along[i];
    const float dp = glm::dot(Flat(p - at), ahead), dq = glm::dot(Flat(q - at), ahead);
    if (length > 0.0f && std::min(dp, dq) <= kOnLine && std::max(dp, dq) >= -kOnLine) {
      const float t = dp == dq ? 0.0f : glm::clamp(dp / (dp - dq), 0.0f, 1.0f);
      const Vec3 hit = p + t * (q - p);
      if (std::fabs(glm::dot(Flat(hit - at), across)) <= 0.5f * width && std::fabs(hit.y - at.y) <= kSameFloor)
        return Crossing{along[i] + t * length, i, Flat(q - p) / length};
    }
  }
  return std::nullopt;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b, float& t) {
  const Vec2 ab = b - a;
  t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + t * ab));
}

// On a road (within half its width of the centre line, at its height there) or on a deck.
bool OnSurface(const LevelDef& level, Vec3 p) {
  for (const RoadDef& road : level.roads)
    for (size_t i = 0; i + 1 < road.points.size(); ++i) {
      float t = 0.0f;
      const float off = DistanceToSegment(Flat(p), Flat(road.points[i]), Flat(road.points[i + 1]), t);
      const float y = glm::mix(road.points[i].y, road.points[i + 1].y, t);
      if (off <= 0.5f * road.width && std::fabs(p.y - y) <= kSameFloor) return true;
    }
  for (const DeckDef& deck : level.decks)
    if (std::fabs(p.x - deck.at.x) <= 0.5f * deck.size.x && std::fabs(p.z - deck.at.z) <= 0.5f * deck.size.y &&
        std::fabs(p.y - deck.at.y) <= kSameFloor)
      return true;
  return false;
}

std::string At(Vec3 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return text;
}

// ---- The checks ----

TEST(LevelContent, EveryFileLoadsAndItsNameSaysItsChapterAndIndex) {
  ASSERT_LEVELS_LOAD();
  static const char* kPrefix[] = {"", "levels/city_", "levels/carpark_", "levels/ground_"};
  std::map<int, int> perChapter;
  for (const LevelDef& level : Levels().levels) {
    ++perChapter[level.chapter];
    char expected[64];
    std::snprintf(expected, sizeof expected, "%s%02d.json", kPrefix[level.chapter], level.index);
    EXPECT_EQ(level.file, expected) << "chapter " << level.chapter << " level " << level.index;
  }
  EXPECT_EQ(perChapter, (std::map<int, int>{{1, 25}, {2, 15}, {3, 20}}));
}

TEST(LevelContent, TheRouteLeavesTheStartAndPassesEveryGateInOrderToTheFinish) {
  ASSERT_LEVELS_LOAD();
  for (const LevelDef& level : Levels().levels) {
    SCOPED_TRACE(level.file);
    const std::vector<Vec3>& route = level.route;
    if (route.size() < 2) {
      ADD_FAILURE() << "no route to drive";
      continue;
    }
    EXPECT_LE(glm::length(route.front() - level.start), kNear) << "the route begins where the car stands";
    for (size_t i = 1; i < route.size(); ++i) {
      const Vec2 leg = Flat(route[i] - route.front());
      if (glm::length(leg) < 0.5f) continue;
      EXPECT_GT(glm::dot(glm::normalize(leg), Facing(level.startHeading)), std::cos(glm::radians(45.0f)))
          << "the car starts facing along its route";
      break;
    }
    float passed = -1.0f;
    for (size_t i = 0; i < level.checkpoints.size(); ++i) {
      const GateDef& gate = level.checkpoints[i];
      const std::optional<Crossing> cross = CrossRoute(route, gate.at, gate.heading, gate.width);
      if (!cross) {
        ADD_FAILURE() << "the route misses checkpoint " << i << " at " << At(gate.at) << " (" << gate.width
                      << " m wide), so the gates after it never show";
        continue;
      }
      EXPECT_GT(cross->along, passed) << "checkpoint " << i << " is passed before the one before it";
      passed = cross->along;
    }
    const std::optional<Crossing> finish = CrossRoute(route, level.finish.at, level.finish.heading, level.finish.width);
    if (!finish) {
      ADD_FAILURE() << "the route misses the finish line at " << At(level.finish.at) << " (" << level.finish.width
                    << " m wide)";
    } else {
      EXPECT_GT(finish->along, passed) << "the finish comes before the last checkpoint";
    }
  }
}

// On a road with a centre line the car starts wholly in the lane right of it, facing along the road, clear of
// the line and of the kerb; on a one-way road, the way it runs. Decks and the open ground have no lanes.
TEST(LevelContent, TheCarStartsInALawfulLane) {
  ASSERT_LEVELS_LOAD();
  const float halfWidth = LaneLineOptions{}.carHalfWidth;
  for (const LevelDef& level : Levels().levels) {
    SCOPED_TRACE(level.file);
    const RoadNetwork roads(level);
    const RoadPlace place = roads.Locate(level.start);
    if (place.span < 0) continue;
    const RoadSpan& span = roads.spans()[place.span];
    const float along = glm::dot(span.dir, Facing(level.startHeading));
    EXPECT_GT(std::fabs(along), 0.9f) << "the car at " << At(level.start) << " starts across its road";
    if (span.oneWay) {
      EXPECT_GT(along, 0.0f) << "the car starts facing the wrong way down a one-way road";
    }
    if (!span.twoWay) continue;
    const float right = along >= 0.0f ? place.side : -place.side;  // of the centre line, where the car faces
    EXPECT_GE(right - halfWidth, 0.0f) << "the car at " << At(level.start) << " starts on or over the centre line";
    EXPECT_LE(right + halfWidth, span.halfWidth) << "the car at " << At(level.start) << " starts over the kerb";
  }
}

TEST(LevelContent, TheRouteStaysOnRoadsAndDecks) {
  ASSERT_LEVELS_LOAD();
  for (const LevelDef& level : Levels().levels)
    for (size_t i = 0; i < level.route.size(); ++i)
      EXPECT_TRUE(OnSurface(level, level.route[i]))
          << level.file << ": route point " << i << " at " << At(level.route[i]) << " is on no road or deck";
}

TEST(LevelContent, SignsAndZonesStandAcrossTheRouteFacingItsTraffic) {
  ASSERT_LEVELS_LOAD();
  struct Trigger {
    std::string what;
    Vec3 at;
    float heading, width;
  };
  for (const LevelDef& level : Levels().levels) {
    SCOPED_TRACE(level.file);
    EXPECT_FALSE(level.checkpoints.empty() && level.signs.empty()) << "nothing guides the way";
    std::vector<Trigger> triggers;
    for (size_t i = 0; i < level.signs.size(); ++i) {
      const SignDef& s = level.signs[i];
      triggers.push_back({"sign " + std::to_string(i) + " (" + s.tag + ")", s.at, s.heading, s.width});
    }
    for (size_t i = 0; i < level.indicators.size(); ++i) {
      const ZoneDef& z = level.indicators[i];
      triggers.push_back({"indicator zone " + std::to_string(i), z.at, z.heading, z.width});
    }
    for (const Trigger& t : triggers) {
      const std::optional<Crossing> cross = CrossRoute(level.route, t.at, t.heading, t.width);
      if (!cross) {
        ADD_FAILURE() << t.what << " at " << At(t.at) << " is off the route: the autopilot never drives through it";
        continue;
      }
      EXPECT_GT(glm::dot(cross->way, Facing(t.heading)), 0.5f) << t.what << " faces away from the traffic on the route";
    }
  }
}

TEST(LevelContent, EachIndicatorZoneComesJustBeforeATurnTheWayItAsks) {
  ASSERT_LEVELS_LOAD();
  for (const LevelDef& level : Levels().levels) {
    SCOPED_TRACE(level.file);
    if (level.chapter == 1) {
      EXPECT_FALSE(level.indicators.empty()) << "a city course turns at a junction";
    }
    for (size_t z = 0; z < level.indicators.size(); ++z) {
      const ZoneDef& zone = level.indicators[z];
      const std::optional<Crossing> cross = CrossRoute(level.route, zone.at, zone.heading, zone.width);
      if (!cross) continue;  // reported by the check above
      // The turn begins at the first leg that leaves the zone's way by more than 45 degrees.
      const Vec2 way = Facing(zone.heading);
      const std::vector<float> along = Distances(level.route);
      std::optional<bool> turnsRight;
      for (size_t i = cross->segment; i + 1 < level.route.size() && along[i] - cross->along <= kTurnReach; ++i) {
        const Vec2 leg = Flat(level.route[i + 1] - level.route[i]);
        if (glm::length(leg) > 1e-3f && glm::dot(glm::normalize(leg), way) < std::cos(glm::radians(45.0f))) {
          turnsRight = Cross(way, leg) > 0.0f;
          break;
        }
      }
      if (!turnsRight) {
        ADD_FAILURE() << "indicator zone " << z << " at " << At(zone.at) << " has no turn within " << kTurnReach
                      << " m after it";
      } else {
        EXPECT_EQ(*turnsRight, zone.right) << "indicator zone " << z << " at " << At(zone.at) << " asks for the "
                                           << (zone.right ? "right" : "left") << " indicator before the other turn";
      }
    }
  }
}

TEST(LevelContent, EverySignBoardIsShownSomewhere) {
  ASSERT_LEVELS_LOAD();
  std::map<std::string_view, int> uses;
  for (const SignBoard& board : kSignBoards) uses[board.tag] = 0;
  for (const LevelDef& level : Levels().levels)
    for (const SignDef& sign : level.signs) ++uses[sign.tag];
  for (const auto& [tag, count] : uses) EXPECT_GT(count, 0) << "no level shows the " << tag << " board";
}

// Loose on purpose: single levels may ease off, but the end of a chapter is busier than its beginning.
TEST(LevelContent, TheLastThirdOfEachChapterIsNoEasierThanTheFirst) {
  ASSERT_LEVELS_LOAD();
  std::map<int, std::vector<float>> load;  // obstacles and gates per level, by chapter in index order
  for (const LevelDef& level : Levels().levels)
    load[level.chapter].push_back(static_cast<float>(level.obstacles.size() + level.checkpoints.size()));
  for (const auto& [chapter, counts] : load) {
    const size_t third = counts.size() / 3;
    ASSERT_GT(third, 0u);
    float first = 0.0f, last = 0.0f;
    for (size_t i = 0; i < third; ++i) {
      first += counts[i];
      last += counts[counts.size() - 1 - i];
    }
    EXPECT_GE(last, first) << "chapter " << chapter << ": the last " << third << " levels have " << last / third
                           << " obstacles and gates on average, the first " << third << " have " << first / third;
  }
}

}  // namespace
}  // namespace ds::test
