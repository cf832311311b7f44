#include "game/guidance/instructions.h"

#include "game/course/track_triggers.h"
#include "game/guidance/instructions_handle.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {

DS_DEFINE_COMPONENT(Instructions)
void Instructions::Describe(ClassBuilder<Instructions>& c) {
  c.Field("rightIndicatorOn", &Instructions::rightIndicatorOn).Field("leftIndicatorOn", &Instructions::leftIndicatorOn);
}

namespace {

// One kind of zone: its tag, the indicator state that satisfies it, its flag and its reminder panel.
struct Zone {
  std::string_view tag;
  int indicator;  // 1 right, 2 left
  bool Instructions::*seenOn;
  ObjectRef InstructionsHandle::*reminder;
};

// The right-zone steps run before the left-zone steps; a zone carries one of the two tags.
constexpr Zone kZones[] = {
    {"RightIndicator", 1, &Instructions::rightIndicatorOn, &InstructionsHandle::panel_OnRightIndicator},
    {"LeftIndicator", 2, &Instructions::leftIndicatorOn, &InstructionsHandle::panel_OnLeftIndicator},
};

// The player's indicators as the vehicle controller reports them now: 0 off, 1 right, 2 left, 3 all.
int IndicatorState(World& world) {
  const VehicleController* car = VehicleController::ActivePlayer(world);
  return car ? car->indicatorState() : 0;
}

void ShowReminder(const Zone& zone, bool show) {
  if (InstructionsHandle* guidance = InstructionsHandle::instance.get()) (guidance->*zone.reminder).SetActive(show);
}

void Entry(Instructions& self, const Zone& zone) {
  if (IndicatorState(self.world()) == zone.indicator) {
    self.*zone.seenOn = true;
  } else {
    ShowReminder(zone, true);
    self.*zone.seenOn = false;
  }
}

void Stay(Instructions& self, const Zone& zone) {
  if (IndicatorState(self.world()) == zone.indicator) {
    self.*zone.seenOn = true;
    ShowReminder(zone, false);
  } else if (!(self.*zone.seenOn)) {
    ShowReminder(zone, true);
  }
}

void Exit(Instructions& self, const Zone& zone) {
  // Unsatisfied until now, the reminder is up, even if the indicator went on in the step the car left: a spent zone
  // must not leave it behind.
  if (!(self.*zone.seenOn)) ShowReminder(zone, false);
  self.*zone.seenOn = false;
  // Spent: the zone reacts to nothing more until the course scene is loaded again.
  self.gameObject().SetActive(false);
}

template <void (*Step)(Instructions&, const Zone&)>
void React(Instructions& self, const GameObject& other) {
  if (!IsPlayer(other)) return;
  for (const Zone& zone : kZones)
    if (self.gameObject().tag() == zone.tag) Step(self, zone);
}

}  // namespace

void Instructions::Start() {
  rightIndicatorOn = false;
  leftIndicatorOn = false;
}

void Instructions::OnTriggerEnter(GameObject& other) { React<Entry>(*this, other); }
void Instructions::OnTriggerStay(GameObject& other) { React<Stay>(*this, other); }
void Instructions::OnTriggerExit(GameObject& other) { React<Exit>(*this, other); }

}  // namespace ds
