#pragma once
// The driving test's card on the completed and failed panels: the verdict and the faults with where and when each
// happened, each with a button that plays the drive from just before it. Filled from the examiner whenever its
// panel shows; hidden when the examiner was off.
#include <vector>

#include "platform/core/component.h"

namespace ds {

class Text;

class TestSheet : public Component {
  DS_COMPONENT(TestSheet)
 public:
  ObjectRef card;
  Ref<Text> verdict;
  Ref<Text> more;               // "and 3 more faults"
  std::vector<ObjectRef> rows;  // each with a Sign image, a Text and a Watch button for its fault

  void OnEnable() override;
};

}  // namespace ds
