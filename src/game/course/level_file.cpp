/*
 * Turns the JSON level files of a folder into checked LevelDef values, or into one message naming
 * the file and the place of the first fault. LoadLevels parses the files on several threads, each
 * through ParseLevel and a LevelReader of its own, then sorts the levels and checks that each
 * chapter's numbers run from 0 without gaps or repeats. The reader goes through a document in a
 * fixed order, because later checks such as the route's and the pull-outs' use lists read earlier.
 * Its methods return false at the first fault, and that result stops the whole read. CachedLevels
 * puts the result in a content cache under the folder's path.
 */
#include "game/course/level_file.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "game/course/level_pieces.h"
#include "game/signs/sign_boards.h"
#include "platform/core/json_field_reader.h"
#include "platform/core/json_text.h"
#include "platform/mesh/car_model.h"
#include "scenes/scene_loader.h"

namespace ds {
namespace {

using Json = nlohmann::json;

// What one level may hold: far above the largest course (103 scenery pieces, 109 route points, 25 road points), low
// enough that a level loads in moments. A file over them is refused before its entries are read.
struct ListLimit {
  // Compared as text with the key given to List, so it must be spelled just as in the level file.
  const char* key;
  // Inclusive: 200 roads pass and 201 are refused.
  size_t most;
};
// A list read through List but without a row here has no limit, so a new list needs its own entry.
constexpr ListLimit kListLimits[] = {{"roads", 200}, {"decks", 500},      {"walls", 500},       {"scenery", 2000},
                                     {"bays", 1000}, {"obstacles", 2000}, {"checkpoints", 100}, {"route", 2000},
                                     {"signs", 100}, {"indicators", 100}};
// The limit of 200 roads says nothing about how long each one is, so the points are counted
// separately.
constexpr size_t kMostRoadPoints = 1000;  // over all roads together

// Level files are read on at most this many threads, one more for every few files.
constexpr size_t kMostReaders = 8;
// The reading thread that is already there takes the first four files, and a helper joins for each
// further group begun.
constexpr size_t kFilesPerReader = 4;

// Where the line from `p` to `q` crosses the gate's line (its trigger across the way), if it does within its
// width and on its floor.
bool CrossesGate(Vec3 p, Vec3 q, const GateDef& gate) {
  // The small tolerance lets a route that stops right at the line count as reaching it; the height
  // limit keeps a gate on one car park deck from matching a route on the deck above or below.
  constexpr float kOnLine = 0.05f, kSameFloor = 1.5f;
  const float h = glm::radians(gate.heading);
  // A heading of 0 looks towards -Z, giving ahead (0, -1) and across (1, 0) in x and z.
  const Vec2 ahead{-std::sin(h), -std::cos(h)}, across{-ahead.y, ahead.x};
  const Vec2 at{gate.at.x, gate.at.z};
  // Signed distances of both ends from the gate's line, negative before it and positive past it.
  const float dp = glm::dot(Vec2(p.x, p.z) - at, ahead), dq = glm::dot(Vec2(q.x, q.z) - at, ahead);
  // Both ends clearly on the same side means that the segment never meets the line.
  if (std::min(dp, dq) > kOnLine || std::max(dp, dq) < -kOnLine) return false;
  // With p 3 m before the line and q 1 m past it, t is -3 / (-3 - 1) = 0.75. The clamp serves ends
  // that only come within the tolerance: from -2 to -0.03 the division gives about 1.015, which
  // becomes 1, the end point. Equal distances would divide by zero, so the start point is used.
  const float t = dp == dq ? 0.0f : glm::clamp(dp / (dp - dq), 0.0f, 1.0f);
  // Interpolated in all three axes, so that on a ramp the height is compared where the line is met
  // and not at either end.
  const Vec3 hit = p + t * (q - p);
  return std::fabs(glm::dot(Vec2(hit.x, hit.z) - at, across)) <= 0.5f * gate.width &&
         std::fabs(hit.y - gate.at.y) <= kSameFloor;
}

// Reads one level document, remembering where it is for messages.
class LevelReader : public JsonFieldReader {
 public:
  using JsonFieldReader::JsonFieldReader;

