#include "game/course/fail_reason.h"

#include "game/course/game_manager.h"
#include "platform/ui/widgets.h"

namespace ds {

DS_DEFINE_COMPONENT(FailReason)
void FailReason::Describe(ClassBuilder<FailReason>& c) {
  c.Field("label", &FailReason::label)
      .Field("timeUpText", &FailReason::timeUpText)
      .Field("tooManyHitsText", &FailReason::tooManyHitsText);
}

// Three hits end a course; any other failure comes from the clock (it ran out, or a hit came in its last seconds).
void FailReason::OnEnable() {
  const GameManager* gm = GameManager::instance.get();
  Text* t = label.get();
  if (!gm || !t) return;
  t->text = gm->collisionCount >= 3 ? tooManyHitsText : timeUpText;
}

}  // namespace ds
