/*
 * Flips the ghost car preference and shows its state on a label. Toggle stores the new value
 * before Show reads it back, so the label follows the store and no second copy of the state is
 * kept.
 */
#include "game/replay/ghost_switch.h"

#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/widgets.h"

namespace ds {

DS_DEFINE_COMPONENT(GhostSwitch)
void GhostSwitch::Describe(ClassBuilder<GhostSwitch>& c) {
  c.Field("label", &GhostSwitch::label)
      .Field("onText", &GhostSwitch::onText)
      .Field("offText", &GhostSwitch::offText)
      .Method("Toggle", &GhostSwitch::Toggle);
}

bool GhostSwitch::IsOn(const PrefsStore& prefs) { return prefs.GetInt(keys::kGhostCar, 1) != 0; }

void GhostSwitch::Start() { Show(); }

void GhostSwitch::Toggle() {
  PrefsStore& prefs = Prefs(*this);
  prefs.SetInt(keys::kGhostCar, IsOn(prefs) ? 0 : 1);
  Show();
}

void GhostSwitch::Show() {
  // With no label set the text is skipped, and Toggle still changes the preference.
  if (Text* t = label.get()) t->text = IsOn(Prefs(*this)) ? onText : offText;
}

}  // namespace ds
