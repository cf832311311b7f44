#pragma once
// The menu scene's controller: its full-screen panels, chapter and level selection with the level skip, the car
// showroom, the audio and control settings, and the paint and rim shop. Sections by file:
//   menu_manager.cpp   start-up, panel switching, exit, settings entry, rewards entries, links, per-frame texts
//   menu_levels.cpp    chapters, level buttons, level start, level skip
//   menu_showroom.cpp  cars on display, car choice and purchase, free paint and rims
//   menu_settings.cpp  control-scheme buttons
//   menu_shop.cpp      the appearance appliers and the paint and rim shop
// The five shared fields (modeNo, levelNo, freeCoins, skipLevel, continueLevel) live in SharedMenuFields(world), owned
// by the world, so other scenes keep using them after the menu is gone; they are class-wide fields here.
// Operations described with Method are bound to menu controls; those described with Handler are steps and delayed
// calls (the quiz entry shares HideAllMainPanel).
#include <string>
#include <vector>

#include "game/garage/car_appearance.h"
#include "platform/core/component.h"
#include "platform/ui/widgets.h"

namespace ds {

class PrefsStore;

class MenuManager : public Component {
  DS_COMPONENT(MenuManager)
 public:
  static Ref<MenuManager> instance;

  // ---- Panels ----
  ObjectRef menuPanel;
  ObjectRef garagePanel;
  ObjectRef mainLevelPanel;  // children 2, 3, 4: the level lists of chapters one, two, three
  ObjectRef modesPanel;
  ObjectRef exitPanel;
  ObjectRef settingPanel;
  ObjectRef loadingPanel;
  ObjectRef DailyRewardPanel;
  ObjectRef colorCustomizationPanel;
  ObjectRef rimCustomizationPanel;
  ObjectRef quizPanel;  // the traffic-quiz cards (QuizMenu)
  Ref<Text> dailyRewardTimer;

  // ---- Outside links ----
  std::string moreGamesLink = "https://play.google.com/store/apps/developer?id=Driving+School+Games";
  std::string rateUsLink = "https://play.google.com/store/apps/details?id=com.drivingschool.game";
  std::string privacyPolicyLink = "https://drivingschool.games/privacy";

  // ---- Levels ----
  std::vector<Ref<Button>> ChapOneLevelButton;
  std::vector<Ref<Button>> ChapTwoLevelButton;
  std::vector<Ref<Button>> ChapThreeLevelButton;

  // ---- Showroom ----
  std::vector<ObjectRef> carModels;   // by car index
  std::vector<ObjectRef> carButtons;  // child 0 in-use mark, child 1 locked mark
  Ref<Text> carPriceText;
  std::vector<int> carModelPrices;
  std::vector<ObjectRef> carSpecs;
  ObjectRef buyButton;
  ObjectRef selectButton;
  ObjectRef colorButton;
  ObjectRef rimButton;
  Ref<Text> coins;

  // ---- Settings ----
  Ref<Slider> musicSlider;
  Ref<Slider> soundSlider;
  std::vector<Ref<Image>> buttonControllers;  // button i stands for control scheme i
  std::vector<SpriteRef> UnSelectedControllers;
  std::vector<SpriteRef> SelectedControllers;

  // ---- Shop ----
  ObjectRef equip;
  ObjectRef equipped;
  ObjectRef buy;
  std::vector<ObjectRef> paintColorButtons;  // children 0 lock, 1 worn, 2 owned
  std::vector<ObjectRef> rimModelBtns;
  CarAppearance appearance;

  int carCounter = 0;    // car number on display
  int colorCounter = 0;  // item index last chosen in the shop

  // Menu start (12 steps).
  void Start() override;
  // Price, coin texts and both volume sliders, every frame.
  void Update() override;

  // ---- Shell (public operations are bound to menu controls) ----
  void HideAllMainPanel();
  void LoadHome();
  void LoadGaragePanel();
  void LoadExit();
  void LoadExitHandle();
  void QuitGame();
  void LoadSetting();
  void SettingHandle();
  void DailyReward();
  void FreeCoinReward();
  void MoreGames();
  void RateUs();
  void PrivacyPolicy();

  // ---- Chapters and levels ----
  void OpenModesPanel();
  void SelectMode(int i);
  void LevelButtonsOnStart();
  void ChooseLevel(int level);
  void LoadNextScene();
  void SkipLevel();
  void SkipLevelReward();

  // ---- Showroom ----
  void CarModelsSetting();
  void ChooseCarByButton(int counter);
  void BuyCar();
  void SetCustomizationPlayerPref();

  // ---- Settings ----
  void ControlsOnStart();
  void SetControlls(int index);

  // ---- Appearance ----
  void CarPaintColorOnStart();
  void CarRimModelOnStart();
  void CarPaintColor();
  void CarRimModel();

  // ---- Shop ----
  void LoadColorCustomization();
  void LoadRimCustomization();
  void PaintColorOnStart();
  void RimModelOnStart();
  void PaintColors(int colorNumber);
  void ChooseRim(int modelNumber);
  void BuyCustomization();
  void LoadGarageBackFromCustomization();

 private:
  // The showroom starts over at the car in use (entering the garage after an unowned car was on display).
  void ShowCarInUse();
  // First start: "CarName" names the starting car's model, so its free paint and rims are keyed with that name.
  void NameStartingCar();
  void LogActiveCar() const;
  // One error line for each showroom list that does not match carModels in length.
  void ReportListLengths() const;
  PrefsStore& prefs() const;
};

}  // namespace ds
