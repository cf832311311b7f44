// UI layout and the player's hit rules for presses.
#include "world_fixture.h"

#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace ds::test {
namespace {

// Each test starts with a 200 by 100 button in the middle of one canvas and a probe on a separate
// object, so the probe's value tells whether a press got through.
class UiTest : public WorldTest {
 protected:
  // Anchors and pivot keep their defaults, which measure pos from the middle of the canvas: {0, 0}
  // puts the button's centre at (960, 540).
  GameObject& Widget(GameObject& parent, const char* name, Vec2 pos, Vec2 size) {
    GameObject& o = parent.CreateChild(name);
    UIRect& r = o.AddComponent<UIRect>();
    r.position = pos;
    r.size = size;
    return o;
  }
  // The base SetUp must run first, because it creates the world these objects live in.
  void SetUp() override {
    WorldTest::SetUp();
    canvas = &world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject& b = Widget(*canvas, "Button", {0, 0}, {200, 100});
    b.AddComponent<Image>();
    button = &b.AddComponent<Button>();
    GameObject& probeObject = world->CreateObject("Target");
    probe = &probeObject.AddComponent<Probe>();
    // The binding names a component type, not an object, so it reaches the probe on Target,
    // outside the canvas.
    button->onClick = {"Probe.Add 5"};
  }
  // Borrowed pointers: the objects belong to the world, which TearDown destroys.
  GameObject* canvas = nullptr;
  Button* button = nullptr;
  Probe* probe = nullptr;
};

TEST_F(UiTest, LayoutFollowsAnchorsPivotAndScale) {
  GameObject& stretched = canvas->CreateChild("Stretch");
  UIRect& r = stretched.AddComponent<UIRect>();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  // With the anchors on opposite corners, size is added to the anchored span: 1920 - 40 = 1880
  // wide, and the 40 is split evenly, which puts the left edge at 20.
  r.size = {-40, -40};
  UiRect out;
  ASSERT_TRUE(ComputeRect(stretched, CanvasSize{}, out));
  EXPECT_FLOAT_EQ(out.x, 20);
  EXPECT_FLOAT_EQ(out.w, 1880);
  // A level button enlarged 1.05 × 1.15 grows about its centre.
  button->gameObject().transform().localScale = {1.05f, 1.15f, 1};
  ASSERT_TRUE(ComputeRect(button->gameObject(), CanvasSize{}, out));
  EXPECT_FLOAT_EQ(out.w, 210);
  EXPECT_FLOAT_EQ(out.h, 115);
  EXPECT_FLOAT_EQ(out.center().x, 960);
  EXPECT_FLOAT_EQ(out.center().y, 540);
  // A wide window widens the canvas, the height stays at reference size.
  const CanvasSize wide = CanvasForWindow(2560, 1080);
  EXPECT_FLOAT_EQ(wide.height, 1080);
  EXPECT_FLOAT_EQ(wide.width, 2560);
}

TEST_F(UiTest, PressRunsTheBindingOnlyWhenAPlayerCouldPressIt) {
  std::string error;
  ASSERT_TRUE(PressButton(*world, CanvasSize{}, *button, error)) << error;
  EXPECT_EQ(probe->value, 5);

  button->interactable = false;
  EXPECT_FALSE(PressButton(*world, CanvasSize{}, *button, error));
  EXPECT_NE(error.find("not interactable"), std::string::npos);
  // Undone before the next case, so that each refusal has a single cause.
  button->interactable = true;

  button->gameObject().SetActive(false);
  EXPECT_FALSE(PressButton(*world, CanvasSize{}, *button, error));
  EXPECT_NE(error.find("hidden"), std::string::npos);
  button->gameObject().SetActive(true);

  // A later sibling of the button, so it is drawn over it and takes the hit.
  GameObject& cover = Widget(*canvas, "Cover", {0, 0}, {1920, 1080});
  cover.AddComponent<Image>();
  EXPECT_FALSE(PressButton(*world, CanvasSize{}, *button, error));
  EXPECT_NE(error.find("covered by /Canvas/Cover"), std::string::npos) << error;
  // Still the 5 from the first press: none of the three refusals ran the binding.
  EXPECT_EQ(probe->value, 5);
}

TEST_F(UiTest, TheTopmostCanvasTakesTheHitBySortOrderThenTreeOrder) {
  // Returns the cover, not the root, since the cover is what HitTest reports. It spans x 760 to
  // 1160 and y 340 to 740, which hides the whole button.
  auto overlay = [&](const char* name, int sortOrder, bool keepAlive) -> GameObject& {
    GameObject& root = world->CreateObject(name);
    root.AddComponent<Canvas>().sortOrder = sortOrder;
    if (keepAlive) world->DontDestroyOnLoad(root);
    GameObject& cover = Widget(root, "Cover", {0, 0}, {400, 400});
    cover.AddComponent<Image>();
    return cover;
  };
  const Vec2 middle{960, 540};
  EXPECT_EQ(HitTest(*world, CanvasSize{}, middle), &button->gameObject());
  overlay("Below", -1, false);  // later in the tree, lower in the stack
  EXPECT_EQ(HitTest(*world, CanvasSize{}, middle), &button->gameObject());
  GameObject& same = overlay("Same", 0, false);  // the same order: the later canvas is on top
  EXPECT_EQ(HitTest(*world, CanvasSize{}, middle), &same);
  GameObject& kept = overlay("Kept", 0, true);  // keep-alive canvases come after the scene's
  EXPECT_EQ(HitTest(*world, CanvasSize{}, middle), &kept);
  // Sort order outranks keep-alive: 5 beats the kept canvas at 0.
  GameObject& above = overlay("Above", 5, false);
  EXPECT_EQ(HitTest(*world, CanvasSize{}, middle), &above);
  EXPECT_EQ(HitTest(*world, CanvasSize{}, {1900, 20}), nullptr) << "nothing there but the bare canvases";
}

TEST_F(UiTest, ABindingPrefersTheComponentOnThePressedControlsOwnObject) {
  // Added after onClick was set, so the preference has to be applied later than that assignment.
  Probe& own = button->gameObject().AddComponent<Probe>();
  std::string error;
  ASSERT_TRUE(PressButton(*world, CanvasSize{}, *button, error)) << error;
  EXPECT_EQ(own.value, 5);
  EXPECT_EQ(probe->value, 0);
}

TEST_F(UiTest, PointerClicksOnReleaseOverTheSameButton) {
  UiPointer pointer;
  pointer.Down(*world, CanvasSize{}, {960, 540});
  EXPECT_TRUE(button->pressed);
  pointer.Up(*world, CanvasSize{}, {10, 10});  // released elsewhere: no click
  EXPECT_EQ(probe->value, 0);
  pointer.Down(*world, CanvasSize{}, {960, 540});
  pointer.Up(*world, CanvasSize{}, {965, 545});
  // Exactly 5 also confirms that the first release added nothing.
  EXPECT_EQ(probe->value, 5);
}

TEST_F(UiTest, SliderTakesPlayerValuesClampedToItsRange) {
  GameObject& s = Widget(*canvas, "Slider", {0, 300}, {400, 40});
  Slider& slider = s.AddComponent<Slider>();
  std::string error;
  ASSERT_TRUE(SlideSlider(*world, slider, 1.7f, error));
  EXPECT_FLOAT_EQ(slider.value, 1.0f);
  UiPointer pointer;
  // The track runs from x = 760 to 1160, so (860 - 760) / 400 = 0.25.
  pointer.Down(*world, CanvasSize{}, {760 + 100, 840});  // a quarter along the track
  EXPECT_NEAR(slider.value, 0.25f, 1e-4f);
  // Without an Up the drag goes on, even past the canvas edge at 1920, and the value stops at the
  // maximum.
  pointer.Move(*world, CanvasSize{}, {2000, 840});
  EXPECT_FLOAT_EQ(slider.value, 1.0f);
}

}  // namespace
}  // namespace ds::test
