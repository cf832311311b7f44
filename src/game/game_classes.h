/*
 * Gathers the per-folder registration functions behind one call that runs them in a fixed order,
 * state first and settings last. A new folder needs both a declaration and a call here, or its
 * classes stay unregistered.
 */
#pragma once
// Registers every class of the game with the reflection registry, folder by folder.
namespace ds {

void RegisterStateClasses();
void RegisterCourseClasses();
void RegisterGuidanceClasses();
void RegisterRoadsClasses();
void RegisterTrafficClasses();
void RegisterAutopilotClasses();
void RegisterExaminerClasses();
void RegisterReplayClasses();
void RegisterMenuClasses();
void RegisterGarageClasses();
void RegisterQuizClasses();
void RegisterAudioClasses();
void RegisterAdsClasses();
void RegisterSettingsClasses();

// Inline because several sources include this header, and a plain definition in each would clash
// at link time.
inline void RegisterGameClasses() {
  RegisterStateClasses();
  RegisterCourseClasses();
  RegisterGuidanceClasses();
  RegisterRoadsClasses();
  RegisterTrafficClasses();
  RegisterAutopilotClasses();
  RegisterExaminerClasses();
  RegisterReplayClasses();
  RegisterMenuClasses();
  RegisterGarageClasses();
  RegisterQuizClasses();
  RegisterAudioClasses();
  RegisterAdsClasses();
  RegisterSettingsClasses();
}

}  // namespace ds
