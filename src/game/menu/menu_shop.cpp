// The appearance appliers of the showroom car and the paint and rim shop. Both shop panels follow one set of rules;
// a ShopSide names what differs.
#include "game/audio/audio_manager.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_marks.h"
#include "game/menu/refusal_hint.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace ds {
namespace {

// The same flat amount for paints and rims. The purchase test is "at least", so a player with
// exactly 100 coins can buy and ends with 0.
constexpr int kItemPrice = 100;
constexpr Vec3 kChosenScale{1.1f};

// The shared rules reach the menu's panel, button list and methods through these member pointers,
// so a change to a rule holds for paint and rims alike. An owner key is built from car name and
// item, a worn key from the car number alone.
struct ShopSide {
  ObjectRef MenuManager::*panel;
  std::vector<ObjectRef> MenuManager::*buttons;
  std::string (*ownerKey)(std::string_view carName, int item);  // holds the owning car's number
  std::string (*wornKey)(int carNumber);                        // holds the worn item
  void (MenuManager::*applyWorn)();
  void (MenuManager::*preview)();
  // Size of the chosen item when this car owns it; a chosen item still for sale gets kChosenScale
  // on either panel.
  Vec3 ownedChosenScale;
  bool logPurchase;
};

const ShopSide kPaint{
    &MenuManager::colorCustomizationPanel, &MenuManager::paintColorButtons, &keys::PaintColor, &keys::CurrentPaint,
    &MenuManager::CarPaintColorOnStart,    &MenuManager::CarPaintColor,     Vec3(1.1f),        false};
const ShopSide kRims{
    &MenuManager::rimCustomizationPanel, &MenuManager::rimModelBtns, &keys::RimModel, &keys::RimModelCurrent,
    &MenuManager::CarRimModelOnStart,    &MenuManager::CarRimModel,  Vec3(1.2f),      true};

// An item button's marks: child 0 lock, 1 worn, 2 owned.
void SetMarks(ObjectRef button, bool lock, bool worn, bool owned) {
  ShowChild(button, 0, lock);
  ShowChild(button, 1, worn);
  ShowChild(button, 2, owned);
}

// Sets all three action buttons in one go, so none is left over from an earlier choice. Callers
// switch on one at most.
void ShowActions(MenuManager& menu, bool equip, bool equipped, bool buy) {
  menu.equip.SetActive(equip);
  menu.equipped.SetActive(equipped);
  menu.buy.SetActive(buy);
}

void NoItem(const char* list, int item, size_t size) {
  LogError(std::string("shop: ") + list + " has no item " + std::to_string(item) + " (" + std::to_string(size) +
           " buttons); nothing happens");
}

}  // namespace

// ---- Appliers ----

void MenuManager::CarPaintColorOnStart() {
  // kActiveCar is an index from 0 while carCounter is a number from 1, so the third car is 2 in
  // the first and 3 in the second. Keep them apart when changing the arguments.
  ApplyPaint(appearance, prefs().GetInt(keys::kActiveCar), carCounter, prefs().GetInt(keys::CurrentPaint(carCounter)));
}

void MenuManager::CarRimModelOnStart() {
  ApplyRims(appearance, prefs().GetInt(keys::kActiveCar), prefs().GetInt(keys::RimModelCurrent(carCounter)));
}

void MenuManager::CarPaintColor() {
  LogActiveCar();
  // The preview takes the chosen item from colorCounter, not the store, so looking at an item
  // changes nothing saved.
  ApplyPaint(appearance, prefs().GetInt(keys::kActiveCar), carCounter, colorCounter);
}

void MenuManager::CarRimModel() { ApplyRims(appearance, prefs().GetInt(keys::kActiveCar), colorCounter); }

// ---- Shop rules, shared by both panels ----

