/*
 * Notes the game time at each enable and hides the object once `seconds` have passed: shown at
 * 10.0 with 6.0 set, it goes at the first update from 16.0 on.
 */
#include "game/guidance/panel_timeout.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace ds {

DS_DEFINE_COMPONENT(PanelTimeout)
void PanelTimeout::Describe(ClassBuilder<PanelTimeout>& c) { c.Field("seconds", &PanelTimeout::seconds); }

void PanelTimeout::OnEnable() { shownAt_ = world().time().time; }

void PanelTimeout::Update() {
  if (world().time().time - shownAt_ >= seconds) gameObject().SetActive(false);
}

}  // namespace ds