  // Fills `level` in place and stops at the first fault, so after a false return it may be half
  // filled. The caller passes a freshly reset LevelDef: the lists are appended to, and optional
  // keys that are missing leave the defaults as they are.
  bool Level(const Json& doc, LevelDef& level) {
    if (!doc.is_object()) return Fail("", "expected a level object");
    static constexpr std::string_view kKeys[] = {
        "chapter", "index", "name",      "instruction", "area",   "start", "roads", "decks",      "walls",
        "scenery", "bays",  "obstacles", "checkpoints", "finish", "route", "signs", "indicators", "traffic"};
    // A misspelt optional key would otherwise be passed over in silence and its default used; a
    // new key has to be added to this list before any file may use it.
    if (!KnownKeys(doc, "", kKeys)) return false;
    if (!Int(doc, "", "chapter", level.chapter, 1, 3) || !Int(doc, "", "index", level.index, 0, 99)) return false;
    if (!Text(doc, "", "name", level.name, true) || !Text(doc, "", "instruction", level.instruction, false))
      return false;
    if (!Text(doc, "", "area", level.area, true)) return false;
    if (level.area != "city" && level.area != "carpark" && level.area != "ground")
      return Fail("/area", "expected \"city\", \"carpark\" or \"ground\"");
    // Checked after the chapter and the text are both read; chapter three may leave the
    // instruction out or empty.
    if (level.chapter != 3 && level.instruction.empty())
      return Fail("/instruction", "chapters one and two need the start page text");

    if (!doc.contains("start")) return Fail("/start", "every level needs a start point");
    static constexpr std::string_view kPlaceKeys[] = {"at", "heading"};
    const Json& start = doc["start"];
    // The field readers record their own, more exact message. Only when the start is no object at
    // all is the error still empty, and then the general one is given.
    if (!start.is_object() || !KnownKeys(start, "/start", kPlaceKeys) || !Point(start, "/start", "at", level.start) ||
        !Angle(start, "/start", level.startHeading))
      return error().empty() ? Fail("/start", "expected {\"at\": [x, z], \"heading\": degrees}") : false;

    // The conditions are joined with ||, so the lists are read in this order and the first failure
    // ends the read. Bays and obstacles have to be in place before Traffic matches pull-outs
    // against them.
    if (!List(doc, "roads", [&](const Json& j, const std::string& at) { return Road(j, at, level.roads); }) ||
        !List(doc, "decks", [&](const Json& j, const std::string& at) { return Deck(j, at, level.decks); }) ||
        !List(doc, "walls", [&](const Json& j, const std::string& at) { return Wall(j, at, level.walls); }) ||
        !List(doc, "scenery",
              [&](const Json& j, const std::string& at) { return Piece(j, at, Kind::Scenery, level.scenery); }) ||
        !List(doc, "bays", [&](const Json& j, const std::string& at) { return Piece(j, at, Kind::Bay, level.bays); }) ||
        !List(doc, "obstacles",
              [&](const Json& j, const std::string& at) { return Piece(j, at, Kind::Obstacle, level.obstacles); }) ||
        !List(doc, "checkpoints",
              [&](const Json& j, const std::string& at) {
                // The entry is added first and read in place; a failed one stays behind in the
                // list, which does no harm as the whole level is then refused.
                level.checkpoints.emplace_back();
                return Gate(j, at, level.checkpoints.back());
              }) ||
        !List(doc, "route", [&](const Json& j, const std::string& at) {
          level.route.emplace_back();
          return ReadPoint(j, at, level.route.back());
        }))
      return false;
    // A missing list reads as an empty one, so the lists a level can't do without are checked here
    // by their content.
    if (level.roads.empty() && level.decks.empty()) return Fail("", "a level needs roads or decks to drive on");
    if (!doc.contains("finish")) return Fail("/finish", "every level needs a finish line");
    if (!Gate(doc["finish"], "/finish", level.finish)) return false;
    if (level.checkpoints.empty()) return Fail("/checkpoints", "every level needs a checkpoint to show the way");
    if (level.route.size() < 2) return Fail("/route", "every level needs a route of at least two points to its finish");
    // One segment of the route crossing the finish is enough, and the search ends at the first. It
    // needs both the route and the finish, so it comes after the two are read.
    bool reaches = false;
    for (size_t i = 0; i + 1 < level.route.size() && !reaches; ++i)
      reaches = CrossesGate(level.route[i], level.route[i + 1], level.finish);
    if (!reaches) return Fail("/route", "the route never crosses the finish line");
    // Traffic goes last: its pull-outs are compared with the bays, the obstacles and the finish.
    return List(doc, "signs", [&](const Json& j, const std::string& at) { return Sign(j, at, level.signs); }) &&
           List(doc, "indicators",
                [&](const Json& j, const std::string& at) { return Zone(j, at, level.indicators); }) &&
           Traffic(doc, level);
  }

