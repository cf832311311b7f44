/*
 * Shows the stored examiner setting on a label and flips it; the text is rebuilt from the store
 * after a toggle, not tracked separately.
 */
#include "game/examiner/examiner_switch.h"

#include "game/examiner/test_record.h"
#include "game/state/progress.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/widgets.h"

namespace ds {

DS_DEFINE_COMPONENT(ExaminerSwitch)
void ExaminerSwitch::Describe(ClassBuilder<ExaminerSwitch>& c) {
  c.Field("label", &ExaminerSwitch::label).Method("Toggle", &ExaminerSwitch::Toggle);
}

void ExaminerSwitch::OnEnable() {
  if (Text* t = label.get()) t->text = ExaminerOn(Prefs(*this)) ? "Driving examiner: ON" : "Driving examiner: OFF";
}

void ExaminerSwitch::Toggle() {
  PrefsStore& prefs = Prefs(*this);
  // The key stores "off", so an examiner that is on now writes 1.
  prefs.SetInt(keys::kExaminerOff, ExaminerOn(prefs) ? 1 : 0);
  OnEnable();
}

}  // namespace ds
