#include "game/course/level_geometry.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "game/course/level_builder.h"
#include "game/course/level_file.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_data.h"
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
  std::shared_ptr<const std::vector<LevelDef>> all;
  if (!CachedLevels(levels, all, error)) {
    LogError(gameObject().path() + ": no geometry: " + error);
    return;
  }
  for (const LevelDef& level : *all) {
    if (level.chapter != chapter || level.index != index) continue;
    std::vector<NodeData> nodes;
    if (!ParseNodes(BuildLevelGeometry(level), level.file, {}, nodes, error) ||
        !world().Instantiate(nodes, gameObject(), error))
      LogError(gameObject().path() + ": no geometry: " + error);
    return;
  }
  LogError(gameObject().path() + ": no geometry: " + levels + " has no level " + std::to_string(index) +
           " in chapter " + std::to_string(chapter));
}

}  // namespace ds
