// The level files and the generators that turn them into the course scene's level objects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "console_session.h"
#include "game/course/level_builder.h"
#include "game/course/level_file.h"
#include "game/state/progress.h"

namespace ds::test {
namespace {

using Json = nlohmann::json;

// Follows a level from JSON text to LevelDef to scene nodes: ParseLevel reads one document,
// LoadLevels a folder of them, and BuildLevelNode and BuildLevelGeometry turn a parsed level into
// JSON objects. Most cases take the small valid level below, change one thing and expect a given
// message or a successful load, so an edit to it can shift many expectations. The folder tests
// write to temporary directories named after the process id and clear them before and after use.
// One test starts whole games on such a folder to see which level files they drive.
const char* kGoodLevel = R"({
  "chapter": 1, "index": 0, "name": "Test", "instruction": "Drive ahead.", "area": "city",
  "start": {"at": [0, 0], "heading": 0},
  "roads": [{"points": [[0, 10], [0, -60], [40, -60]], "width": 10, "kerbs": true, "lines": true}],
  "obstacles": [{"kind": "cone", "at": [3, -20]}, {"kind": "car", "model": "sedan", "at": [-3, -40]}],
  "checkpoints": [{"at": [0, -30], "heading": 0, "width": 10}],
  "finish": {"at": [30, -60], "heading": -90, "width": 10},
  "route": [[0, 0], [0, -60], [30, -60]]
})";

// Parses anew on each call, so a case can alter its own copy without affecting the next.
Json Good() { return Json::parse(kGoodLevel); }

TEST(LevelFiles, EveryChapterHasItsLevelsAndEachIsADrivableCourse) {
  std::vector<LevelDef> levels;
  std::string error;
  ASSERT_TRUE(LoadLevels(std::filesystem::path(DS_CONTENT_DIR) / "levels", levels, error)) << error;
  // Indexed by chapter number, so slot 0 stays unused; the parser accepts chapters 1 to 3 only,
  // which keeps the index in range.
  int counts[4] = {0, 0, 0, 0};
  for (const LevelDef& level : levels) {
    SCOPED_TRACE(level.file);
    // The old count is the number of this chapter's levels already seen, so the third one must
    // have index 2. A gap, a repeat or a wrong order within a chapter fails here.
    EXPECT_EQ(level.index, counts[level.chapter]++) << "sorted by chapter and index";
    EXPECT_FALSE(level.name.empty());
    // The start page text is required in chapters one and two only, so a chapter three level may
    // leave it out.
    if (level.chapter != 3) {
      EXPECT_FALSE(level.instruction.empty());
    }
    EXPECT_GE(level.obstacles.size(), 2u);
    EXPECT_GE(level.checkpoints.size(), 1u);
    EXPECT_GE(level.route.size(), 2u);
    const Json node = BuildLevelNode(level, "levels");
    EXPECT_EQ(node["active"], false) << "hidden levels cost nothing until shown";
    EXPECT_EQ(node["name"], "Level" + std::to_string(level.index));
  }
  // By now each counter holds its chapter's total. Adding or removing a level file means changing
  // these numbers too.
  EXPECT_EQ(counts[1], 25);
  EXPECT_EQ(counts[2], 15);
  EXPECT_EQ(counts[3], 20);
}