namespace {

// Draws one panel from the store alone: an item counts as owned when its owner key holds this
// car's number, and otherwise gets the lock. colorCounter is neither read nor changed here.
void RefreshMarks(MenuManager& menu, PrefsStore& prefs, const ShopSide& side) {
  const int n = menu.carCounter;
  const std::string name = prefs.GetString(keys::kCarName);
  std::vector<ObjectRef>& buttons = menu.*side.buttons;
  const int w = prefs.GetInt(side.wornKey(n));
  bool anyOwned = false;
  for (int p = 0; p < static_cast<int>(buttons.size()); ++p) {
    if (prefs.GetInt(side.ownerKey(name, p)) != n) {
      SetMarks(buttons[p], true, false, false);
      SetScale(buttons[p], Vec3(1.0f));
      continue;
    }
    anyOwned = true;
    SetMarks(buttons[p], false, false, true);
    SetScale(buttons[p], Vec3(1.0f));
    // The worn button is drawn at every owned step, so it stays drawn as worn once the walk passes it.
    if (ObjectRef* worn = At(buttons, w)) {
      // Example: items 0 and 3 are owned and 3 is worn. Step 0 draws item 3 as worn, steps 1 and 2
      // lock theirs, and step 3 draws item 3 as merely owned, then as worn again.
      SetMarks(*worn, false, true, false);
      SetScale(*worn, kChosenScale);
    }
  }
  // The stored item goes on once: applying it at every owned step gives the same result.
  if (anyOwned) (menu.*side.applyWorn)();
}

// Handles a click on an item button: resets every button of the panel, then marks the chosen one,
// picks the action button that fits it and previews it on the car. An index without a button is
// logged and leaves the previous choice in place.
void ChooseItem(MenuManager& menu, PrefsStore& prefs, const ShopSide& side, const char* list, int c) {
  std::vector<ObjectRef>& buttons = menu.*side.buttons;
  if (!At(buttons, c)) return NoItem(list, c, buttons.size());
  const int n = menu.carCounter;
  const std::string name = prefs.GetString(keys::kCarName);
  // Both panels share this one field. It has to be set before the preview call at the end, which
  // reads it.
  menu.colorCounter = c;
  for (int p = 0; p < static_cast<int>(buttons.size()); ++p) {
    const bool owned = prefs.GetInt(side.ownerKey(name, p)) == n;
    SetMarks(buttons[p], !owned, false, owned);
    SetScale(buttons[p], Vec3(1.0f));
  }
  if (prefs.GetInt(side.ownerKey(name, c)) == n) {
    const int w = prefs.GetInt(side.wornKey(n));
    // With item 2 worn, choosing 2 shows the worn mark and "equipped", while choosing an owned
    // item 4 shows the owned mark and "equip".
    SetMarks(buttons[c], false, w == c, w != c);
    SetScale(buttons[c], side.ownedChosenScale);
    ShowActions(menu, w != c, w == c, false);
  } else {
    ShowActions(menu, false, false, true);
    SetScale(buttons[c], kChosenScale);
  }
  (menu.*side.preview)();
}

// Acts on the item last chosen, and only while this side's panel is visible; a choice with no
// button in this list ends quietly.
void BuyOrEquip(MenuManager& menu, PrefsStore& prefs, const ShopSide& side) {
  const GameObject* panel = (menu.*side.panel).get();
  if (!panel || !panel->activeInHierarchy()) return;
  const int c = menu.colorCounter;
  ObjectRef* button = At(menu.*side.buttons, c);
  if (!button) return;
  const int n = menu.carCounter;
  const std::string owner = side.ownerKey(prefs.GetString(keys::kCarName), c);
  const std::string worn = side.wornKey(n);
  // Three outcomes follow from coins and ownership. Not owned with 100 coins or more buys and
  // wears the item; owned but not worn only equips it; not owned with 99 coins or fewer shows the
  // refusal. An item already owned and worn matches no branch, so a repeated press costs nothing.
  if (prefs.GetInt(keys::kCoins) >= kItemPrice && prefs.GetInt(owner) != n) {
    {
      // One transaction: after a kill the item is either paid for, owned and worn, or none of it.
      const PrefsStore::Batch purchase(prefs);
      AddCoins(prefs, -kItemPrice);
      prefs.SetInt(worn, c);
      prefs.SetInt(owner, n);
    }
    if (side.logPurchase) LogInfo(owner + ": " + std::to_string(prefs.GetInt(owner)));
    // The car already wears the item from the preview.
    SetMarks(*button, false, true, false);
    ShowActions(menu, false, true, false);
  } else if (prefs.GetInt(owner) == n && prefs.GetInt(worn) != c) {
    prefs.SetInt(worn, c);
    SetMarks(*button, false, true, false);
    ShowActions(menu, false, true, false);
    (menu.*side.applyWorn)();
  } else if (prefs.GetInt(owner) != n) {
    ShowRefusal(menu.buy.get());
  }
}

}  // namespace

// ---- Shop operations ----

void MenuManager::LoadColorCustomization() {
  HideAllMainPanel();
  PaintColorOnStart();
  SetCustomizationPlayerPref();
  colorCustomizationPanel.SetActive(true);
}

void MenuManager::LoadRimCustomization() {
  HideAllMainPanel();
  RimModelOnStart();
  SetCustomizationPlayerPref();
  rimCustomizationPanel.SetActive(true);
}

void MenuManager::PaintColorOnStart() { RefreshMarks(*this, prefs(), kPaint); }
void MenuManager::RimModelOnStart() { RefreshMarks(*this, prefs(), kRims); }

void MenuManager::PaintColors(int colorNumber) { ChooseItem(*this, prefs(), kPaint, "paintColorButtons", colorNumber); }
void MenuManager::ChooseRim(int modelNumber) { ChooseItem(*this, prefs(), kRims, "rimModelBtns", modelNumber); }

// One button serves both panels. Since colorCounter is shared, the visibility test in BuyOrEquip
// is what keeps buying paint 3 from also buying rim 3.
void MenuManager::BuyCustomization() {
  BuyOrEquip(*this, prefs(), kPaint);
  BuyOrEquip(*this, prefs(), kRims);
}

// Reapplies the stored paint and rims on the way out, so an item that was previewed but not bought
// does not stay on the car.
void MenuManager::LoadGarageBackFromCustomization() {
  PlaySound(world(), "PlayButtonClick");
  LogActiveCar();
  ShowActions(*this, false, false, false);
  CarPaintColorOnStart();
  CarRimModelOnStart();
  HideAllMainPanel();
  garagePanel.SetActive(true);
}

}  // namespace ds
