// The showroom: the car on display, car choice, car purchase and the free paint and rims of the car in use.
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

constexpr Vec3 kChosenCarScale{1.1f};

// Child 0 is the in-use mark and child 1 the lock. The shop's item buttons have the lock at child
// 0, so the two helpers are not interchangeable.
void SetCarMarks(ObjectRef carButton, bool inUse, bool locked) {
  ShowChild(carButton, 0, inUse);
  ShowChild(carButton, 1, locked);
}

}  // namespace

// Only logs, once per list whose length differs from carModels; nothing is resized. The methods
// below still check each index themselves.
void MenuManager::ReportListLengths() const {
  const size_t cars = carModels.size();
  auto check = [cars](const char* list, size_t size) {
    if (size != cars)
      LogError(std::string("menu: ") + list + " has " + std::to_string(size) + " entries for " + std::to_string(cars) +
               " carModels; the missing entries are skipped");
  };
  check("carButtons", carButtons.size());
  check("carSpecs", carSpecs.size());
  check("carModelPrices", carModelPrices.size());
}

// Switches every car off first and then only the stored one on, so exactly one model can be left
// showing. It enlarges that car's button but does not shrink the others; ShowCarInUse does that
// before calling it.
void MenuManager::CarModelsSetting() {
  for (int i = 0; i < static_cast<int>(carModels.size()); ++i) {
    carModels[i].SetActive(false);
    if (ObjectRef* carInfo = At(carSpecs, i)) carInfo->SetActive(false);
    if (ObjectRef* button = At(carButtons, i)) SetCarMarks(*button, false, false);
  }
  const int a = prefs().GetInt(keys::kActiveCar);
  if (ObjectRef* model = At(carModels, a)) {
    model->SetActive(true);
    if (ObjectRef* carInfo = At(carSpecs, a)) carInfo->SetActive(true);
    if (ObjectRef* button = At(carButtons, a)) {
      SetCarMarks(*button, true, false);
      SetScale(*button, kChosenCarScale);
    }
  } else {
    LogError("showroom: stored ActiveCar " + std::to_string(a) + " has no car (" + std::to_string(carModels.size()) +
             " cars); none is on display");
  }
  // The car shown here is the stored one in use, so the actions for an owned car appear and the
  // buy button goes.
  buyButton.SetActive(false);
  selectButton.SetActive(true);
  colorButton.SetActive(true);
  rimButton.SetActive(true);
}

// Puts a car on display. An owned car also becomes the car in use at once; a car not owned is only
// shown, with its buy button, and the stored choice stays.
void MenuManager::ChooseCarByButton(int counter) {
  // Car numbers start at 1: number 3 gives index 2, and number 0 gives -1, which At rejects below.
  const int index = SaturatingAdd(counter, -1);
  // Both lists must have the entry, because the code below indexes carModels and carButtons
  // directly. Checking before carCounter is set keeps the earlier choice after a bad number.
  if (!At(carModels, index) || !At(carButtons, index)) {
    LogError("showroom: no car number " + std::to_string(counter) + " (" + std::to_string(carModels.size()) +
             " cars); the button does nothing");
    return;
  }
  PlaySound(world(), "CarSelection");
  carCounter = counter;
  for (int i = 0; i < static_cast<int>(carButtons.size()); ++i) {
    if (ObjectRef* model = At(carModels, i)) model->SetActive(false);
    if (ObjectRef* carInfo = At(carSpecs, i)) carInfo->SetActive(false);
    SetCarMarks(carButtons[i], false, false);
    SetScale(carButtons[i], Vec3(1.0f));
  }
  carModels[index].SetActive(true);
  if (ObjectRef* carInfo = At(carSpecs, index)) carInfo->SetActive(true);
  PrefsStore& store = prefs();
  if (store.GetInt(keys::Player(index)) == 1) {
    const PrefsStore::Batch batch(store);  // the car in use and its name change together
    selectButton.SetActive(true);
    colorButton.SetActive(true);
    rimButton.SetActive(true);
    buyButton.SetActive(false);
    store.SetInt(keys::kActiveCar, index);
    if (const GameObject* model = carModels[index].get()) store.SetString(keys::kCarName, model->name());
    // Needs the new carCounter and car name, both of which it reads, so it comes after they are
    // set.
    SetCustomizationPlayerPref();
    SetCarMarks(carButtons[index], true, false);
  } else {
    buyButton.SetActive(true);
    selectButton.SetActive(false);
    colorButton.SetActive(false);
    rimButton.SetActive(false);
    SetCarMarks(carButtons[index], false, true);
    // The loop above cleared every mark, so the car in use gets its own back. Looking at unowned
    // car index 2 while driving index 0 leaves the lock on button 2 and the in-use mark on button
    // 0.
    if (ObjectRef* inUse = At(carButtons, store.GetInt(keys::kActiveCar))) SetCarMarks(*inUse, true, false);
  }
  SetScale(carButtons[index], kChosenCarScale);
}