TEST(LevelFiles, ALevelBecomesGroundTrackObstaclesGatesAndAFinishTrigger) {
  LevelDef level;
  std::string error;
  ASSERT_TRUE(ParseLevel(Good().dump(), "levels/test.json", level, error)) << error;
  const Json node = BuildLevelNode(level, "levels");
  const Json geometry = BuildLevelGeometry(level);
  // Returns a reference into node. On a miss it records the failure and returns a static null
  // value, since a reference to a local one would dangle.
  auto child = [&](const char* name) -> const Json& {
    for (const Json& c : node["children"])
      if (c["name"] == name) return c;
    ADD_FAILURE() << "no child " << name;
    static const Json none;
    return none;
  };
  auto types = [](const Json& n) {
    std::vector<std::string> t;
    for (const Json& c : n["components"]) t.push_back(c["type"]);
    return t;
  };
  // rfind with position 0 matches at the start of the name only, so this is a prefix test. The
  // result points into geometry, which must stay alive and unchanged while the pointers are used.
  auto named = [&](const char* prefix) {
    std::vector<const Json*> out;
    for (const Json& c : geometry)
      if (c["name"].get<std::string>().rfind(prefix, 0) == 0) out.push_back(&c);
    return out;
  };
  // Two segments, one corner square, kerbs both sides of each, a centre line each.
  EXPECT_EQ(named("Road").size(), 2u + 1u + 4u + 2u);
  EXPECT_EQ(named("Ground").size(), 1u);
  const std::vector<const Json*> cones = named("cone"), cars = named("car");
  ASSERT_EQ(cones.size(), 1u);
  ASSERT_EQ(cars.size(), 1u);
  // Comparing whole vectors also fixes the order of the components, not just which ones are there.
  EXPECT_EQ(types(*cones[0]), (std::vector<std::string>{"MeshRenderer", "BoxCollider", "HurdlesDetection"}));
  EXPECT_EQ((*cars[0])["children"].size(), 4u) << "a parked car has its four wheels";
  const Json& gates = child("Checkpoints");
  EXPECT_EQ(types(gates), std::vector<std::string>{"CheckPointManager"});
  // The manager lists its gates by child name; the single checkpoint of the good level becomes
  // CP0.
  EXPECT_EQ(gates["components"][0]["checkPoints"], Json::array({"CP0"}));
  EXPECT_EQ(types(gates["children"][0]),
            (std::vector<std::string>{"MeshRenderer", "BoxCollider", "CheckPoints", "ThemedMaterials"}));
  // Index 1 is the BoxCollider in the component order checked just above, so a change of that
  // order has to be followed here.
  EXPECT_EQ(gates["children"][0]["components"][1]["isTrigger"], true);
  const Json& finish = child("Finish");
  EXPECT_EQ(types(finish), (std::vector<std::string>{"BoxCollider", "FinishGame"}));
  EXPECT_EQ(finish["components"][0]["isTrigger"], true);
  const Json start = StartPlacement(level);
  EXPECT_EQ(start["rotation"], Json::array({0.0, 0.0, 0.0}));
  EXPECT_GT(start["position"][1].get<float>(), 0.0f) << "the car settles from just above the road";
}

