/*
 * Steps the saved traffic density and shows it on a label; the label is filled from the stored
 * preference, so the store is the only state.
 */
#include "game/traffic/traffic_switch.h"

#include "game/state/progress.h"
#include "game/traffic/traffic_density.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/widgets.h"

namespace ds {

DS_DEFINE_COMPONENT(TrafficSwitch)
void TrafficSwitch::Describe(ClassBuilder<TrafficSwitch>& c) {
  c.Field("label", &TrafficSwitch::label).Method("Toggle", &TrafficSwitch::Toggle);
}

void TrafficSwitch::OnEnable() {
  // Indexed by the density's enum value, so the order here must follow the enum.
  static constexpr const char* kLabels[] = {"Traffic: OFF", "Traffic: LIGHT", "Traffic: NORMAL"};
  if (Text* t = label.get()) t->text = kLabels[static_cast<int>(ReadTrafficDensity(Prefs(*this)))];
}

void TrafficSwitch::Toggle() {
  PrefsStore& prefs = Prefs(*this);
  const TrafficDensity now = ReadTrafficDensity(prefs);
  const TrafficDensity next = now == TrafficDensity::Normal  ? TrafficDensity::Light
                              : now == TrafficDensity::Light ? TrafficDensity::Off
                                                             : TrafficDensity::Normal;
  prefs.SetString(keys::kTrafficDensity, DensityName(next));
  // Reads the value just written back, so the label shows what was stored.
  OnEnable();
}

}  // namespace ds
