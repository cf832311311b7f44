// Layout: on every screen of the menu, at the reference size and at wider and taller screens, every shown control
// lies on the canvas and is the topmost target at its centre (nothing covers it).
#include "menu_session.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace ds::test {
namespace {

// Adds one check to the menu session. It looks at whatever screen the session is on at the time,
// so a test has to drive the menu to a screen first and then call the check with a name for the
// failure trace.
class MenuLayout : public MenuSession {
 public:
  void ExpectEveryControlReachable(const std::string& screen) {
    // The reference 16:9 canvas, then a wider 21:9 one and a taller 4:3 one, so controls anchored
    // to any edge are checked where that edge moves.
    for (const CanvasSize canvas : {CanvasSize{1920, 1080}, CanvasSize{2520, 1080}, CanvasSize{1920, 1440}}) {
      SCOPED_TRACE(screen + " on " + std::to_string(int(canvas.width)) + "x" + std::to_string(int(canvas.height)));
      int shown = 0;
      for (Component* c : session->world().ComponentsOfType(Button::StaticClass())) {
        GameObject& o = c->gameObject();
        // Buttons of hidden panels are in the world too. They are skipped, since they may overlap
        // the shown screen without harm.
        if (!o.activeInHierarchy()) continue;
        ++shown;
        UiRect r;
        // A failed ASSERT leaves only this function: the remaining controls and canvases of the
        // screen are skipped, and the test goes on to its next screen.
        ASSERT_TRUE(ComputeRect(o, canvas, r)) << o.path();
        EXPECT_GE(r.x, 0.0f) << o.path();
        EXPECT_GE(r.y, 0.0f) << o.path();
        // A control may touch the edge: x 1800 with width 120 still passes on a canvas 1920 wide.
        EXPECT_LE(r.x + r.w, canvas.width) << o.path();
        EXPECT_LE(r.y + r.h, canvas.height) << o.path();
        // The topmost target may be a child of the button, so the loop climbs to the nearest
        // object that has a Button. A null hit stays null and fails the comparison.
        GameObject* hit = HitTest(session->world(), canvas, r.center());
        while (hit && !hit->GetComponent<Button>()) hit = hit->parent();
        EXPECT_EQ(hit, &o) << o.path() << " is covered";
      }
      // Without this, a screen with no shown button would pass with nothing checked.
      EXPECT_GT(shown, 0);
    }
  }
};

TEST_F(MenuLayout, EveryScreenHasItsControlsOnTheCanvasAndUncovered) {
  Open(DS_CONTENT_DIR);
  // These counters open all 25, 15 and 20 level buttons.
  SetPref("ChapterOneLevelUnlock", 24);
  SetPref("ChapterTwoLevelUnlock", 14);
  SetPref("ChapterThreeLevelUnlock", 19);
  StartMenu();
  ExpectEveryControlReachable("main menu");
  Press("/Canvas/MenuPanel/Garage");
  ExpectEveryControlReachable("garage, owned car");
  Press("/Canvas/GaragePanel/CarButtons/Car6");
  ExpectEveryControlReachable("garage, car for sale");
  Press("/Canvas/GaragePanel/CarButtons/Car1");
  Press("/Canvas/GaragePanel/Paint");
  // Paint 9 is not owned on a fresh store, so choosing it brings up the Buy action; paint 0 below
  // is the worn one.
  Press("/Canvas/PaintShopPanel/Items/Paint9");
  ExpectEveryControlReachable("paint shop, buy");
  Press("/Canvas/PaintShopPanel/Items/Paint0");
  ExpectEveryControlReachable("paint shop, equipped");
  Press("/Canvas/PaintShopPanel/Back");
  Press("/Canvas/GaragePanel/Rims");
  Press("/Canvas/RimShopPanel/Items/Rim7");
  ExpectEveryControlReachable("rim shop");
  Press("/Canvas/RimShopPanel/Back");
  Press("/Canvas/GaragePanel/Back");
  Press("/Canvas/MenuPanel/Play");
  ExpectEveryControlReachable("chapters");
  for (int chapter = 1; chapter <= 3; ++chapter) {
    Ok("call MenuManager.OpenModesPanel");
    Press("/Canvas/ModesPanel/Chapter" + std::to_string(chapter));
    ExpectEveryControlReachable("levels of chapter " + std::to_string(chapter));
  }
  Ok("call MenuManager.LoadHome");
  Press("/Canvas/MenuPanel/TrafficQuiz");
  ExpectEveryControlReachable("quiz cards");
  Ok("call MenuManager.LoadHome");
  Press("/Canvas/MenuPanel/DailyReward");
  ExpectEveryControlReachable("daily reward");
  Ok("call MenuManager.LoadHome");
  Press("/Canvas/MenuPanel/Settings");
  Wait(2.1);
  ExpectEveryControlReachable("settings");
  Press("/Canvas/SettingPanel/Window/Tabs/GraphicsTab");
  Press("/Canvas/SettingPanel/Window/Pages/Graphics/Options/Detail");
  ExpectEveryControlReachable("graphics settings");
  Ok("call MenuManager.LoadHome");
  Press("/Canvas/MenuPanel/Exit");
  Wait(2.1);
  ExpectEveryControlReachable("exit");
}

}  // namespace
}  // namespace ds::test
