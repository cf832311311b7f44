/*
 * Sets the menu's licence badges and the count of passed tests from the preference store each time
 * the component is enabled.
 */
#include "game/examiner/licence_badges.h"

#include "game/examiner/test_record.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/widgets.h"

namespace ds {

DS_DEFINE_COMPONENT(LicenceBadges)
void LicenceBadges::Describe(ClassBuilder<LicenceBadges>& c) {
  c.Field("chapters", &LicenceBadges::chapters).Field("countLabel", &LicenceBadges::countLabel);
}

void LicenceBadges::OnEnable() {
  const PrefsStore& prefs = Prefs(*this);
  int total = 0;
  for (int mode = 1; mode <= 3; ++mode) {
    const Chapter* chapter = FindChapter(mode);
    if (!chapter) continue;
    // Added before the container is looked up, so a chapter without one still counts towards the
    // total.
    total += chapter->levelCount;
    GameObject* container = mode <= static_cast<int>(chapters.size()) ? chapters[mode - 1].get() : nullptr;
    // Button names count from 1 but levels from 0: "Level1" shows the result of level 0. A missing
    // button or badge is skipped.
    for (int level = 0; container && level < chapter->levelCount; ++level)
      if (GameObject* button = container->FindChild("Level" + std::to_string(level + 1)))
        if (GameObject* badge = button->FindDescendant("Plate/Licence"))
          badge->SetActive(TestPassed(prefs, mode, level));
  }
  if (Text* label = countLabel.get())
    label->text = "Driving tests passed: " + std::to_string(TestsPassed(prefs)) + " of " + std::to_string(total);
}

}  // namespace ds
