// Any bytes as a level file: reading and checking it, and for a level that passes, building its level object and
// its geometry as the course scene does and parsing both into scene nodes, must never crash.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "game/course/level_builder.h"
#include "game/course/level_file.h"
#include "platform/core/log.h"
#include "platform/core/scene_data.h"
#include "scenes/scene_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ds::SetLogEcho(false);
  ds::RegisterAllClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ds::LevelDef level;
  std::string error;
  if (ds::ParseLevel(std::string(reinterpret_cast<const char*>(data), size), "levels/fuzz.json", level, error)) {
    std::vector<ds::NodeData> nodes;
    const nlohmann::json node = nlohmann::json::array({ds::BuildLevelNode(level, "levels")});
    if (!ds::ParseNodes(node, level.file, {}, nodes, error)) abort();  // the game's own nodes must always parse
    nodes.clear();
    if (!ds::ParseNodes(ds::BuildLevelGeometry(level), level.file, {}, nodes, error)) abort();
    (void)ds::StartPlacement(level);
  }
  ds::TakeLogLines();
  return 0;
}
