/*
 * Registers the component classes of the settings screen, then its scene generators, through one
 * call.
 */
#include "game/game_classes.h"
#include "game/settings/binding_widgets.h"
#include "game/settings/key_hint.h"
#include "game/settings/setting_widgets.h"
#include "game/settings/settings_generators.h"
#include "game/settings/settings_screen.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterSettingsClasses() {
  // The list is written by hand: a new settings component has to be added here, or this function
  // will not register it.
  for (const ClassInfo* c : {&SettingSlider::StaticClass(), &SettingChoice::StaticClass(),
                             &BindingButton::StaticClass(), &BindingCapture::StaticClass(),
                             &PedalAxesChoice::StaticClass(), &KeyHint::StaticClass(), &SettingsTabs::StaticClass(),
                             &TabButton::StaticClass(), &SettingsPage::StaticClass(), &SettingsScreen::StaticClass()})
    RegisterClass(*c);
  RegisterSettingsGenerators();
}

}  // namespace ds