 private:
  // Tells Piece which keys and which table of kinds apply, since the three lists share one
  // PieceDef.
  enum class Kind { Scenery, Bay, Obstacle };

  // `j` must already be known to be an object, because key() on the iterator works for objects
  // alone. The array's length is deduced, so callers pass the plain key array.
  template <size_t N>
  bool KnownKeys(const Json& j, const std::string& at, const std::string_view (&keys)[N]) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::find(std::begin(keys), std::end(keys), it.key()) == std::end(keys))
        return Fail(at + "/" + it.key(), "unknown key");
    return true;
  }

  // The key must be there, so callers with an optional number test for it first, as Traffic does.
  // Both bounds are inclusive, and a number written as 3.0 is refused because the JSON library
  // holds it as floating point.
  bool Int(const Json& j, const std::string& at, const char* key, int& out, int lo, int hi) {
    const std::string where = at + "/" + key;
    if (!j.contains(key)) return Fail(where, "missing");
    const Json& v = j[key];
    // Compared as long long before narrowing, so a number too large for int is refused and not
    // wrapped into the range.
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
      return Fail(where, "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
    out = v.get<int>();
    return true;
  }

  // A missing optional text leaves `out` alone, so a caller can set its default beforehand, as
  // Sign does with the side. A required text must also be non-empty.
  bool Text(const Json& j, const std::string& at, const char* key, std::string& out, bool required) {
    const std::string where = at + "/" + key;
    if (!j.contains(key)) return required ? Fail(where, "missing") : true;
    if (!j[key].is_string() || (required && j[key].get<std::string>().empty())) return Fail(where, "expected a text");
    out = j[key].get<std::string>();
    return true;
  }

  // Headings are in degrees, and a full turn either way is accepted, so both -90 and 270 are valid
  // for the same direction.
  bool Angle(const Json& j, const std::string& at, float& out) {
    return Number(j, at, "heading", out, -360.0f, 360.0f, false);
  }

  // [x, z] on the ground or [x, y, z].
  bool ReadPoint(const Json& v, const std::string& where, Vec3& out) {
    constexpr double kReach = 2000.0;  // metres from the level's origin
    // The size is checked before any element is read, and the loop below stops at the first
    // element that is no number or lies out of reach.
    const bool shape = v.is_array() && (v.size() == 2 || v.size() == 3);
    bool ok = shape;
    for (size_t i = 0; ok && i < v.size(); ++i)
      ok = v[i].is_number() && std::isfinite(v[i].get<double>()) && std::fabs(v[i].get<double>()) <= kReach;
    if (!ok) return Fail(where, "expected [x, z] or [x, y, z] in metres (within 2000 of the origin)");
    // With two numbers the second one is z and not y: [3, 7] becomes (3, 0, 7), while [3, 2, 7]
    // lies 2 m up.
    out = v.size() == 2 ? Vec3(v[0].get<float>(), 0.0f, v[1].get<float>())
                        : Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    return true;
  }

  bool Point(const Json& j, const std::string& at, const char* key, Vec3& out) {
    if (!j.contains(key)) return Fail(at + "/" + key, "missing");
    return ReadPoint(j[key], at + "/" + key, out);
  }

  // Calls `each` with every entry and its path, such as "/roads/2", which the entry's reader
  // extends for its own messages. A missing key counts as an empty list and succeeds.
  template <class Fn>
  bool List(const Json& doc, const char* key, Fn each) {
    if (!doc.contains(key)) return true;
    const Json& list = doc[key];
    if (!list.is_array()) return Fail(std::string("/") + key, "expected a list");
    // The size is compared before the loop, so an oversized list costs no parsing of its entries.
    for (const ListLimit& limit : kListLimits)
      if (std::string_view(limit.key) == key && list.size() > limit.most)
        return Fail(std::string("/") + key,
                    std::to_string(list.size()) + " entries; a level holds at most " + std::to_string(limit.most));
    for (size_t i = 0; i < list.size(); ++i)
      if (!each(list[i], "/" + std::string(key) + "/" + std::to_string(i))) return false;
    return true;
  }

  // Builds the road in a local and appends it only when every check has passed.
  bool Road(const Json& j, const std::string& at, std::vector<RoadDef>& out) {
    static constexpr std::string_view kKeys[] = {"points", "width", "kerbs", "lines", "oneway"};
    if (!j.is_object()) return Fail(at, "expected {\"points\": [[x, z], ...], \"width\": metres}");
    if (!KnownKeys(j, at, kKeys)) return false;
    RoadDef road;
    if (!j.contains("points") || !j["points"].is_array() || j["points"].size() < 2)
      return Fail(at + "/points", "expected a list of at least two points");
    // Added up before the points are read, so the limit holds for the level as a whole: after
    // roads of 600 and 300 points, one of 101 is refused.
    roadPoints_ += j["points"].size();
    if (roadPoints_ > kMostRoadPoints)
      return Fail(at + "/points", "more than " + std::to_string(kMostRoadPoints) + " road points in the level");
    for (size_t i = 0; i < j["points"].size(); ++i) {
      road.points.emplace_back();
      if (!ReadPoint(j["points"][i], at + "/points/" + std::to_string(i), road.points.back())) return false;
      // Each pair of neighbouring points becomes a straight piece with a direction of its own,
      // which two equal points could not give. Half a metre is the shortest piece allowed.
      if (i > 0 && glm::length(road.points[i] - road.points[i - 1]) < 0.5f)
        return Fail(at + "/points/" + std::to_string(i), "repeats the point before it");
    }
    if (!Number(j, at, "width", road.width, 3.0f, 40.0f, false) || !Flag(j, at, "kerbs", road.kerbs) ||
        !Flag(j, at, "lines", road.lines) || !Flag(j, at, "oneway", road.oneWay))
      return false;
    // Tested on the values after reading, so a default left standing by a missing key counts just
    // like one written in the file.
    if (road.lines && road.oneWay) return Fail(at + "/oneway", "a one-way road has no centre line");
    out.push_back(std::move(road));
    return true;
  }

  // A missing flag keeps the default already in `out`; numbers such as 0 or 1 are not taken for
  // booleans.
  bool Flag(const Json& j, const std::string& at, const char* key, bool& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) return Fail(at + "/" + key, "expected true or false");
    out = j[key].get<bool>();
    return true;
  }

