/*
 * Counts crossed checkpoints as the chain's references that no longer hold an object; no chain
 * counts as zero.
 */
#include "game/replay/course_progress.h"

#include "game/course/track_triggers.h"

namespace ds {

size_t CheckpointsCrossed() {
  const CheckPointManager* chain = CheckPointManager::instance.get();
  if (!chain) return 0;
  size_t crossed = 0;
  for (const ObjectRef& point : chain->checkPoints) crossed += point ? 0 : 1;
  return crossed;
}

}  // namespace ds
