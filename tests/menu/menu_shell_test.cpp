// Menu start, panel switching, the exit and settings covers, the rewards entries, links, sliders and schemes.
#include "menu_session.h"

namespace ds::test {
namespace {

using MenuShell = MenuSession;

// `ShownPanel` knows only the panels named here, so a new panel must be added or it can cover the
// menu unnoticed.
const char* const kPanels[] = {"MenuPanel",      "GaragePanel",  "LevelPanel",   "ModesPanel",
                               "ExitPanel",      "SettingPanel", "LoadingPanel", "DailyRewardPanel",
                               "PaintShopPanel", "RimShopPanel", "QuizPanel"};

// The one panel shown, or "" when none or several are.
std::string ShownPanel(MenuSession& s) {
  std::string shown;
  for (const char* p : kPanels) {
    if (!s.Shown(std::string("/Canvas/") + p)) continue;
    // A second shown panel gives the same empty result as none, so comparing with one panel's name
    // also proves that the others are hidden.
    if (!shown.empty()) return "";
    shown = p;
  }
  return shown;
}

TEST_F(MenuShell, FirstLaunchWritesTheFirstRunValuesAndShowsTheMainMenu) {
  StartMenu();
  const nlohmann::json prefs = Ok("pref dump")["prefs"];
  const std::map<std::string, nlohmann::json> expected = {
      {"ActiveCar", 0},
      {"Coins", 500},
      {"Player0", 1},
      {"Player1", 0},
      {"Player2", 0},
      {"Player3", 0},
      {"Player4", 0},
      {"Player5", 0},
      {"Player6", 0},
      {"ChapterOneLevelUnlock", 0},
      {"ChapterTwoLevelUnlock", 0},
      {"ChapterThreeLevelUnlock", 0},
      {"SoundSliderValue", 0.5},
      {"MusicSliderValue", 0.5},
      {"Controller", 2},
      // The starting car is named at the first start, so its free paint and rims are keyed with its model name.
      {"CarName", "Hatchback"},
      {"PaintColorHatchback0", 1},
      {"RimModelHatchback0", 1}};
  for (const auto& [key, value] : expected) EXPECT_EQ(prefs[key]["value"], value) << key;
  // The loop above finds wrong values; the count finds keys that the first run should not have
  // written.
  EXPECT_EQ(prefs.size(), expected.size()) << prefs.dump();

  EXPECT_EQ(ShownPanel(*this), "MenuPanel");
  // carCounter counts cars from 1, while the stored ActiveCar counts from 0.
  EXPECT_EQ(Get("MenuManager.carCounter"), 1);
  EXPECT_TRUE(session->platform().keepScreenAwake());
  EXPECT_FALSE(Shown("/Canvas/ShopActions/Equip"));
  EXPECT_FALSE(Shown("/Canvas/ShopActions/Equipped"));
  EXPECT_FALSE(Shown("/Canvas/ShopActions/Buy"));
  EXPECT_EQ(TextOf("/Canvas/CoinBar/Amount"), "500");
  EXPECT_TRUE(Shown("/Garage/Turntable/Hatchback"));
  for (const char* other : {"Sedan", "Estate", "SUV", "Pickup", "Coupe", "Van"})
    EXPECT_FALSE(Shown(std::string("/Garage/Turntable/") + other)) << other;
  // The starting car wears its factory paint and rim 0.
  EXPECT_EQ(Get("/Garage/Turntable/Hatchback:MeshRenderer.materials[0]"), "car_paint_factory_hatchback");
  // A wheel's materials are ordered tyre first, then rim.
  EXPECT_EQ(Get("/Garage/Turntable/Hatchback/WheelRR:MeshRenderer.materials"),
            nlohmann::json({"car_tyre", "car_rim_0"}));
}

TEST_F(MenuShell, ALaterLaunchKeepsStoredValuesAndTheSharedFieldsStartAfresh) {
  Open(DS_CONTENT_DIR);
  SetPref("Coins", 80);
  Ok("pref set SoundSliderValue float 0.25");
  Ok("pref set CarName string Sedan");
  // The shared fields are given leftover values before the menu starts, so the checks for 0 and
  // false below prove a reset and not just untouched defaults.
  Ok("set MenuManager.modeNo 3");
  Ok("set MenuManager.skipLevel true");
  StartMenu();
  EXPECT_EQ(Pref("Coins"), 80);
  EXPECT_EQ(Pref("CarName"), "Sedan");
  EXPECT_FLOAT_EQ(Get("MenuManager.soundSlider.value").get<float>(), 0.25f);
  // No music value was stored, so this slider shows the first-run 0.5 beside the stored 0.25 for
  // sound.
  EXPECT_FLOAT_EQ(Get("MenuManager.musicSlider.value").get<float>(), 0.5f);
  EXPECT_EQ(Get("MenuManager.modeNo"), 0);
  EXPECT_EQ(Get("MenuManager.skipLevel"), false);
  EXPECT_EQ(Pref("PaintColorHatchback0"), nullptr) << "a stored CarName is left alone";
}

TEST_F(MenuShell, ExitAndSettingsShowTheLoadingPanelForTwoSecondsThenThePanelWithTheBanner) {
  struct Case {
    const char* entry;
    const char* panel;
  };
  // Settings has to be the last case: the checks after the loop go on from its open panel and
  // banner.
  for (const Case c : {Case{"Exit", "ExitPanel"}, Case{"Settings", "SettingPanel"}}) {
    SCOPED_TRACE(c.entry);
    session.reset();
    std::filesystem::remove_all(dir);
    StartMenu();
    // Starting the menu logs lines too; dropping them leaves only what the press causes.
    ClearLogs();
    Press(std::string("/Canvas/MenuPanel/") + c.entry);
    EXPECT_EQ(ShownPanel(*this), "LoadingPanel");
    // Taken before any time passes, so the interstitial is shown to be asked for at the press and
    // not when the panel opens.
    std::vector<std::string> logs = Logs();
    EXPECT_TRUE(InterstitialAsked(logs));
    EXPECT_FALSE(RectangleBannerVisible());
    Wait(1.9);
    EXPECT_EQ(ShownPanel(*this), "LoadingPanel");
    // This brings the time to 2.05 seconds, just past the cover's two.
    Wait(0.15);
    EXPECT_EQ(ShownPanel(*this), c.panel);
    EXPECT_TRUE(RectangleBannerVisible());
  }
  // Back from the settings panel: the main menu, and the banner goes away.
  Press("/Canvas/SettingPanel/Window/Done");
  // The press above is on the panel's Done button, the way a player leaves it.
  EXPECT_EQ(ShownPanel(*this), "MenuPanel");
  EXPECT_FALSE(RectangleBannerVisible());
}

TEST_F(MenuShell, APendingCoverIsDroppedWithTheMenu) {
  StartMenu();
  Press("/Canvas/MenuPanel/Exit");
  LoadScene(0);
  // Three seconds is past the two of the pending cover but short of the ten after which the splash
  // would load the menu, so the scene must still be 0.
  Wait(3);
  EXPECT_EQ(Scene(), 0);
  EXPECT_FALSE(RectangleBannerVisible());
}

TEST_F(MenuShell, QuitEndsTheApp) {
  StartMenu();
  Press("/Canvas/MenuPanel/Exit");
  Wait(2.1);
  // Opening the exit panel alone must not quit; only its Quit button does.
  EXPECT_FALSE(session->platform().quitRequested());
  Press("/Canvas/ExitPanel/Window/Quit");
  EXPECT_TRUE(session->platform().quitRequested());
}

TEST_F(MenuShell, DailyRewardSwitchesPanelsWithoutAnAdvertisement) {
  StartMenu();
  ClearLogs();
  Press("/Canvas/MenuPanel/DailyReward");
  EXPECT_EQ(ShownPanel(*this), "DailyRewardPanel");
  // Collecting drops the lines, so both checks have to share this one copy.
  const std::vector<std::string> logs = Logs();
  EXPECT_FALSE(InterstitialAsked(logs));
  EXPECT_FALSE(RewardedAsked(logs));
  EXPECT_FALSE(RectangleBannerVisible());
  Press("/Canvas/DailyRewardPanel/Window/Back");
  EXPECT_EQ(ShownPanel(*this), "MenuPanel");
}

TEST_F(MenuShell, FreeCoinsAsksForARewardedAdAndTheFlagStaysUntilGranted) {
  StartMenu();
  ClearLogs();
  Press("/Canvas/MenuPanel/FreeCoins");
  EXPECT_EQ(Get("MenuManager.freeCoins"), true);
  Wait(1.0);  // the networks answer asynchronously
  EXPECT_TRUE(RewardedAsked(Logs()));
  // Scene 0 has no menu, so the flag read next can't come from a live menu object.
  LoadScene(0);
  EXPECT_EQ(Get("MenuManager.freeCoins"), true) << "the shared fields outlive the menu";
}

TEST_F(MenuShell, EachControlPlaysItsSound) {
  // An empty list means the press has to be silent, which is checked as strictly as a named sound.
  struct Case {
    const char* press;
    std::vector<std::string> sounds;
  };
  // The rows form one walk through the menu: each press needs the screen that the row before it
  // opened, so rows can't be reordered or removed on their own.
  const Case cases[] = {
      {"/Canvas/MenuPanel/Play", {}},
      {"/Canvas/ModesPanel/Chapter1", {}},
      {"/Canvas/LevelPanel/Controls/Back", {}},
      {"/Canvas/ModesPanel/Back", {"BackButtonClick"}},
      {"/Canvas/MenuPanel/Garage", {"PlayButtonClick"}},
      {"/Canvas/GaragePanel/CarButtons/Car3", {"CarSelection"}},
      {"/Canvas/GaragePanel/Buy", {}},
      {"/Canvas/GaragePanel/CarButtons/Car1", {"CarSelection"}},
      {"/Canvas/GaragePanel/Paint", {}},
      {"/Canvas/PaintShopPanel/Items/Paint2", {}},
      {"/Canvas/PaintShopPanel/Back", {"PlayButtonClick"}},
      {"/Canvas/GaragePanel/Back", {"BackButtonClick"}},
      {"/Canvas/MenuPanel/DailyReward", {}},
      {"/Canvas/DailyRewardPanel/Window/Back", {"BackButtonClick"}},
      {"/Canvas/MenuPanel/FreeCoins", {}},
      {"/Canvas/MenuPanel/Settings", {"click"}},
  };
  StartMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    Wait(1.5);  // the last sound has ended
    // A sound still playing here would be counted for the next press, so the test stops at once.
    ASSERT_EQ(PlayingSounds(), std::vector<std::string>{});
    Press(c.press);
    EXPECT_EQ(PlayingSounds(), c.sounds);
  }
}

TEST_F(MenuShell, TheLinkButtonsOpenTheConfiguredLinks) {
  StartMenu();
  for (const char* link : {"MoreGames", "RateUs", "PrivacyPolicy"}) {
    SCOPED_TRACE(link);
    ClearLogs();
    Press(std::string("/Canvas/MenuPanel/") + link);
    // Only the first letter is lowered: "MoreGames" becomes "moreGames", and the field read is
    // "moreGamesLink".
    const std::string lower = std::string(1, static_cast<char>(std::tolower(link[0]))) + (link + 1);
    const std::string url = Get("MenuManager." + lower + "Link");
    EXPECT_TRUE(Contains(Logs(), "open link: " + url));
  }
}

// Ends in a slash, so a scheme's name can be appended directly.
constexpr const char* kSchemeRow = "/Canvas/SettingPanel/Window/Pages/Controls/Driving/Schemes/";

TEST_F(MenuShell, SlidersWriteTheStoreEveryFrame) {
  StartMenu();
  Press("/Canvas/MenuPanel/Settings");
  Wait(2.1);
  Press("/Canvas/SettingPanel/Window/Tabs/AudioTab");
  // Both values differ from the first-run 0.5, so a store that was never written fails. Zero also
  // checks that silence is kept as a real value.
  Ok("slide /Canvas/SettingPanel/Window/Pages/Audio/Music/Slider 0");
  Ok("slide /Canvas/SettingPanel/Window/Pages/Audio/Sound/Slider 0.8");
  // The sliders are copied to the store as a frame runs, so one frame has to pass before reading
  // it.
  Frames(1);
  EXPECT_FLOAT_EQ(Pref("MusicSliderValue").get<float>(), 0.0f);
  EXPECT_FLOAT_EQ(Pref("SoundSliderValue").get<float>(), 0.8f);
}

TEST_F(MenuShell, TheChosenSchemeIsStoredAndMarkedAgainAtTheNextStart) {
  // The position in both arrays is the number stored under Controller: 0 for Buttons up to 3 for
  // Joystick. The first run stores 2, so Wheel is marked at the start.
  const char* const kSchemes[] = {"Buttons", "Tilt", "Wheel", "Joystick"};
  const char* const kSprites[] = {"scheme_buttons", "scheme_tilt", "scheme_wheel", "scheme_joystick"};
  auto expectMarked = [&](int chosen) {
    // All four buttons are checked, so an old mark left beside the new one fails.
    for (int i = 0; i < 4; ++i) {
      const nlohmann::json o = Obj(std::string(kSchemeRow) + kSchemes[i]);
      EXPECT_EQ(o["sprite"], std::string(kSprites[i]) + (i == chosen ? "_selected" : "_unselected")) << i;
    }
  };
  StartMenu();
  expectMarked(2);
  Press("/Canvas/MenuPanel/Settings");
  Wait(2.1);
  Press("/Canvas/SettingPanel/Window/Pages/Controls/SubTabs/DrivingTab");
  Press("/Canvas/SettingPanel/Window/Pages/Controls/Driving/Schemes/Buttons");
  EXPECT_EQ(Pref("Controller"), 0);
  expectMarked(0);
  // Only the session is dropped here and its directory is kept, so the next start reads the scheme
  // this one stored.
  session.reset();
  StartMenu();
  expectMarked(0);
}

TEST_F(MenuShell, AStoredSchemeWithNoButtonMarksNoneAndASchemeWithNoButtonIsRefused) {
  Open(DS_CONTENT_DIR);
  // The schemes with a button are 0 to 3, so 7 matches none. The stored value itself is left as it
  // is, as the check after the refused call shows.
  SetPref("Controller", 7);
  StartMenu();
  for (const char* scheme : {"Buttons", "Tilt", "Wheel", "Joystick"})
    EXPECT_NE(Obj(std::string(kSchemeRow) + scheme)["sprite"].get<std::string>().find("_unselected"),
              std::string::npos);
  EXPECT_TRUE(Contains(Logs(), "stored Controller 7 has no scheme button"));
  Ok("call MenuManager.SetControlls 9");
  EXPECT_EQ(Pref("Controller"), 7);
  // The earlier read dropped the start-up lines, so this message can only come from the call just
  // made.
  EXPECT_TRUE(Contains(Logs(), "no control scheme 9"));
}

}  // namespace
}  // namespace ds::test
