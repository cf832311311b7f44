/*
 * Stores a test's outcome so that it can only improve: a level's flag goes from 0 to 1 on a
 * failure and to 2 on a pass, and no path here lowers it. The readers work from the same flag, and
 * only 2 counts as passed.
 */
#include "game/examiner/test_record.h"

#include "game/state/progress.h"
#include "platform/prefs/prefs_store.h"

namespace ds {

void KeepBestVerdict(PrefsStore& prefs, int modeNo, int levelNo, bool passed, int minors) {
  const std::string verdictKey = keys::DrivingTest(modeNo, levelNo),
                    minorsKey = keys::DrivingTestMinors(modeNo, levelNo);
  const int kept = prefs.GetInt(verdictKey);
  const PrefsStore::Batch both(prefs);
  if (!passed) {
    if (kept == 0) prefs.SetInt(verdictKey, 1);
    return;
  }
  // The stored count matters only once a pass is kept: with 3 minors stored, a new pass with 3 or
  // 5 is dropped and one with 2 replaces it.
  if (kept == 2 && prefs.GetInt(minorsKey) <= minors) return;
  prefs.SetInt(verdictKey, 2);
  prefs.SetInt(minorsKey, minors);
}

bool TestPassed(const PrefsStore& prefs, int modeNo, int levelNo) {
  return prefs.GetInt(keys::DrivingTest(modeNo, levelNo)) == 2;
}

int TestsPassed(const PrefsStore& prefs) {
  int passed = 0;
  // Chapters count from 1 but levels from 0; a chapter number that FindChapter does not know adds
  // nothing.
  for (int mode = 1; mode <= 3; ++mode)
    if (const Chapter* chapter = FindChapter(mode))
      for (int level = 0; level < chapter->levelCount; ++level) passed += TestPassed(prefs, mode, level) ? 1 : 0;
  return passed;
}

bool ExaminerOn(const PrefsStore& prefs) { return prefs.GetInt(keys::kExaminerOff) != 1; }

}  // namespace ds
