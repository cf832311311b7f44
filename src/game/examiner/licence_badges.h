#pragma once
// The driving licence on the menu: a badge on each level button whose test was passed, and how many tests are
// passed in all. Read from the store whenever the menu shows it.
#include <vector>

#include "platform/core/component.h"

namespace ds {

class Text;

class LicenceBadges : public Component {
  DS_COMPONENT(LicenceBadges)
 public:
  std::vector<ObjectRef> chapters;  // the level button containers of chapters one to three ("Level<n>" children)
  Ref<Text> countLabel;             // "Driving tests passed: 12 of 60"

  void OnEnable() override;
};

}  // namespace ds
