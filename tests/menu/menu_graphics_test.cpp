// The graphics settings: the graphics window of the settings panel driven as a player would, what the store keeps
// across launches, and stored values that are not one of the choices.
#include <algorithm>

#include "game/menu/graphics_menu.h"
#include "menu_session.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/graphics_settings.h"

namespace ds::test {
namespace {

constexpr const char* kWindow = "/Canvas/SettingPanel/GraphicsWindow";

class MenuGraphics : public MenuSession {
 public:
  void OpenGraphics() {
    Press("/Canvas/MenuPanel/Settings");
    Wait(2.1);
    Press("/Canvas/SettingPanel/Window/Tabs/GraphicsTab");
    Press("/Canvas/SettingPanel/Window/Pages/Graphics/Options/Detail");
    ASSERT_TRUE(Shown(kWindow));
  }
  std::string Value(const std::string& option) { return TextOf(std::string(kWindow) + "/" + option + "/Value/Text"); }
  void Next(const std::string& option) { Press(std::string(kWindow) + "/" + option + "/Value"); }
  GraphicsOptions& Options() { return session->graphics(); }
  // The preset button shows the chosen look.
  bool Marked(const std::string& preset) {
    const GraphicsMenu* menu = session->world().FindObjectOfType<GraphicsMenu>();
    const GameObject* button = session->world().FindObject(std::string(kWindow) + "/" + preset);
    return menu && button && button->GetComponent<Image>()->color == menu->chosenColor;
  }
};

TEST_F(MenuGraphics, PresetsAndSingleValuesAreStoredAndShownAgainAfterARelaunch) {
  StartMenu();
  EXPECT_FALSE(Options().chosen()) << "no host with a renderer has chosen for a first launch";
  OpenGraphics();
  Press(std::string(kWindow) + "/High");
  EXPECT_EQ(Pref("GraphicsPreset"), 2);
  EXPECT_TRUE(Marked("High"));
  EXPECT_FALSE(Marked("Low"));
  EXPECT_EQ(Pref("GraphicsShadowMapSize"), 2048);
  EXPECT_EQ(Value("Shadows"), "High");
  EXPECT_EQ(Value("Filtering"), "8×");
  EXPECT_EQ(Value("AntiAliasing"), "4× MSAA");

  Press(std::string(kWindow) + "/Low");
  EXPECT_EQ(Pref("GraphicsPreset"), 0);
  EXPECT_EQ(Value("Shadows"), "Medium");
  EXPECT_EQ(Value("Lighting"), "Simple");
  EXPECT_EQ(Value("DrawDistance"), "300 m");

  // One value on its own makes the choice Custom and keeps the rest of Low.
  Next("Shadows");
  EXPECT_EQ(Pref("GraphicsPreset"), 3);
  EXPECT_TRUE(Marked("Custom"));
  EXPECT_EQ(Pref("GraphicsShadowMapSize"), 2048);
  EXPECT_EQ(Value("Shadows"), "High");
  EXPECT_EQ(Value("DrawDistance"), "300 m");
  struct Step {
    const char* option;
    const char* shows;
  };
  for (const Step& step : {Step{"Shadows", "Very high"}, Step{"Shadows", "Off"}, Step{"ShadowDistance", "60 m"},
                           Step{"Filtering", "2×"}, Step{"DrawDistance", "500 m"}, Step{"Lighting", "Full"},
                           Step{"AntiAliasing", "2× MSAA"}, Step{"Resolution", "50%"}, Step{"Vsync", "Off"},
                           Step{"FrameCap", "120 fps"}, Step{"FrameCap", "Unlimited"}, Step{"FrameCap", "30 fps"}}) {
    Next(step.option);
    EXPECT_EQ(Value(step.option), step.shows) << step.option;
  }
  EXPECT_EQ(Pref("GraphicsPreset"), 3);
  EXPECT_FLOAT_EQ(Pref("GraphicsResolutionScale").get<float>(), 0.5f);
  EXPECT_EQ(Pref("GraphicsVsync"), 0);
  EXPECT_EQ(Pref("GraphicsFrameCap"), 30);

  // Back to the settings window; opening the panel again shows that window, not the graphics one.
  Press(std::string(kWindow) + "/Back");
  EXPECT_TRUE(Shown("/Canvas/SettingPanel/Window"));
  EXPECT_FALSE(Shown(kWindow));
  const GraphicsSettings before = Options().settings();

  session.reset();
  StartMenu();
  EXPECT_TRUE(Options().chosen());
  EXPECT_EQ(Options().settings(), before);
  OpenGraphics();
  EXPECT_EQ(Value("Shadows"), "Off");
  EXPECT_EQ(Value("Resolution"), "50%");
  EXPECT_EQ(Value("FrameCap"), "30 fps");
  EXPECT_TRUE(Marked("Custom"));
}

TEST_F(MenuGraphics, ChoicesTheRendererCannotUseAreNotOffered) {
  StartMenu();
  GraphicsLimits limits;
  limits.software = true;
  limits.maxAnisotropy = 1;
  limits.maxMsaa = 0;
  Options().SetLimits(limits);
  OpenGraphics();
  Press(std::string(kWindow) + "/High");
  EXPECT_EQ(Value("Filtering"), "Off") << "shown as it takes effect";
  EXPECT_EQ(Value("AntiAliasing"), "Off");
  Next("AntiAliasing");
  Next("Filtering");
  EXPECT_EQ(Value("AntiAliasing"), "Off");
  EXPECT_EQ(Value("Filtering"), "Off");
  EXPECT_EQ(Pref("GraphicsMsaa"), 0);
  EXPECT_NE(TextOf(std::string(kWindow) + "/Note"), "");
  Press(std::string(kWindow) + "/Low");
  EXPECT_EQ(Value("Resolution"), "Up to 720p");
}

// Low draws the scene with no more pixels than 720p, whatever the window; every other choice keeps its own scale.
TEST(SceneScale, LowStopsAt720pAndTheOthersKeepTheChosenScale) {
  GraphicsSettings low = ApplyPreset({}, GraphicsPreset::Low);
  GraphicsSettings high = ApplyPreset({}, GraphicsPreset::High);
  GraphicsSettings custom = high;
  custom.preset = GraphicsPreset::Custom;
  GraphicsSettings lowHalf = low;  // a stored Low below 720p's share stays where it is
  lowHalf.resolutionScale = 0.5f;
  struct Case {
    const GraphicsSettings& settings;
    int width, height;
    float scale;
  };
  const Case cases[] = {
      {low, 1280, 720, 1.0f},      {low, 800, 600, 1.0f},       {low, 1920, 1080, 2.0f / 3.0f},
      {low, 2560, 1440, 0.5f},     {low, 3840, 2160, 1.0f / 3}, {low, 1920, 1200, 0.632456f},
      {lowHalf, 1920, 1080, 0.5f}, {high, 1920, 1080, 1.0f},    {high, 3840, 2160, 1.0f},
      {custom, 3840, 2160, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(SceneScale(c.settings, c.width, c.height), c.scale, 1e-5f)
        << PresetName(c.settings.preset) << " at " << c.width << " x " << c.height;
  }
}

TEST_F(MenuGraphics, StoredValuesOffTheChoicesAreBroughtToTheNearestWithAnErrorLine) {
  Open(DS_CONTENT_DIR);
  Ok("pref set GraphicsPreset int 3");
  Ok("pref set GraphicsShadowMapSize int 3000");
  Ok("pref set GraphicsShadowDistance float -4");
  Ok("pref set GraphicsAnisotropy string lots");
  Ok("pref set GraphicsFrameCap int 59");
  Ok("pref set GraphicsVsync int 7");
  session.reset();
  Open(DS_CONTENT_DIR);
  const GraphicsSettings& s = Options().settings();
  EXPECT_EQ(s.preset, GraphicsPreset::Custom);
  EXPECT_EQ(s.shadowMapSize, 2048);
  EXPECT_EQ(s.shadowDistance, 30.0f);
  EXPECT_EQ(s.anisotropy, GraphicsSettings{}.anisotropy) << "a string is no number: the default";
  EXPECT_EQ(s.frameCap, 60);
  EXPECT_TRUE(s.vsync);
  // One line for each bad value, naming its key, what was stored and what is used instead; none for the good ones.
  const std::vector<std::string> logs = Logs();
  struct Expected {
    const char* key;
    const char* line;
  };
  for (const Expected& e :
       {Expected{"GraphicsShadowMapSize", "stored GraphicsShadowMapSize 3000 is not a choice; using 2048"},
        Expected{"GraphicsShadowDistance", "stored GraphicsShadowDistance -4 is not a choice; using 30"},
        Expected{"GraphicsAnisotropy", "stored GraphicsAnisotropy is not a whole number; using 8"},
        Expected{"GraphicsFrameCap", "stored GraphicsFrameCap 59 is not a choice; using 60"},
        Expected{"GraphicsVsync", "stored GraphicsVsync 7 is not a choice; using 1"},
        Expected{"GraphicsPreset", nullptr}}) {
    const auto mentions = std::count_if(logs.begin(), logs.end(), [&](const std::string& l) {
      return l.find(std::string("stored ") + e.key + " ") != std::string::npos;
    });
    EXPECT_EQ(mentions, e.line ? 1 : 0) << e.key;
    if (e.line) {
      EXPECT_TRUE(Contains(logs, e.line)) << e.line;
    }
  }
  // The corrected values are what the store holds after the next change.
  GraphicsSettings capped = Options().settings();
  capped.frameCap = 120;
  Options().Change(capped);
  EXPECT_EQ(Pref("GraphicsShadowMapSize"), 2048);
  EXPECT_EQ(Pref("GraphicsAnisotropy"), GraphicsSettings{}.anisotropy);
  EXPECT_EQ(Pref("GraphicsVsync"), 1);
  EXPECT_EQ(Pref("GraphicsFrameCap"), 120);

  // A named preset means its own values, whatever was stored beside it.
  Ok("pref set GraphicsPreset int 0");
  Ok("pref set GraphicsDrawDistance float 700");
  session.reset();
  Open(DS_CONTENT_DIR);
  EXPECT_EQ(Options().settings(), ApplyPreset(Options().settings(), GraphicsPreset::Low));
  EXPECT_EQ(Options().settings().drawDistance, 300.0f);
}

}  // namespace
}  // namespace ds::test
