#pragma once
// Every car tile of the showroom says where the player stands with that car, from what is stored: a check on each
// car owned, a tag with a lock and the price on each car not owned. These sit beside the showroom's own two marks
// (children 0 and 1 of each tile: the car in use, and the locked car on display), which it leaves to MenuManager.
// Put it on the tiles' parent; it reads the tiles and prices of MenuManager.instance.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace ds {

class CarTileMarks : public Component {
  DS_COMPONENT(CarTileMarks)
 public:
  void Start() override;
  void Update() override;

 private:
  struct Tile {
    std::string ownedKey;  // "Player" + car index
    ObjectRef owned;       // the tile's "Owned" child
    ObjectRef price;       // its "Price" tag, with the amount in "Price/Amount"
  };
  std::vector<Tile> tiles_;
};

}  // namespace ds
