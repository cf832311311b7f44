#pragma once
// The course's pause and main-action keys, whatever they are bound to (Escape always pauses and resumes): they press
// the same buttons a player would, under the same rules (a hidden, disabled or covered button does nothing).
#include <string>

#include "platform/core/component.h"

namespace ds {

class CourseKeys : public Component {
  DS_COMPONENT(CourseKeys)
 public:
  ObjectRef pauseButton;
  ObjectRef resumeButton;
  std::string mainActionTag = "mainaction";  // the main button of each panel and start page carries it

  void Update() override;
};

}  // namespace ds
