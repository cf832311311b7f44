#pragma once
// Turns a level description into its scene nodes (the node format of src/scenes/scene_loader.h): the ground,
// roads with kerbs and lines, decks and ramps, walls, scenery, parking bays, obstacles with HurdlesDetection, the
// checkpoint gates with their CheckPointManager, and the finish line with FinishGame. Pure: runs on the loader
// thread. The level object starts hidden; the course shows the one being driven.
#include <string>

#include <nlohmann/json.hpp>

#include "game/course/level_file.h"

namespace ds {

// The level object "Level<index>". False with `error` when a piece names something the game does not have.
bool BuildLevelNode(const LevelDef& level, nlohmann::json& node, std::string& error);

// The level's start point as a Placement value {"position", "rotation"}.
nlohmann::json StartPlacement(const LevelDef& level);

}  // namespace ds