// Buys the car on display, the one carCounter names. Price, button and model are all looked up
// before anything is written, so a gap in the lists cannot leave a half-made purchase.
void MenuManager::BuyCar() {
  const int index = SaturatingAdd(carCounter, -1);
  const int* price = At(carModelPrices, index);
  ObjectRef* button = At(carButtons, index);
  const GameObject* model = At(carModels, index) ? carModels[index].get() : nullptr;
  if (!price || !button || !model) {
    LogError("showroom: car number " + std::to_string(carCounter) + " has no price, button or model; nothing bought");
    return;
  }
  PrefsStore& store = prefs();
  // A price equal to the player's coins is enough. The refusal hint is kept for a car that is not
  // owned, since an owned one was not turned down for lack of coins.
  if (store.GetInt(keys::kCoins) < *price || store.GetInt(keys::Player(index)) == 1) {
    SetCarMarks(*button, false, true);
    if (store.GetInt(keys::Player(index)) != 1 && carPriceText) ShowRefusal(&carPriceText->gameObject());
    return;
  }
  {
    // One transaction: after a kill the car is either bought, paid for and in use, or none of it.
    const PrefsStore::Batch purchase(store);
    store.SetInt(keys::kActiveCar, index);
    store.SetInt(keys::Player(index), 1);
    // Widened before the minus sign, because negating the lowest int would overflow.
    AddCoins(store, -int64_t{*price});
    store.SetString(keys::kCarName, model->name());
    // Reads the car name from the store, so it has to follow the SetString above.
    SetCustomizationPlayerPref();
  }
  buyButton.SetActive(false);
  selectButton.SetActive(true);
  colorButton.SetActive(true);
  rimButton.SetActive(true);
  for (ObjectRef carButton : carButtons) SetCarMarks(carButton, false, false);
  SetCarMarks(*button, true, false);
}

// Makes the car numbered carCounter the owner of paint 0 and rim 0 under the stored car name,
// which gives each car a free item of both kinds. The name and carCounter must already belong to
// the same car. Values that already match are not written again, and the worn items are left
// alone.
void MenuManager::SetCustomizationPlayerPref() {
  PrefsStore& store = prefs();
  const std::string name = store.GetString(keys::kCarName);
  if (store.GetInt(keys::PaintColor(name, 0)) != carCounter) store.SetInt(keys::PaintColor(name, 0), carCounter);
  if (store.GetInt(keys::RimModel(name, 0)) != carCounter) store.SetInt(keys::RimModel(name, 0), carCounter);
}

// Fills in the car name when the store has none, so that owner keys are built from a real name. A
// stored name is never replaced, and a missing model leaves it empty.
void MenuManager::NameStartingCar() {
  PrefsStore& store = prefs();
  if (!store.GetString(keys::kCarName).empty()) return;
  const ObjectRef* model = At(carModels, SaturatingAdd(carCounter, -1));
  if (!model || !model->get()) return;
  store.SetString(keys::kCarName, (*model)->name());
  SetCustomizationPlayerPref();
}

// Returns the display to the stored car after others were looked at. Stored index 2 becomes
// carCounter 3, and all buttons go back to normal size before CarModelsSetting enlarges one.
void MenuManager::ShowCarInUse() {
  for (ObjectRef carButton : carButtons) SetScale(carButton, Vec3(1.0f));
  carCounter = SaturatingAdd(prefs().GetInt(keys::kActiveCar), 1);
  CarModelsSetting();
}

}  // namespace ds
