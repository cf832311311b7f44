#pragma once
// The registry of the course's guidance panels (sign explanations, indicator reminders, hit warnings) and the
// start instructions of chapters one and two, whose closing starts the course's clocks.
#include <string_view>

#include "platform/core/component.h"

namespace ds {

class InstructionsHandle : public Component {
  DS_COMPONENT(InstructionsHandle)
 public:
  static Ref<InstructionsHandle> instance;

  ObjectRef InstructionBoxParent;  // the guidance panels are its direct children
  ObjectRef panel_OnRightIndicator;
  ObjectRef panel_OnLeftIndicator;
  ObjectRef panel_DriveSafe;
  ObjectRef panel_OneChanceLeft;
  ObjectRef parkingLane;
  ObjectRef steepAhead;
  ObjectRef steepBelow;
  ObjectRef slow;
  ObjectRef carWash;
  ObjectRef noParking;
  ObjectRef busStop;
  ObjectRef atWork;
  ObjectRef parkingZone;
  ObjectRef dangerZone;
  ObjectRef noPhone;
  ObjectRef noSmoking;
  ObjectRef speedLimit;
  ObjectRef trafficLight;
  ObjectRef hospital;
  ObjectRef uTurn;
  ObjectRef pedestrianWalk;
  ObjectRef laneDiscipline;
  ObjectRef noHorn;
  ObjectRef noEntry;
  ObjectRef noOverTaking;
  ObjectRef noUturn;
  ObjectRef fourWayRoad;
  ObjectRef nocycle;
  ObjectRef petrolPump;
  ObjectRef rightLeftTurn;
  ObjectRef straightRightTurn;
  ObjectRef twoWayTraffic;
  ObjectRef stop;
  ObjectRef CityInstructionPanelParent;        // child i: the start page of chapter one's level i
  ObjectRef MultiStoryInstructionPanelParent;  // child i: the start page of chapter two's level i

  // Shows only the chosen level's start page.
  void Awake() override;
  void Start() override;

  // Hides every guidance panel; the start instructions are not among them.
  void DisableAllInstructionPanels();
  // Hides every guidance panel and shows the one in the field named `panel` (a sign's explanation, a hit warning).
  void ShowOnlyPanel(std::string_view panel);
  // Closes the start instructions and starts the course's clocks.
  void DisableStartInstructionPanel();
};

}  // namespace ds
