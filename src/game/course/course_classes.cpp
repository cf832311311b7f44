/*
 * Makes the course's component classes and scene generators known to the engine in a single call.
 * The classes are registered first, the generators last. The two belong together: the "Course"
 * generator emits a component whose type is the string "GameManager", which has to match a class
 * registered here for the scene's controller to be created.
 */
#include "game/course/character_control.h"
#include "game/course/course_generators.h"
#include "game/course/course_keys.h"
#include "game/course/fail_reason.h"
#include "game/course/game_manager.h"
#include "game/course/level_geometry.h"
#include "game/course/reduced_motion.h"
#include "game/course/sound_captions.h"
#include "game/course/speed_readout.h"
#include "game/course/themed_materials.h"
#include "game/course/track_triggers.h"
#include "game/game_classes.h"

namespace ds {

void RegisterCourseClasses() {
  RegisterClass(GameManager::StaticClass());
  RegisterClass(FinishGame::StaticClass());
  RegisterClass(HurdlesDetection::StaticClass());
  RegisterClass(CheckPointManager::StaticClass());
  RegisterClass(CheckPoints::StaticClass());
  RegisterClass(CharacterControl::StaticClass());
  RegisterClass(CourseKeys::StaticClass());
  RegisterClass(SpeedReadout::StaticClass());
  RegisterClass(FailReason::StaticClass());
  RegisterClass(LevelGeometry::StaticClass());
  RegisterClass(SoundCaptions::StaticClass());
  RegisterClass(ReducedMotion::StaticClass());
  RegisterClass(ThemedMaterials::StaticClass());
  RegisterCourseGenerators();
}

}  // namespace ds
