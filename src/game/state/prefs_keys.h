#pragma once
// Every key the game keeps in the preferences store. Numbers inside keys are plain decimal ("Player0",
// "PaintColor" + name + "12").
#include <string>
#include <string_view>

namespace ds::keys {

inline constexpr std::string_view kActiveCar = "ActiveCar";
inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kChapterOneLevelUnlock = "ChapterOneLevelUnlock";
inline constexpr std::string_view kChapterTwoLevelUnlock = "ChapterTwoLevelUnlock";
inline constexpr std::string_view kChapterThreeLevelUnlock = "ChapterThreeLevelUnlock";
inline constexpr std::string_view kSoundSliderValue = "SoundSliderValue";
inline constexpr std::string_view kMusicSliderValue = "MusicSliderValue";
inline constexpr std::string_view kController = "Controller";
inline constexpr std::string_view kCarName = "CarName";
inline constexpr std::string_view kRewardTotal = "MY_REWARD_KEY";
// The stars won from timed gifts, kept apart from the mixed reward total so the player can be shown them.
inline constexpr std::string_view kGiftStars = "GiftStars";
// 1 shows the ghost of the best drive while driving, 0 hides it; on while missing.
inline constexpr std::string_view kGhostCar = "GhostCar";

// The settings screen's values beside the volumes and the control scheme (game/settings/settings.h has their
// first-run values and ranges).
inline constexpr std::string_view kMasterVolume = "MasterVolume";
inline constexpr std::string_view kEngineVolume = "EngineVolume";
inline constexpr std::string_view kMuteInBackground = "MuteInBackground";
inline constexpr std::string_view kSteerSensitivity = "SteerSensitivity";
inline constexpr std::string_view kSteerLinearity = "SteerLinearity";
inline constexpr std::string_view kStickDeadzone = "StickDeadzone";
inline constexpr std::string_view kInvertSteerInReverse = "InvertSteerInReverse";
inline constexpr std::string_view kHandbrakeToggle = "HandbrakeToggle";
inline constexpr std::string_view kIndicatorsHold = "IndicatorsHold";
inline constexpr std::string_view kTextScale = "TextScale";
inline constexpr std::string_view kColourBlindPalette = "ColourBlindPalette";
inline constexpr std::string_view kReducedCameraMotion = "ReducedCameraMotion";
inline constexpr std::string_view kSubtitles = "Subtitles";
// The bindings as text, one device each (InputMap::ToText).
inline constexpr std::string_view kKeyboardBindings = "KeyboardBindings";
inline constexpr std::string_view kControllerBindings = "ControllerBindings";

// "Player" + car index: 1 when the car is owned.
inline std::string Player(int carIndex) { return "Player" + std::to_string(carIndex); }
// "PaintColor" + car name + item index: holds the car number of the car that owns the colour.
inline std::string PaintColor(std::string_view carName, int item) {
  return "PaintColor" + std::string(carName) + std::to_string(item);
}
// "RimModel" + car name + item index: holds the car number of the car that owns the rim model.
inline std::string RimModel(std::string_view carName, int item) {
  return "RimModel" + std::string(carName) + std::to_string(item);
}
// "CurrentPaint" + car number: the worn paint colour's item index.
inline std::string CurrentPaint(int carNumber) { return "CurrentPaint" + std::to_string(carNumber); }
// "RimModelCurrent" + car number: the worn rim model's item index.
inline std::string RimModelCurrent(int carNumber) { return "RimModelCurrent" + std::to_string(carNumber); }

// "BestStars" + chapter + "_" + level index: the most stars (1..3) any completion of that level earned.
inline std::string BestStars(int modeNo, int levelNo) {
  return "BestStars" + std::to_string(modeNo) + "_" + std::to_string(levelNo);
}
// "BestMedal" + chapter + "_" + level index: the best medal earned there, 1 gold, 2 silver, 3 bronze.
inline std::string BestMedal(int modeNo, int levelNo) {
  return "BestMedal" + std::to_string(modeNo) + "_" + std::to_string(levelNo);
}

}  // namespace ds::keys