  // `at` is the middle of the deck's top face, since the level builder sets the slab half its
  // thickness lower, and `size` runs along x and then z.
  bool Deck(const Json& j, const std::string& at, std::vector<DeckDef>& out) {
    static constexpr std::string_view kKeys[] = {"at", "size"};
    if (!j.is_object()) return Fail(at, "expected {\"at\": [x, y, z], \"size\": [width, depth]}");
    if (!KnownKeys(j, at, kKeys)) return false;
    DeckDef deck;
    if (!Point(j, at, "at", deck.at)) return false;
    const Json* size = j.contains("size") ? &j["size"] : nullptr;
    // The order of the tests matters: the pointer, the array and its length are checked before the
    // elements are touched, and their type before their value.
    const bool ok = size && size->is_array() && size->size() == 2 && (*size)[0].is_number() && (*size)[1].is_number() &&
                    (*size)[0].get<double>() >= 2 && (*size)[0].get<double>() <= 500 && (*size)[1].get<double>() >= 2 &&
                    (*size)[1].get<double>() <= 500;
    if (!ok) return Fail(at + "/size", "expected [width, depth], each from 2 to 500 metres");
    deck.size = {(*size)[0].get<float>(), (*size)[1].get<float>()};
    out.push_back(deck);
    return true;
  }

