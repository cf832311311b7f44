#pragma once
// The player's settings, each under a stored key of its own with its first-run value and range. The two volume
// sliders ("MusicSliderValue", "SoundSliderValue") and the control scheme ("Controller") keep the keys and meaning
// they always had; everything else is new beside them, and the bindings are kept as text, one key per device.
//
// A missing key reads its first-run value. A stored value of the wrong type or out of range reads as the nearest
// good value; CheckStoredSettings names each such value in an error line once, at start-up. A binding record that
// does not read falls back to the defaults with one error line and stays as it was in the store until the player
// binds something again.
#include <string_view>

namespace ds {

class Input;
class InputMap;
class PrefsStore;
class World;

enum class Setting {
  MasterVolume,
  MusicVolume,
  EffectsVolume,
  EngineVolume,
  MuteInBackground,
  SteerSensitivity,
  SteerLinearity,
  StickDeadzone,
  InvertSteerInReverse,
  HandbrakeToggle,
  IndicatorsHold,
  TextScale,
  ColourBlindPalette,
  ReducedCameraMotion,
  Subtitles,
  Count
};

struct SettingInfo {
  std::string_view name;  // as content names it (a slider or choice binds to a setting by this name)
  std::string_view key;   // in the store
  bool isInt;             // stored as an integer (on/off, percentages); else a float
  float firstRun;
  float min;
  float max;
};
const SettingInfo& InfoOf(Setting setting);
// The setting content names `name`; Setting::Count when none.
Setting SettingFromName(std::string_view name);

// The stored value, or its first-run value when missing, brought into range (a text scale to 100, 125 or 150).
float ReadSetting(const PrefsStore& prefs, Setting setting);
bool ReadFlag(const PrefsStore& prefs, Setting setting);
// Stores `value` brought into range (rounded for integer settings); NaN stores the first-run value.
void WriteSetting(PrefsStore& prefs, Setting setting, float value);
// One error line for each stored setting of the wrong type or out of range.
void CheckStoredSettings(const PrefsStore& prefs);

// The stored bindings of both devices into `input` (defaults for a device that has none or whose record does not
// read), and the stored tuning.
void LoadStoredControls(const PrefsStore& prefs, Input& input);
// Both devices' bindings into the store.
void StoreBindings(PrefsStore& prefs, const InputMap& map);
// Pushes the stored settings to where they act: the input's tuning, the UI's text scale and palette.
void ApplySettings(const PrefsStore& prefs, World& world);

}  // namespace ds
