#include "game/guidance/traffic_boards_guidance.h"

#include "game/course/track_triggers.h"
#include "game/guidance/instructions_handle.h"
#include "platform/core/game_object.h"

namespace ds {

const SignBoard kSignBoards[29] = {
    {"parkinglane", &InstructionsHandle::parkingLane},
    {"steepahead", &InstructionsHandle::steepAhead},
    {"steepbelow", &InstructionsHandle::steepBelow},
    {"slow", &InstructionsHandle::slow},
    {"carwash", &InstructionsHandle::carWash},
    {"noparking", &InstructionsHandle::noParking},
    {"busstop", &InstructionsHandle::busStop},
    {"atwork", &InstructionsHandle::atWork},
    {"parkingzone", &InstructionsHandle::parkingZone},
    {"dangerzone", &InstructionsHandle::dangerZone},
    {"nophone", &InstructionsHandle::noPhone},
    {"nosmoking", &InstructionsHandle::noSmoking},
    {"speedlimit", &InstructionsHandle::speedLimit},
    {"trafficlight", &InstructionsHandle::trafficLight},
    {"hospital", &InstructionsHandle::hospital},
    {"uturn", &InstructionsHandle::uTurn},
    {"pedestrianwalk", &InstructionsHandle::pedestrianWalk},
    {"lanediscipline", &InstructionsHandle::laneDiscipline},
    {"nohorn", &InstructionsHandle::noHorn},
    {"noentry", &InstructionsHandle::noEntry},
    {"noovertake", &InstructionsHandle::noOverTaking},
    {"nouturn", &InstructionsHandle::noUturn},
    {"fourwayroad", &InstructionsHandle::fourWayRoad},
    {"nocycle", &InstructionsHandle::nocycle},
    {"petrolpump", &InstructionsHandle::petrolPump},
    {"rightleftroad", &InstructionsHandle::rightLeftTurn},
    {"straightrightroad", &InstructionsHandle::straightRightTurn},
    {"twowayroad", &InstructionsHandle::twoWayTraffic},
    {"stop", &InstructionsHandle::stop},
};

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
