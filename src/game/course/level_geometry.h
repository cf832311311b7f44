#pragma once
// Builds a level's heavy geometry (ground, roads, decks, walls, scenery, bays, obstacles) under its level object the
// first time the level is shown: the course scene holds all sixty levels, and only the one being driven needs it.
#include <string>

#include "platform/core/component.h"

namespace ds {

class LevelGeometry : public Component {
  DS_COMPONENT(LevelGeometry)
 public:
  std::string levels;  // the folder the level was read from, parsed and cached by the scene load (nothing else)
  int chapter = 0;
  int index = 0;

  void Awake() override;
};

}  // namespace ds
