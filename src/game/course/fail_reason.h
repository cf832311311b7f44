#pragma once
// On the failed panel: says why the course failed when the panel comes up (time ran out, or too many hits).
#include <string>

#include "platform/core/component.h"

namespace ds {

class Text;

class FailReason : public Component {
  DS_COMPONENT(FailReason)
 public:
  Ref<Text> label;
  std::string timeUpText = "Time is up!";
  std::string tooManyHitsText = "Too many hits!";

  void OnEnable() override;
};

}  // namespace ds