  bool Wall(const Json& j, const std::string& at, std::vector<WallDef>& out) {
    static constexpr std::string_view kKeys[] = {"from", "to", "height"};
    if (!j.is_object()) return Fail(at, "expected {\"from\": [x, z], \"to\": [x, z], \"height\": metres}");
    if (!KnownKeys(j, at, kKeys)) return false;
    WallDef wall;
    if (!Point(j, at, "from", wall.from) || !Point(j, at, "to", wall.to) ||
        !Number(j, at, "height", wall.height, 0.2f, 20.0f, false))
      return false;
    // Measured in three dimensions. The level builder takes the wall's direction from its two
    // ends, so they must lie apart.
    if (glm::length(wall.to - wall.from) < 0.5f) return Fail(at, "a wall needs two different ends");
    out.push_back(wall);
    return true;
  }

  // Reads one scenery piece, bay or obstacle. The level builder dereferences the results of
  // FindScenery and FindObstacle without a test, so the refusal of unknown kinds here is what it
  // relies on.
  bool Piece(const Json& j, const std::string& at, Kind kind, std::vector<PieceDef>& out) {
    static constexpr std::string_view kKeys[] = {"kind", "model", "at", "heading", "phase"};
    static constexpr std::string_view kBayKeys[] = {"at", "heading"};
    if (!j.is_object()) return Fail(at, "expected {\"kind\": name, \"at\": [x, z], \"heading\": degrees}");
    PieceDef piece;
    // A bay has no kind in the file, and its shorter key list also refuses a model or a phase.
    if (kind == Kind::Bay) {
      if (!KnownKeys(j, at, kBayKeys)) return false;
      piece.kind = "bay";
    } else {
      if (!KnownKeys(j, at, kKeys) || !Text(j, at, "kind", piece.kind, true)) return false;
      const bool known =
          kind == Kind::Scenery ? FindScenery(piece.kind) != nullptr : FindObstacle(piece.kind) != nullptr;
      if (!known)
        return Fail(at + "/kind",
                    "no " + std::string(kind == Kind::Scenery ? "scenery" : "obstacle") + " kind named " + piece.kind);
      if (piece.kind == "car") {
        if (!Text(j, at, "model", piece.model, true)) return false;
        // The level builder looks up a parked car's body and wheels by this name with no check of
        // its own.
        if (!HasCarModel(piece.model)) return Fail(at + "/model", "no car model named " + piece.model);
      } else if (j.contains("model")) {
        return Fail(at + "/model", "only parked cars have a model");
      }
    }
    if (!Point(j, at, "at", piece.at) || !Angle(j, at, piece.heading)) return false;
    // Kept apart from the key list because scenery and obstacles share one list, in which phase is
    // a known key for all kinds.
    if (j.contains("phase") && piece.kind != "traffic_light")
      return Fail(at + "/phase", "only traffic lights have a phase");
    if (!Number(j, at, "phase", piece.phase, 0.0f, 600.0f, false)) return false;
    out.push_back(std::move(piece));
    return true;
  }

  // Shared by the checkpoints, the finish and the spawn and crossing places of the traffic, so a
  // change to the keys or the width range touches all four.
  bool Gate(const Json& j, const std::string& at, GateDef& gate) {
    static constexpr std::string_view kKeys[] = {"at", "heading", "width"};
    if (!j.is_object()) return Fail(at, "expected {\"at\": [x, z], \"heading\": degrees, \"width\": metres}");
    return KnownKeys(j, at, kKeys) && Point(j, at, "at", gate.at) && Angle(j, at, gate.heading) &&
           Number(j, at, "width", gate.width, 3.0f, 40.0f, false);
  }

