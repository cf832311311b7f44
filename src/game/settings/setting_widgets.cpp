/*
 * Ties sliders and buttons to stored settings in both directions. A player's change is written to
 * the store, pushed out by ApplySettings and then drawn; a change made elsewhere is noticed by
 * Update, which reads the store each frame. Each control remembers in shown_ what it last drew, so
 * it redraws only on a difference. A control whose setting name is unknown leaves the store alone.
 */
#include "game/settings/setting_widgets.h"

#include <cmath>
#include <cstdio>

#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace ds {

void ShowChosen(GameObject& button, bool chosen, Color chosenColor, Color idleColor, Color chosenText, Color idleText) {
  // The image, the label child and its text are each optional; whichever is missing is skipped.
  if (Image* image = button.GetComponent<Image>()) image->color = chosen ? chosenColor : idleColor;
  if (GameObject* label = button.FindChild("Label"))
    if (Text* text = label->GetComponent<Text>()) text->color = chosen ? chosenText : idleText;
}

// ---- SettingSlider --------------------------------------------------------------------------------------------------

DS_DEFINE_COMPONENT(SettingSlider)
void SettingSlider::Describe(ClassBuilder<SettingSlider>& c) {
  c.Field("setting", &SettingSlider::setting)
      .Field("valueText", &SettingSlider::valueText)
      .Field("format", &SettingSlider::format)
      .Method("Store", &SettingSlider::Store);
}

Setting SettingSlider::Which() const { return SettingFromName(setting); }

void SettingSlider::Start() {
  if (Which() == Setting::Count) {
    LogError(gameObject().path() + ": SettingSlider: no setting named '" + setting + "'");
    return;
  }
  if (Slider* slider = gameObject().GetComponent<Slider>()) {
    slider->minValue = InfoOf(Which()).min;
    slider->maxValue = InfoOf(Which()).max;
  }
  // Takes over the stored value at once instead of waiting for the next frame.
  Update();
}

void SettingSlider::Update() {
  Slider* slider = gameObject().GetComponent<Slider>();
  if (!slider || Which() == Setting::Count) return;
  const float stored = ReadSetting(Prefs(*this), Which());
  // The second test tells a change in the store from a drag. With 0.5 stored and shown and the
  // slider dragged to 0.7, the store still equals shown_, so the drag stands until Store writes
  // it. If a reset then stores 1.0, that differs from both, and the slider moves to it.
  if (stored != slider->value && stored != shown_) slider->value = stored;  // changed in the store: follow it
  if (slider->value != shown_) Show(slider->value);
}

void SettingSlider::Store() {
  const Slider* slider = gameObject().GetComponent<Slider>();
  if (!slider || Which() == Setting::Count) return;
  WriteSetting(Prefs(*this), Which(), slider->value);
  ApplySettings(Prefs(*this), world());
  Show(slider->value);
}

void SettingSlider::Show(float value) {
  shown_ = value;
  Text* text = valueText.get();
  if (!text) return;
  char buffer[16];
  if (format == "number") std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
  else std::snprintf(buffer, sizeof buffer, "%d%%", static_cast<int>(std::lround(value * 100.0f)));
  text->text = buffer;
}

// ---- SettingChoice --------------------------------------------------------------------------------------------------

DS_DEFINE_COMPONENT(SettingChoice)
void SettingChoice::Describe(ClassBuilder<SettingChoice>& c) {
  c.Field("setting", &SettingChoice::setting)
      .Field("value", &SettingChoice::value)
      .Field("chosenColor", &SettingChoice::chosenColor)
      .Field("idleColor", &SettingChoice::idleColor)
      .Field("chosenTextColor", &SettingChoice::chosenTextColor)
      .Field("idleTextColor", &SettingChoice::idleTextColor)
      .Method("Choose", &SettingChoice::Choose);
}

void SettingChoice::Update() {
  const Setting which = SettingFromName(setting);
  if (which == Setting::Count) return;
  // The comparison is exact and made after the store's value is brought into range, so `value`
  // must itself be a value the setting can hold, or the button is never marked.
  const int chosen = ReadSetting(Prefs(*this), which) == value ? 1 : 0;
  if (chosen == shown_) return;
  shown_ = chosen;
  ShowChosen(gameObject(), chosen == 1, chosenColor, idleColor, chosenTextColor, idleTextColor);
}

void SettingChoice::Choose() {
  const Setting which = SettingFromName(setting);
  if (which == Setting::Count) {
    LogError(gameObject().path() + ": SettingChoice: no setting named '" + setting + "'");
    return;
  }
  WriteSetting(Prefs(*this), which, value);
  ApplySettings(Prefs(*this), world());
  // Marks this button at once; other buttons of the same setting lose their mark in their own
  // Update.
  Update();
}

}  // namespace ds
