#include "game/guidance/traffic_boards_guidance.h"

#include "game/course/track_triggers.h"
#include "game/guidance/instructions_handle.h"
#include "platform/core/game_object.h"

namespace ds {
namespace {

constexpr std::string_view kRound = "prop/sign_round", kSquare = "prop/sign_square",
                           kTriangle = "prop/sign_triangle", kOctagon = "prop/sign_octagon";

}  // namespace

const SignBoard kSignBoards[29] = {
    {"parkinglane", &InstructionsHandle::parkingLane, kSquare},
    {"steepahead", &InstructionsHandle::steepAhead, kTriangle},
    {"steepbelow", &InstructionsHandle::steepBelow, kTriangle},
    {"slow", &InstructionsHandle::slow, kTriangle},
    {"carwash", &InstructionsHandle::carWash, kSquare},
    {"noparking", &InstructionsHandle::noParking, kRound},
    {"busstop", &InstructionsHandle::busStop, kSquare},
    {"atwork", &InstructionsHandle::atWork, kTriangle},
    {"parkingzone", &InstructionsHandle::parkingZone, kSquare},
    {"dangerzone", &InstructionsHandle::dangerZone, kTriangle},
    {"nophone", &InstructionsHandle::noPhone, kRound},
    {"nosmoking", &InstructionsHandle::noSmoking, kRound},
    {"speedlimit", &InstructionsHandle::speedLimit, kRound},
    {"trafficlight", &InstructionsHandle::trafficLight, kTriangle},
    {"hospital", &InstructionsHandle::hospital, kSquare},
    {"uturn", &InstructionsHandle::uTurn, kRound},
    {"pedestrianwalk", &InstructionsHandle::pedestrianWalk, kSquare},
    {"lanediscipline", &InstructionsHandle::laneDiscipline, kSquare},
    {"nohorn", &InstructionsHandle::noHorn, kRound},
    {"noentry", &InstructionsHandle::noEntry, kRound},
    {"noovertake", &InstructionsHandle::noOverTaking, kRound},
    {"nouturn", &InstructionsHandle::noUturn, kRound},
    {"fourwayroad", &InstructionsHandle::fourWayRoad, kTriangle},
    {"nocycle", &InstructionsHandle::nocycle, kRound},
    {"petrolpump", &InstructionsHandle::petrolPump, kSquare},
    {"rightleftroad", &InstructionsHandle::rightLeftTurn, kRound},
    {"straightrightroad", &InstructionsHandle::straightRightTurn, kRound},
    {"twowayroad", &InstructionsHandle::twoWayTraffic, kTriangle},
    {"stop", &InstructionsHandle::stop, kOctagon},
};

const SignBoard* FindSignBoard(std::string_view tag) {
  for (const SignBoard& board : kSignBoards)
    if (board.tag == tag) return &board;
  return nullptr;
}

DS_DEFINE_COMPONENT(TrafficBoardsGuidance)
void TrafficBoardsGuidance::Describe(ClassBuilder<TrafficBoardsGuidance>&) {}

void TrafficBoardsGuidance::OnTriggerEnter(GameObject& other) {
  if (!IsPlayer(other)) return;
  InstructionsHandle* guidance = InstructionsHandle::instance.get();
  if (!guidance) return;
  // Every row is tested, without stopping at a match; a board has one tag, so at most one row applies.
  const std::string& tag = gameObject().tag();
  for (const SignBoard& row : kSignBoards) {
    if (tag != row.tag) continue;
    guidance->DisableAllInstructionPanels();
    (guidance->*row.panel).SetActive(true);
  }
}

}  // namespace ds
