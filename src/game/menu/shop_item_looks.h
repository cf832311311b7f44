#pragma once
// The shop's item buttons as the player reads them: each paint swatch in the colour its material really has for the
// car in use (so "Factory" shows that car's own factory paint), a light edge round the dark ones so they stand off
// the dark panel, and a ring round the item the shop has chosen (the button it draws enlarged) in either panel.
// Each button's "Ring" and "Edge" children are its own, apart from the shop's marks (children 0 to 2). Put it beside
// MenuManager; it reads MenuManager.instance and the content's materials.
#include "platform/core/component.h"

namespace ds {

class ShopItemLooks : public Component {
  DS_COMPONENT(ShopItemLooks)
 public:
  void Update() override;

 private:
  void ColourSwatches(int activeCar);
  int colouredFor_ = -1;  // the car index the swatches show; -1 none yet
};

}  // namespace ds