  // The whole block is optional, and so is each key in it; the counts are tested for first because
  // Int treats a missing key as a fault.
  bool Traffic(const Json& doc, LevelDef& level) {
    if (!doc.contains("traffic")) return true;
    const Json& j = doc["traffic"];
    static constexpr std::string_view kKeys[] = {"cars", "walkers", "spawns", "crossings", "pullouts"};
    if (!j.is_object()) return Fail("/traffic", "expected {\"cars\": n, \"walkers\": n, \"spawns\": [...], ...}");
    TrafficDef& t = level.traffic;
    if (!KnownKeys(j, "/traffic", kKeys) || (j.contains("cars") && !Int(j, "/traffic", "cars", t.cars, 0, 60)) ||
        (j.contains("walkers") && !Int(j, "/traffic", "walkers", t.walkers, 0, 40)))
      return false;
    // Spawns and crossings lie outside kListLimits, as they sit inside the traffic object, so
    // their limit of 50 is set here.
    const auto places = [&](const char* key, std::vector<GateDef>& out) {
      if (!j.contains(key)) return true;
      const std::string where = std::string("/traffic/") + key;
      if (!j[key].is_array() || j[key].size() > 50) return Fail(where, "expected a list of at most 50 places");
      for (size_t i = 0; i < j[key].size(); ++i) {
        out.emplace_back();
        if (!Gate(j[key][i], where + "/" + std::to_string(i), out.back())) return false;
      }
      return true;
    };
    return places("spawns", t.spawns) && places("crossings", t.crossings) && PullOuts(j, level);
  }

