// The control-scheme buttons of the settings panel (the sliders are read at start and written every frame).
#include "game/menu/menu_manager.h"
#include "game/menu/menu_marks.h"
#include "game/state/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace ds {

void MenuManager::ControlsOnStart() {
  for (int i = 0; i < static_cast<int>(buttonControllers.size()); ++i)
    if (Image* image = buttonControllers[i].get())
      if (const SpriteRef* sprite = At(UnSelectedControllers, i)) image->sprite = *sprite;
  const int scheme = prefs().GetInt(keys::kController);
  Ref<Image>* button = At(buttonControllers, scheme);
  const SpriteRef* chosen = At(SelectedControllers, scheme);
  if (button && chosen && button->get()) {
    (*button)->sprite = *chosen;
  } else {
    LogError("settings: stored Controller " + std::to_string(scheme) + " has no scheme button (" +
             std::to_string(buttonControllers.size()) + "); none is marked");
  }
}

void MenuManager::SetControlls(int index) {
  // A scheme with no button is refused, so the store only ever holds a scheme the game can show and apply.
  if (!At(buttonControllers, index)) {
    LogError("settings: no control scheme " + std::to_string(index) + "; Controller stays as it was");
    return;
  }
  prefs().SetInt(keys::kController, index);
  ControlsOnStart();
}

}  // namespace ds
