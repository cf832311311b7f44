#pragma once
// The driving tests the player has taken, kept under keys of their own beside the course's ratings:
//   "DrivingTest" + chapter + "_" + level index: 2 when the level's test was passed, 1 when only failed;
//   "DrivingTestMinors" + chapter + "_" + level index: the minor faults of its best pass;
//   "ExaminerOff": 1 when the player turned the examiner off (missing: on).
#include <string>

namespace ds {

class PrefsStore;

namespace keys {
inline std::string DrivingTest(int modeNo, int levelNo) {
  return "DrivingTest" + std::to_string(modeNo) + "_" + std::to_string(levelNo);
}
inline std::string DrivingTestMinors(int modeNo, int levelNo) {
  return "DrivingTestMinors" + std::to_string(modeNo) + "_" + std::to_string(levelNo);
}
inline constexpr const char* kExaminerOff = "ExaminerOff";
}  // namespace keys

// Keeps the verdict of a test of level `levelNo` of chapter `modeNo` when it is the best yet: a pass beats a
// failure, and a pass with fewer minor faults beats one with more. A worse verdict changes nothing.
void KeepBestVerdict(PrefsStore& prefs, int modeNo, int levelNo, bool passed, int minors);
bool TestPassed(const PrefsStore& prefs, int modeNo, int levelNo);
// Passed tests over all chapters.
int TestsPassed(const PrefsStore& prefs);
bool ExaminerOn(const PrefsStore& prefs);

}  // namespace ds