  // Each in a bay of its own that no parked car or the finish already takes.
  bool PullOuts(const Json& j, LevelDef& level) {
    if (!j.contains("pullouts")) return true;
    static constexpr std::string_view kKeys[] = {"at", "after", "reverse"};
    const Json& list = j["pullouts"];
    if (!list.is_array() || list.size() > 50) return Fail("/traffic/pullouts", "expected a list of at most 50");
    TrafficDef& t = level.traffic;
    // Set even for an empty list, so that a level which asks for no pull-outs can be told from one
    // that doesn't mention them.
    t.pulloutsSet = true;
    // Distance is taken on the ground plane and height apart from it, so bays stacked on two decks
    // don't match each other.
    const auto near = [](Vec3 a, Vec3 b) {
      return glm::length(Vec2(a.x - b.x, a.z - b.z)) < kBaySnap && std::fabs(a.y - b.y) < 1.5f;
    };
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = "/traffic/pullouts/" + std::to_string(i);
      PullOutDef pull;
      if (!list[i].is_object()) return Fail(at, "expected {\"at\": [x, z], \"after\": seconds, \"reverse\": bool}");
      if (!KnownKeys(list[i], at, kKeys) || !Point(list[i], at, "at", pull.at) ||
          !Number(list[i], at, "after", pull.after, 0.0f, 600.0f, false) || !Flag(list[i], at, "reverse", pull.reverse))
        return false;
      const auto bay =
          std::find_if(level.bays.begin(), level.bays.end(), [&](const PieceDef& b) { return near(b.at, pull.at); });
      if (bay == level.bays.end()) return Fail(at + "/at", "no parking bay here");
      // Moved from the written point onto the bay's own, so the checks below and the stored
      // pull-out use the bay's exact position.
      pull.at = bay->at;
      for (const PieceDef& o : level.obstacles)
        if (near(o.at, bay->at)) return Fail(at + "/at", "an obstacle stands in this bay");
      if (near(level.finish.at, bay->at)) return Fail(at + "/at", "this is the finish bay");
      // Earlier pull-outs were moved onto their bays too, so two entries written at slightly
      // different points of one bay are still found to clash.
      for (const PullOutDef& other : t.pullouts)
        if (near(other.at, bay->at)) return Fail(at + "/at", "another pull-out has this bay");
      t.pullouts.push_back(pull);
    }
    return true;
  }

  bool Sign(const Json& j, const std::string& at, std::vector<SignDef>& out) {
    static constexpr std::string_view kKeys[] = {"tag", "at", "heading", "width", "side", "limit"};
    if (!j.is_object())
      return Fail(at, "expected {\"tag\": sign, \"at\": [x, z], \"heading\": degrees, \"width\": metres}");
    SignDef sign;
    if (!KnownKeys(j, at, kKeys) || !Text(j, at, "tag", sign.tag, true)) return false;
    // The level builder uses the board it finds for this tag without testing for null.
    if (!FindSignBoard(sign.tag)) return Fail(at + "/tag", "no sign board tagged " + sign.tag);
    // Text leaves this alone when the key is missing, so boards stand on the right unless told
    // otherwise.
    std::string side = "right";
    if (!Point(j, at, "at", sign.at) || !Angle(j, at, sign.heading) ||
        !Number(j, at, "width", sign.width, 3.0f, 40.0f, false) || !Text(j, at, "side", side, false))
      return false;
    if (side != "left" && side != "right") return Fail(at + "/side", "expected \"left\" or \"right\"");
    sign.leftSide = side == "left";
    if (sign.tag == "speedlimit") {
      float limit = 50.0f;
      if (!Number(j, at, "limit", limit, 5.0f, 130.0f, false)) return false;
      // The fraction is dropped: a limit of 52.5 is kept as 52.
      sign.limit = static_cast<int>(limit);
    } else if (j.contains("limit")) {
      return Fail(at + "/limit", "only speed-limit boards have a limit");
    }
    out.push_back(std::move(sign));
    return true;
  }

  bool Zone(const Json& j, const std::string& at, std::vector<ZoneDef>& out) {
    static constexpr std::string_view kKeys[] = {"turn", "at", "heading", "width", "length"};
    if (!j.is_object())
      return Fail(at, "expected {\"turn\": \"left\" or \"right\", \"at\": [x, z], \"heading\": degrees}");
    // Turn is required, as a zone without it could not be tagged with an indicator; the position
    // and size checks follow the same pattern as for a sign.
    ZoneDef zone;
    std::string turn;
    if (!KnownKeys(j, at, kKeys) || !Text(j, at, "turn", turn, true)) return false;
    if (turn != "left" && turn != "right") return Fail(at + "/turn", "expected \"left\" or \"right\"");
    zone.right = turn == "right";
    if (!Point(j, at, "at", zone.at) || !Angle(j, at, zone.heading) ||
        !Number(j, at, "width", zone.width, 3.0f, 40.0f, false) ||
        !Number(j, at, "length", zone.length, 4.0f, 80.0f, false))
      return false;
    out.push_back(zone);
    return true;
  }

  // Runs on across all roads of a document. It starts from zero for each level because ParseLevel
  // makes a new reader every time.
  size_t roadPoints_ = 0;
};

}  // namespace

// `label` is the name used in messages and is kept as the level's file. It touches nothing but its
// arguments, which lets LoadLevels call it from several threads, each with its own level and
// error.
bool ParseLevel(const std::string& text, const std::string& label, LevelDef& level, std::string& error) {
  Json doc;
  if (!ParseJson(text, doc, error)) {
    error = label + ": " + error;
    return false;
  }
  // Clears what the caller's level held before, since the reader appends to lists and leaves
  // missing optional fields alone. The file name is set after this, or it would be wiped.
  level = LevelDef{};
  level.file = label;
  LevelReader reader(label);
  if (!reader.Level(doc, level)) {
    error = reader.error();
    return false;
  }
  return true;
}

