/*
 * Registers the examiner's component classes by their StaticClass, then the scene generator that
 * builds an Examiner node. A new component of this group needs its own line in the function below.
 */
#include "game/examiner/examiner.h"
#include "game/examiner/examiner_generator.h"
#include "game/examiner/examiner_switch.h"
#include "game/examiner/licence_badges.h"
#include "game/examiner/limit_readout.h"
#include "game/examiner/test_sheet.h"
#include "game/game_classes.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterExaminerClasses() {
  RegisterClass(Examiner::StaticClass());
  RegisterClass(TestSheet::StaticClass());
  RegisterClass(LicenceBadges::StaticClass());
  RegisterClass(ExaminerSwitch::StaticClass());
  RegisterClass(LimitReadout::StaticClass());
  RegisterExaminerGenerators();
}

}  // namespace ds
