/*
 * Switches the course's guidance panels and runs the start pages of chapters one and two. Awake
 * picks the page for the chosen level; Start publishes the instance, subscribes to panel requests
 * and clears the panels. A request carries a field name, which ShowOnlyPanel resolves through the
 * reflection data that Describe builds. Closing the start pages is what sets the GameManager's
 * clocks going.
 */
#include "game/guidance/instructions_handle.h"

#include <string>

#include "game/course/course_events.h"
#include "game/course/game_manager.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ds {

Ref<InstructionsHandle> InstructionsHandle::instance;

DS_DEFINE_COMPONENT(InstructionsHandle)
void InstructionsHandle::Describe(ClassBuilder<InstructionsHandle>& c) {
  // The field names double as panel names: ShowOnlyPanel looks its argument up among them, so
  // renaming one breaks whoever asks for it, and a panel not listed cannot be shown by name. The
  // same goes for DisableStartInstructionPanel, whose name Start passes to Invoke as a string.
  c.Instance(&InstructionsHandle::instance)
      .Field("InstructionBoxParent", &InstructionsHandle::InstructionBoxParent)
      .Field("panel_OnRightIndicator", &InstructionsHandle::panel_OnRightIndicator)
      .Field("panel_OnLeftIndicator", &InstructionsHandle::panel_OnLeftIndicator)
      .Field("panel_DriveSafe", &InstructionsHandle::panel_DriveSafe)
      .Field("panel_OneChanceLeft", &InstructionsHandle::panel_OneChanceLeft)
      .Field("parkingLane", &InstructionsHandle::parkingLane)
      .Field("steepAhead", &InstructionsHandle::steepAhead)
      .Field("steepBelow", &InstructionsHandle::steepBelow)
      .Field("slow", &InstructionsHandle::slow)
      .Field("carWash", &InstructionsHandle::carWash)
      .Field("noParking", &InstructionsHandle::noParking)
      .Field("busStop", &InstructionsHandle::busStop)
      .Field("atWork", &InstructionsHandle::atWork)
      .Field("parkingZone", &InstructionsHandle::parkingZone)
      .Field("dangerZone", &InstructionsHandle::dangerZone)
      .Field("noPhone", &InstructionsHandle::noPhone)
      .Field("noSmoking", &InstructionsHandle::noSmoking)
      .Field("speedLimit", &InstructionsHandle::speedLimit)
      .Field("trafficLight", &InstructionsHandle::trafficLight)
      .Field("hospital", &InstructionsHandle::hospital)
      .Field("uTurn", &InstructionsHandle::uTurn)
      .Field("pedestrianWalk", &InstructionsHandle::pedestrianWalk)
      .Field("laneDiscipline", &InstructionsHandle::laneDiscipline)
      .Field("noHorn", &InstructionsHandle::noHorn)
      .Field("noEntry", &InstructionsHandle::noEntry)
      .Field("noOverTaking", &InstructionsHandle::noOverTaking)
      .Field("noUturn", &InstructionsHandle::noUturn)
      .Field("fourWayRoad", &InstructionsHandle::fourWayRoad)
      .Field("nocycle", &InstructionsHandle::nocycle)
      .Field("petrolPump", &InstructionsHandle::petrolPump)
      .Field("rightLeftTurn", &InstructionsHandle::rightLeftTurn)
      .Field("straightRightTurn", &InstructionsHandle::straightRightTurn)
      .Field("twoWayTraffic", &InstructionsHandle::twoWayTraffic)
      .Field("stop", &InstructionsHandle::stop)
      .Field("CityInstructionPanelParent", &InstructionsHandle::CityInstructionPanelParent)
      .Field("MultiStoryInstructionPanelParent", &InstructionsHandle::MultiStoryInstructionPanelParent)
      .Method("DisableAllInstructionPanels", &InstructionsHandle::DisableAllInstructionPanels)
      .Method("DisableStartInstructionPanel", &InstructionsHandle::DisableStartInstructionPanel);
}