// A folder without .json files gives an empty list and counts as success. Chapters are checked one
// by one, and a chapter with no levels at all is not an error.
bool LoadLevels(const std::filesystem::path& dir, std::vector<LevelDef>& levels, std::string& error) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) {
    error = "cannot read the level folder " + dir.string() + ": " + ec.message();
    return false;
  }
  // Directory order is not specified, so sorting is what makes the reported error the same on
  // every machine.
  std::sort(files.begin(), files.end());
  // The files are read and parsed on a few threads at once (each file on its own is quick, there are many), and the
  // error is that of the first bad file in name order, as if they were read one after another.
  levels.assign(files.size(), LevelDef{});
  // One slot per file, in the same order as `files`; an empty text means that the file was good.
  std::vector<std::string> errors(files.size());
  std::atomic<size_t> next{0};
  const auto readFiles = [&] {
    // The atomic counter gives each index to exactly one thread, and that thread writes only the
    // two slots of that index. Both vectors have their full size beforehand, so nothing moves and
    // no lock is needed.
    for (size_t i = next++; i < files.size(); i = next++) {
      std::string text;
      if (!ReadTextFile(files[i], text, errors[i])) continue;
      ParseLevel(text, "levels/" + files[i].filename().string(), levels[i], errors[i]);
    }
  };
  // hardware_concurrency may return 0 when the count is unknown, which is taken as 1. The one
  // subtracted is the calling thread, which reads too: 16 hardware threads give 7 helpers, and 1
  // gives none.
  const size_t helpers = std::min<size_t>(std::max(std::thread::hardware_concurrency(), 1u), kMostReaders) - 1;
  {
    std::vector<std::jthread> threads;
    // Ten files start two helpers, as 4 and 8 are below 10 and 12 is not, so three threads read in
    // all. Up to four files are read without a helper.
    for (size_t t = 0; t < helpers && (t + 1) * kFilesPerReader < files.size(); ++t) threads.emplace_back(readFiles);
    readFiles();
  }
  // The jthreads have joined at the end of the block above, so the slots are complete and can be
  // read without a lock.
  for (const std::string& fileError : errors)
    if (!fileError.empty()) {
      error = fileError;
      levels.clear();
      return false;
    }
  // From here on the order no longer matches `files`, so messages take the name from the level
  // itself.
  std::sort(levels.begin(), levels.end(), [](const LevelDef& a, const LevelDef& b) {
    return a.chapter != b.chapter ? a.chapter < b.chapter : a.index < b.index;
  });
  std::map<int, const LevelDef*> previous;  // per chapter, the level before in index order
  for (const LevelDef& level : levels) {
    // A reference to the map's slot, which starts as null for a new chapter; the assignment at the
    // end of the loop writes through it. The pointers stay valid because the vector is not changed
    // any more.
    const LevelDef*& before = previous[level.chapter];
    const int next = before ? before->index + 1 : 0;
    const std::string chapter = "chapter " + std::to_string(level.chapter);
    // Tested before the gap, because a repeated number also differs from the expected one and
    // would be reported as a missing level. Sorting has put the two next to each other.
    if (before && level.index == before->index) {
      error = level.file + ": /index: " + chapter + " already has a level " + std::to_string(level.index) + " (" +
              before->file + ")";
      return false;
    }
    // If level 5 follows level 2, the expected number is 3 and the message says "3 to 4"; if level
    // 4 follows, it names 3 alone. A chapter that begins at 1 is reported as having no level 0.
    if (level.index != next) {
      // The gap is named, with the files on either side of it: the missing file is the one to look for.
      error = "levels: " + chapter + " has no level " + std::to_string(next) +
              (next + 1 < level.index ? " to " + std::to_string(level.index - 1) : "") + ": " +
              (before ? before->file + " is level " + std::to_string(before->index) + ", then " : "") + level.file +
              " is level " + std::to_string(level.index);
      return false;
    }
    before = &level;
  }
  return true;
}

// Returns false with `error` filled by LoadLevels when the load fails. The list is shared and
// const, so holders read it and don't change it.
bool CachedLevels(ContentCache& cache, const std::filesystem::path& dir,
                  std::shared_ptr<const std::vector<LevelDef>>& levels, std::string& error) {
  levels = cache.GetOrLoad<std::vector<LevelDef>>(
      dir.string(), [&dir](std::vector<LevelDef>& loaded, std::string& e) { return LoadLevels(dir, loaded, e); },
      error);
  return levels != nullptr;
}

// Uses the same key as CachedLevels, the path as text, so the folder must be spelled the same way
// in both calls to find the same list.
std::shared_ptr<const std::vector<LevelDef>> LoadedLevels(const ContentCache& cache, const std::filesystem::path& dir) {
  return cache.Find<std::vector<LevelDef>>(dir.string());
}

}  // namespace ds
