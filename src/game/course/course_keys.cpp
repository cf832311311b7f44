/*
 * Turns the pause action into a press on a scene button. Update tries the pause button first and
 * goes on to the resume button only if that press is refused, so one key serves both and a single
 * key press never pauses and resumes at once.
 */
#include "game/course/course_keys.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace ds {

DS_DEFINE_COMPONENT(CourseKeys)
void CourseKeys::Describe(ClassBuilder<CourseKeys>& c) {
  c.Field("pauseButton", &CourseKeys::pauseButton).Field("resumeButton", &CourseKeys::resumeButton);
}

namespace {

// Presses the button on `object` if a player could press it now.
bool TryPress(World& world, GameObject* object) {
  Button* button = object ? object->GetComponent<Button>() : nullptr;
  std::string reason;
  return button && PressButton(world, CanvasSize{}, *button, reason);
}

}  // namespace

void CourseKeys::Update() {
  const Input& input = world().input();
  if (input.GetActionDown(Action::Pause) && !TryPress(world(), pauseButton.get()))
    TryPress(world(), resumeButton.get());
}

}  // namespace ds