namespace {

// The start-instruction parent of chapter `modeNo`; chapter three and anything else have none.
GameObject* StartPages(const InstructionsHandle& h, int modeNo) {
  if (modeNo == 1) return h.CityInstructionPanelParent.get();
  if (modeNo == 2) return h.MultiStoryInstructionPanelParent.get();
  return nullptr;
}

}  // namespace

void InstructionsHandle::Awake() {
  const MenuSharedFields& shared = SharedMenuFields(world());
  GameObject* pages = StartPages(*this, shared.modeNo);
  if (!pages) return;
  // Child index equals level index, so level 3 leaves only child 3 active. A level past the last
  // child hides every page, the case Start picks up.
  for (int i = 0; i < pages->childCount(); ++i) pages->GetChild(i)->SetActive(i == shared.levelNo);
}

void InstructionsHandle::Start() {
  instance = this;
  world().events().Subscribe<GuidanceRequested>(*this, [this](const GuidanceRequested& request) {
    // Only the handle that is the current instance answers; one that has been replaced ignores the
    // request, even if its subscription still stands.
    if (instance.get() == this) ShowOnlyPanel(request.panel);
  });
  DisableAllInstructionPanels();
  // A level of the chapter with no page of its own would leave the player stuck in the briefing: show no page and
  // drive at once. (A level beyond the chapter is not driven at all: the course goes back to the menu.)
  const MenuSharedFields& shared = SharedMenuFields(world());
  const Chapter* chapter = FindChapter(shared.modeNo);
  GameObject* pages = StartPages(*this, shared.modeNo);
  // Take 10 pages and 12 levels: levels 10 and 11 have no page and start at once, while level 12
  // fails the last test and is left alone. Chapters without start pages never get here, as `pages`
  // is null.
  if (pages && chapter && shared.levelNo >= pages->childCount() && shared.levelNo < chapter->levelCount) {
    LogError("guidance: chapter " + std::to_string(shared.modeNo) + " has no start page for level " +
             std::to_string(shared.levelNo) + "; the course starts at once");
    Invoke("DisableStartInstructionPanel", 0.0f);
  }
}

void InstructionsHandle::DisableAllInstructionPanels() {
  GameObject* box = InstructionBoxParent.get();
  if (!box) return;
  // Only direct children are switched, so a panel kept elsewhere in the scene would stay up. The
  // box itself stays active, since hiding it would keep a panel shown later out of sight.
  for (int i = 0; i < box->childCount(); ++i) box->GetChild(i)->SetActive(false);
}

void InstructionsHandle::ShowOnlyPanel(std::string_view panel) {
  const FieldInfo* field = StaticClass().FindField(panel);
  // The kind check guards the cast below, which would otherwise treat a field of another type as
  // an ObjectRef. Returning here, before anything is hidden, leaves the current panel up when the
  // name is wrong.
  if (!field || field->type->kind != TypeKind::Object) {
    LogError("guidance: no panel field " + std::string(panel));
    return;
  }
  // Hiding comes first because the requested panel is itself a child of the box; in the other
  // order it would be switched off again.
  DisableAllInstructionPanels();
  static_cast<ObjectRef*>(field->address(this))->SetActive(true);
}

void InstructionsHandle::DisableStartInstructionPanel() {
  // Hides the parent of the pages, so it works the same whether or not the level has a page of its
  // own.
  if (GameObject* pages = StartPages(*this, SharedMenuFields(world()).modeNo)) pages->SetActive(false);
  GameManager* gm = GameManager::instance.get();
  // Without a game manager the pages still close, but no clock is started.
  if (!gm) return;
  gm->timeStartedInGamePlay = true;
  gm->timerGoing = true;
  // The flags and the zeroed time are set before UpdateTimer, so that call already works on the
  // fresh start.
  gm->elapsedTime = 0.0f;
  gm->UpdateTimer();
}

}  // namespace ds
