#pragma once
// The course's pause key, whatever it is bound to (Escape always pauses and resumes): it presses the pause button, or
// the pause panel's resume button, under the rules a player's press follows (a hidden, disabled or covered button
// does nothing). A panel's main action is the UiNavigator's.
#include <string>

#include "platform/core/component.h"

namespace ds {

class CourseKeys : public Component {
  DS_COMPONENT(CourseKeys)
 public:
  ObjectRef pauseButton;
  ObjectRef resumeButton;

  void Update() override;
};

}  // namespace ds
