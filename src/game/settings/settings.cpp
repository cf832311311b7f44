/*
 * Keeps one table that gives each setting its name, store key, type, first-run value and range,
 * and does the reading, writing and checking from it. Values pass through Normalised on the way in
 * and on the way out, so a bad number in the store does not reach the callers of ReadSetting.
 * Reading never repairs the store; only WriteSetting and StoreBindings change it. Bindings travel
 * apart from the table, as one text per device. Writing alone has no effect on the running game's
 * input or theme: ApplySettings has to follow.
 */
#include "game/settings/settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "game/state/prefs_keys.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/ui_theme.h"

namespace ds {
namespace {

using T = InputTuning;
// The rows must stand in the order of the Setting enum, because InfoOf indexes by the enum's value
// and SettingFromName turns a row's index back into one.
constexpr SettingInfo kSettings[] = {
    {"MasterVolume", keys::kMasterVolume, false, 1.0f, 0.0f, 1.0f},
    {"MusicVolume", keys::kMusicSliderValue, false, 0.5f, 0.0f, 1.0f},
    {"EffectsVolume", keys::kSoundSliderValue, false, 0.5f, 0.0f, 1.0f},
    {"EngineVolume", keys::kEngineVolume, false, 1.0f, 0.0f, 1.0f},
    {"MuteInBackground", keys::kMuteInBackground, true, 1.0f, 0.0f, 1.0f},
    {"SteerSensitivity", keys::kSteerSensitivity, false, 1.0f, T::kMinSensitivity, T::kMaxSensitivity},
    {"SteerLinearity", keys::kSteerLinearity, false, 1.0f, T::kMinLinearity, T::kMaxLinearity},
    {"StickDeadzone", keys::kStickDeadzone, false, 0.15f, T::kMinDeadzone, T::kMaxDeadzone},
    {"InvertSteerInReverse", keys::kInvertSteerInReverse, true, 0.0f, 0.0f, 1.0f},
    {"HandbrakeToggle", keys::kHandbrakeToggle, true, 0.0f, 0.0f, 1.0f},
    {"IndicatorsHold", keys::kIndicatorsHold, true, 0.0f, 0.0f, 1.0f},
    {"TextScale", keys::kTextScale, true, 100.0f, 100.0f, 150.0f},
    {"ColourBlindPalette", keys::kColourBlindPalette, true, 0.0f, 0.0f, 1.0f},
    {"ReducedCameraMotion", keys::kReducedCameraMotion, true, 0.0f, 0.0f, 1.0f},
    {"Subtitles", keys::kSubtitles, true, 0.0f, 0.0f, 1.0f},
};
// Catches a setting added to the enum without a row, or the reverse; it compares counts, not
// order.
static_assert(std::size(kSettings) == static_cast<size_t>(Setting::Count));

constexpr float kTextScaleStep = 25.0f;  // percent: 100, 125, 150

// Into range, rounded where the setting takes whole steps; NaN is the first-run value.
float Normalised(Setting setting, float value) {
  const SettingInfo& info = InfoOf(setting);
  // Infinities take this way too, so they give the first-run value and not the nearest end of the
  // range.
  if (!std::isfinite(value)) return info.firstRun;
  value = std::clamp(value, info.min, info.max);
  // A stored 112 gives 4.48 steps, rounds to 4 and reads as 100; 113 gives 4.52, rounds to 5 and
  // reads as 125. Both ends of the range are whole steps, so rounding cannot leave it.
  if (setting == Setting::TextScale) return std::round(value / kTextScaleStep) * kTextScaleStep;
  return info.isInt ? std::round(value) : value;
}

float Stored(const PrefsStore& prefs, const SettingInfo& info) {
  return info.isInt ? static_cast<float>(prefs.GetInt(info.key, static_cast<int32_t>(info.firstRun)))
                    : prefs.GetFloat(info.key, info.firstRun);
}

InputTuning StoredTuning(const PrefsStore& prefs) {
  InputTuning t;
  t.steerSensitivity = ReadSetting(prefs, Setting::SteerSensitivity);
  t.steerLinearity = ReadSetting(prefs, Setting::SteerLinearity);
  t.deadzone = ReadSetting(prefs, Setting::StickDeadzone);
  t.invertSteerInReverse = ReadFlag(prefs, Setting::InvertSteerInReverse);
  t.handbrakeToggle = ReadFlag(prefs, Setting::HandbrakeToggle);
  t.holdIndicators = ReadFlag(prefs, Setting::IndicatorsHold);
  return t;
}

void LoadDevice(const PrefsStore& prefs, InputDevice device, InputMap& map) {
  const bool keyboard = device == InputDevice::Keyboard;
  const std::string_view key = keyboard ? keys::kKeyboardBindings : keys::kControllerBindings;
  if (!prefs.HasKey(key)) return;
  // This reason stands when the record is of another type, because FromText is then not called.
  std::string error = "it is not text";
  // Only a record that is text and parses returns here; anything else falls through to the error
  // line.
  if (prefs.TypeOf(key) == PrefType::String && map.FromText(device, prefs.GetString(key), error)) return;
  LogError("settings: the stored " + std::string(keyboard ? "keyboard" : "controller") + " bindings (\"" +
           std::string(key) + "\") do not read: " + error + "; using the default bindings");
}

}  // namespace

const SettingInfo& InfoOf(Setting setting) {
  // Setting::Count is one past the last row, so it is held to that row and reads as Subtitles.
  // Callers that take a name from content must test for Count before they come here.
  return kSettings[std::min(static_cast<size_t>(setting), std::size(kSettings) - 1)];
}

Setting SettingFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kSettings); ++i)
    if (kSettings[i].name == name) return static_cast<Setting>(i);
  return Setting::Count;
}

