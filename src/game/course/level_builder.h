#pragma once
// Turns a level description into scene nodes (the node format of src/scenes/scene_loader.h). Pure: runs on loader
// threads. A level is built in two parts so the course scene, which holds every level, loads fast: the level object
// with what the course logic needs (the route, the checkpoint gates with their CheckPointManager, the finish line
// with FinishGame, the sign boards and indicator zones), and the heavy geometry (the ground, roads with kerbs and
// lines, decks and ramps, walls, scenery, parking bays, obstacles with HurdlesDetection), which its LevelGeometry
// component builds the first time the level is shown.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "game/course/level_file.h"

namespace ds {

// The level object "Level<index>", hidden; `levelsDir` is the folder the level was read from.
nlohmann::json BuildLevelNode(const LevelDef& level, const std::filesystem::path& levelsDir);

// The level's geometry: a list of nodes to put under the level object.
nlohmann::json BuildLevelGeometry(const LevelDef& level);

// The level's start point as a Placement value {"position", "rotation"}.
nlohmann::json StartPlacement(const LevelDef& level);

}  // namespace ds
