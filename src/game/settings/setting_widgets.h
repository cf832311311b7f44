#pragma once
// The settings screen's controls, each bound by content to one setting by its name (settings.h): a change is stored
// and applied at once, and a control follows the store when it changes underneath (a reset to defaults).
#include <string>

#include "game/settings/settings.h"
#include "platform/core/component.h"
#include "platform/ui/widgets.h"

namespace ds {

// On a Slider: its range is the setting's, its value the stored one. `valueText` shows it as a percentage
// ("percent") or with one decimal ("number").
class SettingSlider : public Component {
  DS_COMPONENT(SettingSlider)
 public:
  std::string setting;
  Ref<Text> valueText;
  std::string format = "percent";

  void Start() override;
  void Update() override;
  // Bound to the slider's onValueChanged: stores and applies what the player chose.
  void Store();

 private:
  Setting Which() const;
  void Show(float value);
  float shown_ = -1.0f;
};

// On a button: pressing it stores `value` for the setting (Off 0 / On 1, a text size, ...); while the setting holds
// that value the button wears `chosenColor` and its label `chosenTextColor`, else the idle colours.
class SettingChoice : public Component {
  DS_COMPONENT(SettingChoice)
 public:
  std::string setting;
  float value = 0.0f;
  Color chosenColor{0.96f, 0.78f, 0.15f, 1.0f};
  Color idleColor{0.2f, 0.25f, 0.32f, 1.0f};
  Color chosenTextColor{0.07f, 0.09f, 0.12f, 1.0f};
  Color idleTextColor{0.91f, 0.93f, 0.95f, 1.0f};

  void Update() override;
  void Choose();

 private:
  int shown_ = -1;  // 1 chosen, 0 not, -1 not drawn yet
};

// Marks a button chosen (or not) by recolouring its image and its label (the child "Label").
void ShowChosen(GameObject& button, bool chosen, Color chosenColor, Color idleColor, Color chosenText, Color idleText);

}  // namespace ds