float ReadSetting(const PrefsStore& prefs, Setting setting) {
  return Normalised(setting, Stored(prefs, InfoOf(setting)));
}

// The on/off settings are clamped to 0 and 1 first, so a stored 7 reads as on and a stored -1 as
// off.
bool ReadFlag(const PrefsStore& prefs, Setting setting) { return ReadSetting(prefs, setting) != 0.0f; }

void WriteSetting(PrefsStore& prefs, Setting setting, float value) {
  const SettingInfo& info = InfoOf(setting);
  value = Normalised(setting, value);
  // Normalised has already rounded integer settings, so the cast loses nothing.
  if (info.isInt) prefs.SetInt(info.key, static_cast<int32_t>(value));
  else prefs.SetFloat(info.key, value);
}

void CheckStoredSettings(const PrefsStore& prefs) {
  for (size_t i = 0; i < std::size(kSettings); ++i) {
    const SettingInfo& info = kSettings[i];
    // The volume sliders' keys store whatever a slider gives, as they always have.
    if (info.key == keys::kMusicSliderValue || info.key == keys::kSoundSliderValue || !prefs.HasKey(info.key)) continue;
    const PrefType want = info.isInt ? PrefType::Int : PrefType::Float;
    const Setting setting = static_cast<Setting>(i);
    const float stored = Stored(prefs, info);
    // The type is tested first, so a value of the wrong type gets this one line and no second one
    // about its range.
    if (prefs.TypeOf(info.key) != want) {
      LogError("settings: \"" + std::string(info.key) + "\" holds a value of the wrong type; using " +
               std::to_string(info.firstRun));
    } else if (Normalised(setting, stored) != stored) {
      LogError("settings: \"" + std::string(info.key) + "\" = " + std::to_string(stored) + " is out of range; using " +
               std::to_string(Normalised(setting, stored)));
    }
  }
}

void LoadStoredControls(const PrefsStore& prefs, Input& input) {
  // One map collects both devices before it is handed over, since SetMap takes the bindings of
  // both together. A device whose record is missing keeps the defaults the map starts with.
  InputMap map;
  LoadDevice(prefs, InputDevice::Keyboard, map);
  LoadDevice(prefs, InputDevice::Controller, map);
  input.SetMap(map);
  input.SetTuning(StoredTuning(prefs));
}

void StoreBindings(PrefsStore& prefs, const InputMap& map) {
  // The batch lives until the function returns, so both writes fall within it.
  PrefsStore::Batch batch(prefs);
  prefs.SetString(keys::kKeyboardBindings, map.ToText(InputDevice::Keyboard));
  prefs.SetString(keys::kControllerBindings, map.ToText(InputDevice::Controller));
}

void ApplySettings(const PrefsStore& prefs, World& world) {
  world.input().SetTuning(StoredTuning(prefs));
  if (UiTheme* theme = UiTheme::Of(world)) {
    // The store holds percent and the theme takes a factor: 125 becomes 1.25. A world without a
    // theme still gets its tuning above.
    theme->SetTextScale(ReadSetting(prefs, Setting::TextScale) / 100.0f);
    theme->SetColourBlindSafe(ReadFlag(prefs, Setting::ColourBlindPalette));
  }
}

}  // namespace ds
