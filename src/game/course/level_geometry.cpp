/*
 * Finds one level by chapter and index among those the scene load left in the content cache, then
 * builds its nodes and instantiates them under this component's own object. Awake does all of the
 * work, so the fields must be filled in before it runs. Failures are logged with the object's
 * path.
 */
#include "game/course/level_geometry.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "game/course/level_builder.h"
#include "game/course/level_file.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "scenes/scene_loader.h"

namespace ds {

DS_DEFINE_COMPONENT(LevelGeometry)
void LevelGeometry::Describe(ClassBuilder<LevelGeometry>& c) {
  c.Field("levels", &LevelGeometry::levels);
  c.Field("chapter", &LevelGeometry::chapter);
  c.Field("index", &LevelGeometry::index);
}

void LevelGeometry::Awake() {
  std::string error;
  // Only a folder the scene load read: a path in a scene file is not opened on its own.
  const ContentCache* cache = world().Service<ContentCache>();
  // Null covers both a missing cache service and a folder that was not loaded into it.
  const std::shared_ptr<const std::vector<LevelDef>> all = cache ? LoadedLevels(*cache, levels) : nullptr;
  if (!all) {
    LogError(gameObject().path() + ": no geometry: " + levels + " is no level folder the scene load read");
    return;
  }
  for (const LevelDef& level : *all) {
    if (level.chapter != chapter || level.index != index) continue;
    if (!InstantiateNodes(BuildLevelGeometry(level), level.file, gameObject(), error))
      LogError(gameObject().path() + ": no geometry: " + error);
    // A loaded folder has no repeated chapter and index pair, so the search ends here even if
    // instantiating failed; the error below is left for a level that was not found.
    return;
  }
  LogError(gameObject().path() + ": no geometry: " + levels + " has no level " + std::to_string(index) +
           " in chapter " + std::to_string(chapter));
}

}  // namespace ds