TEST(LevelFiles, BadContentIsRefusedWithTheFileThePlaceAndWhatWasExpected) {
  struct Case {
    const char* pointer;  // JSON pointer to change ("" replaces the document)
    Json value;
    // Only a part of the message, searched for with find, so a row may stop before the full
    // wording ends.
    const char* expected;
  };
  const Case cases[] = {
      {"/chapter", 4, "/chapter: expected an integer from 1 to 3"},
      {"/index", -1, "/index: expected an integer from 0 to 99"},
      {"/name", "", "/name: expected a text"},
      {"/area", "moon", "/area: expected \"city\", \"carpark\" or \"ground\""},
      {"/instruction", "", "/instruction: chapters one and two need the start page text"},
      {"/start/at", Json::array({1}), "/start/at: expected [x, z] or [x, y, z]"},
      {"/start/heading", "north", "/start/heading: expected a number"},
      {"/roads/0/points", Json::array({Json::array({0, 0})}), "/roads/0/points: expected a list of at least two"},
      {"/roads/0/points/1", Json::array({0, 10.2}), "/roads/0/points/1: repeats the point before it"},
      {"/roads/0/width", 0.5, "/roads/0/width: expected a number from 3 to 40"},
      {"/roads/0/kerbs", "yes", "/roads/0/kerbs: expected true or false"},
      {"/obstacles/0/kind", "tiger", "/obstacles/0/kind: no obstacle kind named tiger"},
      {"/obstacles/0/model", "sedan", "/obstacles/0/model: only parked cars have a model"},
      {"/obstacles/1/model", "tractor", "/obstacles/1/model: no car model named tractor"},
      {"/obstacles/1/at", Json::array({1e9, 0}), "/obstacles/1/at: expected [x, z] or [x, y, z]"},
      {"/checkpoints/0/width", "wide", "/checkpoints/0/width: expected a number"},
      {"/finish", Json::array(), "/finish: expected {\"at\""},
      {"/speed", 3, "/speed: unknown key"},
      {"/signs", 3, "/signs: expected a list"},
      {"/checkpoints", Json::array(), "/checkpoints: every level needs a checkpoint"},
      {"/route", Json::array(), "/route: every level needs a route of at least two points"},
      {"/route", Json::array({Json::array({0, 0}), Json::array({0, -60})}),
       "/route: the route never crosses the finish"},
      {"/route/2", Json::array({30, 3.3, -60}), "/route: the route never crosses the finish"},  // a floor above it
      {"/traffic/cars", 61, "/traffic/cars: expected an integer from 0 to 60"},
      {"/traffic/buses", 2, "/traffic/buses: unknown key"},
      {"/traffic/crossings", Json::array({{{"at", Json::array({0})}}}), "/traffic/crossings/0/at: expected [x, z]"},
      {"/traffic/pullouts", Json::array({{{"at", Json::array({0, -40})}}}),
       "/traffic/pullouts/0/at: no parking bay here"},
      {"/traffic/pullouts", Json::array({{{"at", Json::array({0, -40})}, {"after", -1}}}),
       "/traffic/pullouts/0/after: expected a number from 0 to 600"},
      {"/traffic/pullouts", Json::array({{{"at", Json::array({0, -40})}, {"reverse", 1}}}),
       "/traffic/pullouts/0/reverse: expected true or false"},
      {"", Json::array(), "/: expected a level object"},
  };
  for (const Case& c : cases) {
    Json doc = Good();
    // The pointer form creates whatever is missing on its way: /speed adds a new key, and
    // /traffic/cars first adds a traffic object, which the good level does not have.
    if (*c.pointer == 0) doc = c.value;
    else doc[Json::json_pointer(c.pointer)] = c.value;
    LevelDef level;
    std::string error;
    EXPECT_FALSE(ParseLevel(doc.dump(), "levels/bad.json", level, error)) << c.pointer;
    // Finding the prefix at position 0 means the message opens with the file name exactly as it
    // was passed in.
    EXPECT_EQ(error.rfind("levels/bad.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.pointer << " -> " << error;
  }
  // Removing a key cannot be written as a pointer and a new value, so this case stands outside the
  // table.
  Json noFinish = Good();
  noFinish.erase("finish");
  LevelDef level;
  std::string error;
  EXPECT_FALSE(ParseLevel(noFinish.dump(), "levels/bad.json", level, error));
  EXPECT_NE(error.find("/finish: every level needs a finish line"), std::string::npos) << error;
  EXPECT_FALSE(ParseLevel("{ not json", "levels/bad.json", level, error));
  EXPECT_EQ(error, "levels/bad.json: not valid JSON");
  const std::string deep =
      "{\"chapter\": 1,\n\"roads\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  EXPECT_FALSE(ParseLevel(deep, "levels/bad.json", level, error));
  EXPECT_EQ(error, "levels/bad.json: nested deeper than 64 levels at line 2");
}

// A level past the limits is refused before its entries are read, so even a huge one costs moments, not minutes.
TEST(LevelFiles, ALevelOverItsLimitsIsRefusedQuicklyWithTheListAndTheLimit) {
  struct Case {
    const char* key;
    size_t count;
    Json entry;
    const char* expected;
  };
  // The JSON library makes an object of a braced list whose elements are all pairs starting with a
  // string, and an array otherwise. So the outer braces give an object and {3, -20} gives a
  // coordinate array.
  const Json cone = {{"kind", "cone"}, {"at", {3, -20}}};
  const Json point = Json::array({0, -10});
  const Json gate = {{"at", {0, -30}}, {"heading", 0}, {"width", 10}};
  const Json sign = {{"tag", "stop"}, {"at", {0, -20}}, {"heading", 0}};
  // Most rows are one entry over their limit, 2001 or 101, to pin the boundary; the 100,000
  // obstacles stand for the huge file.
  const Case cases[] = {
      {"obstacles", 100'000, cone, "/obstacles: 100000 entries; a level holds at most 2000"},
      {"scenery", 2001, {{"kind", "tree"}, {"at", {20, -20}}}, "/scenery: 2001 entries; a level holds at most 2000"},
      {"route", 2001, point, "/route: 2001 entries; a level holds at most 2000"},
      {"checkpoints", 101, gate, "/checkpoints: 101 entries; a level holds at most 100"},
      {"signs", 101, sign, "/signs: 101 entries; a level holds at most 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Json doc = Good();
    doc[c.key] = Json::array();
    for (size_t i = 0; i < c.count; ++i) doc[c.key].push_back(c.entry);
    LevelDef level;
    std::string error;
    EXPECT_FALSE(ParseLevel(doc.dump(), "levels/big.json", level, error));
    EXPECT_EQ(error, std::string("levels/big.json: ") + c.expected);
  }
  // Road points count over all roads of the level.
  Json doc = Good();
  Json road = {{"points", Json::array()}};
  // Three roads of 400 points reach 400, 800 and then 1200, so the total passes 1000 in the third
  // road, roads/2, though no single road is too long. Points one unit apart avoid the refusal of
  // repeated points.
  for (int i = 0; i < 400; ++i) road["points"].push_back({i, 0});
  doc["roads"] = Json::array({road, road, road});
  LevelDef level;
  std::string error;
  EXPECT_FALSE(ParseLevel(doc.dump(), "levels/big.json", level, error));
  EXPECT_EQ(error, "levels/big.json: /roads/2/points: more than 1000 road points in the level");
  // At the limits the level loads.
  doc = Good();
  doc["obstacles"] = Json::array();
  // Exactly 2000 obstacles must pass. The document was rebuilt first, since the three long roads
  // would otherwise still cause a refusal.
  for (int i = 0; i < 2000; ++i) doc["obstacles"].push_back(cone);
  EXPECT_TRUE(ParseLevel(doc.dump(), "levels/big.json", level, error)) << error;
}

TEST(LevelFiles, ChaptersMustNumberTheirLevelsWithoutGapsOrRepeats) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ds-levels-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto write = [&](const char* file, int index) {
    Json doc = Good();
    doc["index"] = index;
    // The temporary stream truncates an old file of that name and closes at the end of the
    // statement, so the text is complete on disk before LoadLevels reads it.
    std::ofstream(dir / file) << doc.dump();
  };
  write("a.json", 0);
  write("b.json", 2);
  std::vector<LevelDef> levels;
  std::string error;
  EXPECT_FALSE(LoadLevels(dir, levels, error));
  EXPECT_EQ(error, "levels: chapter 1 has no level 1: levels/a.json is level 0, then levels/b.json is level 2");
  // Both files now claim level 0. The expected text stops at the folder name, so the test does not
  // depend on which of the two files is named.
  write("b.json", 0);
  EXPECT_FALSE(LoadLevels(dir, levels, error));
  EXPECT_NE(error.find("chapter 1 already has a level 0 (levels/"), std::string::npos) << error;
  write("b.json", 1);
  EXPECT_TRUE(LoadLevels(dir, levels, error)) << error;
  // With levels 3 and 4 the gap lies before the first file, so the message gives the range 0 to 2
  // and has no earlier neighbour to name.
  write("a.json", 3);
  write("b.json", 4);
  EXPECT_FALSE(LoadLevels(dir, levels, error));
  EXPECT_EQ(error, "levels: chapter 1 has no level 0 to 2: levels/a.json is level 3") << "a gap at the start";
  // A folder that is not there has to be an error, not a successful load of no levels.
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(LoadLevels(dir, levels, error));
  EXPECT_NE(error.find("cannot read the level folder"), std::string::npos) << error;
}

// A folder of many files is read on several threads at once, yet loads as if read one by one: every level in order,
// and of two bad files the error of the first by name.
TEST(LevelFiles, ManyFilesLoadInOrderAndTheFirstBadFileNamesTheError) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ds-many-levels-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  constexpr int kFiles = 40;
  for (int i = 0; i < kFiles; ++i) {
    Json doc = Good();
    // Reverses the numbering: file l00 holds level 39 and l39 holds level 0, so levels left in
    // file order would fail the checks below.
    doc["index"] = kFiles - 1 - i;  // file order is not level order
    doc["name"] = "Course " + std::to_string(kFiles - 1 - i);
    // The zero padding makes order by name equal order by number; without it l10 would sort before
    // l2.
    std::ofstream(dir / ("l" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".json")) << doc.dump();
  }
  std::vector<LevelDef> levels;
  std::string error;
  ASSERT_TRUE(LoadLevels(dir, levels, error)) << error;
  ASSERT_EQ(levels.size(), static_cast<size_t>(kFiles));
  for (int i = 0; i < kFiles; ++i) {
    EXPECT_EQ(levels[i].index, i);
    EXPECT_EQ(levels[i].name, "Course " + std::to_string(i));
  }
  // The later file is spoiled first and the two faults differ in kind, so naming l17 can come only
  // from the order of the names.
  std::ofstream(dir / "l31.json") << "{\"chapter\": 9}";
  std::ofstream(dir / "l17.json") << "{not json";
  EXPECT_FALSE(LoadLevels(dir, levels, error));
  EXPECT_EQ(error, "levels/l17.json: not valid JSON");
  // Deleting l17 also leaves a gap at level 22, since 39 - 17 = 22. The message still names l31,
  // so a bad file is reported ahead of the numbering.
  std::filesystem::remove(dir / "l17.json");
  EXPECT_FALSE(LoadLevels(dir, levels, error));
  EXPECT_EQ(error, "levels/l31.json: /chapter: expected an integer from 1 to 3");
  std::filesystem::remove_all(dir);
}

// The level files are read once per game, not once per process: a game started after a file changed drives the
// changed course, and no game (or test) inherits another's levels.
TEST(LevelFiles, EachGameDrivesTheLevelFilesAsTheyAreWhenItStarts) {
  const std::filesystem::path content =
      std::filesystem::temp_directory_path() / ("ds-level-content-" + std::to_string(::getpid()));
  std::filesystem::remove_all(content);
  std::filesystem::create_directories(content / "levels");
  // Links everything except levels from the real content, so the game finds its other data while
  // the test writes only to a levels folder of its own.
  for (const auto& entry : std::filesystem::directory_iterator(DS_CONTENT_DIR))
    if (entry.path().filename() != "levels")
      std::filesystem::create_directory_symlink(entry.path(), content / entry.path().filename());
  // Each round rewrites the same file and starts its own game, which ends with the loop body.
  // Levels kept from the first round would leave the second car at x 0 instead of 6.
  for (const float x : {0.0f, 6.0f}) {
    Json level = Good();
    // Chapter 3 and the good level's index 0 match the modeNo and levelNo set below, which pick
    // this file's level.
    level["chapter"] = 3;
    level["start"]["at"] = {x, 0};
    std::ofstream(content / "levels" / "yard.json") << level.dump();
    ConsoleSession game;
    ASSERT_TRUE(game.OpenGame(content));
    game.Frames(1);
    // Both fields must be set before the course scene loads, because the course takes its chapter
    // and level from them.
    SharedMenuFields(game.world()).modeNo = 3;
    SharedMenuFields(game.world()).levelNo = 0;
    game.LoadScene(2);
    const Json car = game.Obj(game.Get("GameManager.vehicleBody").get<std::string>());
    EXPECT_NEAR(car["position"][0].get<float>(), x, 0.01f) << "the car stands at the start the file has now";
  }
  // remove_all deletes symbolic links without following them, so the real content folders stay
  // untouched.
  std::filesystem::remove_all(content);
}

TEST(LevelFiles, CarParkPullOutsTakeABayOfTheirOwn) {
  Json doc = Good();
  // The first bay lies under the good level's parked car at -3, -40, and the second at 6, -30 is
  // free. The refusals below rely on this difference.
  doc["bays"] = Json::array({{{"at", Json::array({-3, -40})}, {"heading", 90}}, {{"at", Json::array({6, -30})}}});
  const auto parse = [&](const Json& pullouts, std::string& error) {
    // Replaces the whole traffic object in the shared document, so no call inherits the pull-outs
    // of the one before.
    doc["traffic"] = {{"pullouts", pullouts}};
    LevelDef level;
    const bool ok = ParseLevel(doc.dump(), "levels/bays.json", level, error);
    return std::make_pair(ok, level);
  };
  std::string error;
  const auto [ok, level] =
      parse(Json::array({{{"at", Json::array({6.4, -30.3})}, {"after", 5}, {"reverse", true}}}), error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(level.traffic.pullouts.size(), 1u);
  // The request at 6.4, -30.3 is moved to the bay it falls in, at 6, -30. Height is 0, as the bay
  // gives only x and z.
  EXPECT_EQ(level.traffic.pullouts[0].at, Vec3(6.0f, 0.0f, -30.0f)) << "in the bay's middle";
  EXPECT_EQ(level.traffic.pullouts[0].after, 5.0f);
  EXPECT_TRUE(level.traffic.pullouts[0].reverse);
  EXPECT_TRUE(level.traffic.pulloutsSet);
  // In the second row the points -30 and -30.5 differ but fall in the same bay, so bays are
  // compared, not coordinates.
  const struct {
    Json pullouts;
    const char* expected;
  } bad[] = {
      {Json::array({{{"at", Json::array({-3, -40})}}}), "/traffic/pullouts/0/at: an obstacle stands in this bay"},
      {Json::array({{{"at", Json::array({6, -30})}}, {{"at", Json::array({6, -30.5})}}}),
       "/traffic/pullouts/1/at: another pull-out has this bay"},
      {Json::array({{{"at", Json::array({6, -30})}, {"when", 3}}}), "/traffic/pullouts/0/when: unknown key"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(parse(c.pullouts, error).first) << c.expected;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace ds::test
