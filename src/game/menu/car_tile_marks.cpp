/*
 * Marks each showroom car tile as owned or for sale. Start writes the prices once and caches each
 * tile's stored key and two marks; Update then switches the marks from the stored flag, where 1
 * means owned and any other value shows the price.
 */
#include "game/menu/car_tile_marks.h"

#include "game/menu/menu_manager.h"
#include "game/menu/menu_marks.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/widgets.h"

namespace ds {

DS_DEFINE_COMPONENT(CarTileMarks)
void CarTileMarks::Describe(ClassBuilder<CarTileMarks>&) {}

void CarTileMarks::Start() {
  MenuManager* menu = MenuManager::instance.get();
  // The menu must exist by now: without it the tile list stays empty and Update has nothing to
  // switch.
  if (!menu) return;
  for (int i = 0; i < static_cast<int>(menu->carButtons.size()); ++i) {
    GameObject* button = menu->carButtons[i].get();
    GameObject* price = button ? button->FindChild("Price") : nullptr;
    GameObject* amount = price ? price->FindChild("Amount") : nullptr;
    if (const int* cost = At(menu->carModelPrices, i); amount && cost)
      if (Text* text = amount->GetComponent<Text>()) text->text = std::to_string(*cost);
    GameObject* owned = button ? button->FindChild("Owned") : nullptr;
    // The tile is added even if a mark is missing, with an empty reference in its place. Building
    // the key here spares Update a new string per tile and frame.
    tiles_.push_back({keys::Player(i), owned ? owned->ref() : ObjectRef{}, price ? price->ref() : ObjectRef{}});
  }
}

// Every frame, so a purchase or a reward shows at once; reads the in-memory store and allocates nothing.
void CarTileMarks::Update() {
  const PrefsStore& prefs = Prefs(*this);
  for (Tile& tile : tiles_) {
    const bool owned = prefs.GetInt(tile.ownedKey) == 1;
    tile.owned.SetActive(owned);
    tile.price.SetActive(!owned);
  }
}

}  // namespace ds
