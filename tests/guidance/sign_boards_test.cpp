// Sign boards: the board's tag alone picks the one explanation panel shown, for the player's car only.
#include "game/signs/sign_boards.h"
#include "course_session.h"
#include "game/course/game_manager.h"
#include "game/guidance/instructions_handle.h"
#include "game/guidance/traffic_boards_guidance.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_components.h"

namespace ds::test {
namespace {

constexpr const char* kBox = "/Canvas/InstructionBox/";

// Every board tag and the panel (a child of the instruction box) it must show, in the order they are tested.
struct Row {
  const char* tag;
  const char* panel;
};
constexpr Row kRows[] = {
    {"parkinglane", "ParkingLane"},
    {"steepahead", "SteepAhead"},
    {"steepbelow", "SteepBelow"},
    {"slow", "Slow"},
    {"carwash", "CarWash"},
    {"noparking", "NoParking"},
    {"busstop", "BusStop"},
    {"atwork", "AtWork"},
    {"parkingzone", "ParkingZone"},
    {"dangerzone", "DangerZone"},
    {"nophone", "NoPhone"},
    {"nosmoking", "NoSmoking"},
    {"speedlimit", "SpeedLimit"},
    {"trafficlight", "TrafficLight"},
    {"hospital", "Hospital"},
    {"uturn", "UTurn"},
    {"pedestrianwalk", "PedestrianWalk"},
    {"lanediscipline", "LaneDiscipline"},
    {"nohorn", "NoHorn"},
    {"noentry", "NoEntry"},
    {"noovertake", "NoOverTaking"},
    {"nouturn", "NoUturn"},
    {"fourwayroad", "FourWayRoad"},
    {"nocycle", "Nocycle"},
    {"petrolpump", "PetrolPump"},
    {"rightleftroad", "RightLeftTurn"},
    {"straightrightroad", "StraightRightTurn"},
    {"twowayroad", "TwoWayTraffic"},
    {"stop", "Stop"},
    // Tags outside the table change nothing.
    {"SpeedLimit", nullptr},
    {"stop ", nullptr},
    {"", nullptr},
    {"RightIndicator", nullptr},
};

class SignBoardsTest : public CourseTest {
 protected:
  GameObject& Car() { return GameManager::instance->vehicleBody->gameObject(); }

  // A board with `tag` standing in the course, entered by `who` the way the physics step reports it.
  void EnterBoard(const std::string& tag, GameObject& who) {
    GameObject& board = world().CreateObject("Board");
    board.SetTag(tag);
    board.AddComponent<TrafficBoardsGuidance>().OnTriggerEnter(who);
    world().Destroy(board);
  }

  void ShowDriveSafe() { InstructionsHandle::instance->panel_DriveSafe.SetActive(true); }

  // The instruction box's children that are shown, by name.
  std::vector<std::string> ShownPanels() {
    std::vector<std::string> shown;
    const GameObject* box = world().FindObject("/Canvas/InstructionBox");
    for (int i = 0; box && i < box->childCount(); ++i)
      if (box->GetChild(i)->activeInHierarchy()) shown.push_back(box->GetChild(i)->name());
    return shown;
  }
};

TEST_F(SignBoardsTest, EachTagShowsExactlyItsPanelAndNothingElse) {
  Ok("pref set Coins int 100");
  StartCourse(1, 0);
  CloseStartPage(1, 0);
  ASSERT_EQ(std::size(kSignBoards), 29u);
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string("tag \"") + row.tag + "\"");
    // A warning from an earlier hit is up: the board replaces it.
    Ok("call InstructionsHandle.DisableAllInstructionPanels");
    ShowDriveSafe();
    const double before = Get("GameManager.timeRemaining").get<double>();
    EnterBoard(row.tag, Car());
    Ok("frames 1");
    const std::vector<std::string> expected = {row.panel ? row.panel : "DriveSafe"};
    EXPECT_EQ(ShownPanels(), expected);
    EXPECT_EQ(Get("GameManager.collisionCount"), 0);
    EXPECT_EQ(PrefInt("Coins"), 100);
    EXPECT_LT(Get("GameManager.timeRemaining").get<double>(), before) << "the clocks run on";
    if (!row.panel) continue;

    const std::string panel = std::string(kBox) + row.panel;
    EXPECT_EQ(Obj(panel + "/Sign")["sprite"], std::string("sign_") + row.tag) << "the panel pictures its sign";
    EXPECT_FALSE(TextAt(panel + "/Title").empty());
    EXPECT_FALSE(TextAt(panel + "/Text").empty());
    Ok("press " + panel + "/Close");
    EXPECT_TRUE(ShownPanels().empty()) << "the close control hides the explanation";
    EnterBoard(row.tag, Car());
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{row.panel}) << "every entry reacts again";
  }
}

TEST_F(SignBoardsTest, OnlyThePlayersCarTriggersABoard) {
  StartCourse(3, 2);
  GameObject& stranger = world().CreateObject("Stranger");
  stranger.SetTag("Untagged");
  ShowDriveSafe();
  for (const Row& row : kRows) {
    if (!row.panel) continue;
    EnterBoard(row.tag, stranger);
  }
  Ok("frames 1");
  EXPECT_EQ(ShownPanels(), std::vector<std::string>{"DriveSafe"});
}

}  // namespace
}  // namespace ds::test
