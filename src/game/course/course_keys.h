#pragma once
// The course's keyboard: Escape pauses and resumes, Enter takes the shown panel's main action. Keys press the
// same buttons a player would, under the same rules (a hidden, disabled or covered button does nothing).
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
