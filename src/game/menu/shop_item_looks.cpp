/*
 * Keeps the shop buttons' looks in step with the menu by checking every frame instead of being
 * told of changes. Rings are set on each update from the button scales the shop leaves behind,
 * while swatches are recoloured only when the stored active car differs from the last one handled.
 */
#include "game/menu/shop_item_looks.h"

#include "game/menu/menu_manager.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/asset_catalog.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

constexpr float kDarkLuminance = 0.1f;  // swatches darker than this get the light edge

// Relative luminance of an sRGB colour, near enough for telling dark from light.
float Luminance(Color c) {
  // Squaring stands in for the exact sRGB curve. A grey of 0.3 gives 0.09 and counts as dark; 0.4
  // gives 0.16 and does not.
  auto linear = [](float v) { return v * v; };
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

void RingTheChosen(const std::vector<ObjectRef>& buttons) {
  for (const ObjectRef& ref : buttons) {
    GameObject* button = ref.get();
    if (!button) continue;
    // Normal buttons have scale 1.0 and chosen ones 1.1 or 1.2; the small margin absorbs rounding.
    // Changing the shop's scales affects this test.
    if (GameObject* ring = button->FindChild("Ring")) ring->SetActive(button->transform().localScale.x > 1.001f);
  }
}

}  // namespace

DS_DEFINE_COMPONENT(ShopItemLooks)
void ShopItemLooks::Describe(ClassBuilder<ShopItemLooks>&) {}

void ShopItemLooks::Update() {
  MenuManager* menu = MenuManager::instance.get();
  if (!menu) return;
  const int activeCar = Prefs(*this).GetInt(keys::kActiveCar);
  if (activeCar != colouredFor_) ColourSwatches(activeCar);
  RingTheChosen(menu->paintColorButtons);
  RingTheChosen(menu->rimModelBtns);
}

void ShopItemLooks::ColourSwatches(int activeCar) {
  // Recorded before the checks, so each car change leads to one attempt, not one per frame.
  colouredFor_ = activeCar;
  const MenuManager* menu = MenuManager::instance.get();
  const AssetCatalog* catalog = world().Service<AssetCatalog>();
  if (!menu || !catalog || activeCar < 0 || activeCar >= kCatalogueCars) return;
  const std::vector<MaterialRef>& paints = menu->appearance.paintMaterials[activeCar];
  for (size_t i = 0; i < menu->paintColorButtons.size() && i < paints.size(); ++i) {
    GameObject* button = menu->paintColorButtons[i].get();
    Image* swatch = button ? button->GetComponent<Image>() : nullptr;
    const MaterialAsset* paint = catalog->FindMaterial(paints[i].name);
    if (!swatch || !paint) continue;
    swatch->color = Color{paint->color.r, paint->color.g, paint->color.b, 1.0f};
    if (GameObject* edge = button->FindChild("Edge")) edge->SetActive(Luminance(swatch->color) < kDarkLuminance);
  }
}

}  // namespace ds
