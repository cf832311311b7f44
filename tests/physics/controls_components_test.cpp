// The on-screen controls, the driving camera and the walker as components, driven through the UI pointer and keys.
#include <cmath>

#include <gtest/gtest.h>

#include "component_scene.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/touch_controls_fade.h"

namespace ds::test {
namespace {

// Builds small scenes and plays them frame by frame to check the on-screen controls, the driving
// camera and the walker. ControlsScene lays out a canvas with one group per control scheme; a test
// presses on a widget through UiPointer or sets keys and axes, steps the scene, then reads
// MobileControls::Output or the widget's own state. CameraScene puts a car on a floor and lets a
// camera follow it, and the walker test uses a bare PhysicsScene. Canvas points have y growing
// downwards, while the physics world has y upwards.
constexpr CanvasSize kCanvas{1920.0f, 1080.0f};

// Adds a fixed-size image at one anchor point and returns it, so that callers can chain a Button
// or switch its raycasts off.
GameObject& Widget(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject& o = parent.CreateChild(name);
  auto& r = o.AddComponent<UIRect>();
  // With the pivot on the anchor, position is the offset of the widget's matching corner from the
  // parent's: anchor {1, 1} with x = -60 ends the widget 60 short of the right edge.
  r.anchorMin = r.anchorMax = r.pivot = anchor;
  r.position = position;
  r.size = size;
  o.AddComponent<Image>();
  return o;
}

// Each group gets pedals of its own, so TouchButtons/Gas and SteeringWheel/Gas are two buttons at
// the same spot, and a test must name the one in the shown group.
GameObject& Group(GameObject& controls, const std::string& name) {
  GameObject& g = controls.CreateChild(name);
  auto& r = g.AddComponent<UIRect>();
  // Anchors on opposite corners with no extra size stretch the group over its parent.
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.size = {0, 0};
  // Gas is 150 wide and ends 60 from the right edge while Brake ends 250 from it, which leaves 250
  // - 60 - 150 = 40 between them.
  for (auto [pedal, x] : {std::pair{"Brake", -250.0f}, std::pair{"Gas", -60.0f}})
    Widget(g, pedal, {1, 1}, {x, -40}, {150, 200}).AddComponent<Button>();
  return g;
}

// The course HUD's control groups, laid out like the course scene's.
struct ControlsScene : PhysicsScene {
  GameObject* canvas;
  MobileControls* controls;
  UiPointer pointer;

  ControlsScene() {
    canvas = &Hidden("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject& holder = canvas->CreateChild("Controls");
    auto& c = holder.AddComponent<MobileControls>();
    GameObject& buttons = Group(holder, "TouchButtons");
    Widget(buttons, "SteerLeft", {0, 1}, {50, -60}, {180, 180}).AddComponent<Button>();
    Widget(buttons, "SteerRight", {0, 1}, {260, -60}, {180, 180}).AddComponent<Button>();
    GameObject& tilt = Group(holder, "Tilt");
    // The indicator only shows the tilt, so it must not catch the pointer.
    Widget(tilt, "TiltIndicator", {0, 1}, {60, -60}, {220, 220}).GetComponent<Image>()->raycastTarget = false;
    GameObject& wheel = Group(holder, "SteeringWheel");
    Widget(wheel, "Wheel", {0, 1}, {40, -40}, {380, 380});
    GameObject& stick = Group(holder, "Joystick");
    GameObject& base = Widget(stick, "Base", {0, 1}, {60, -60}, {320, 320});
    // Anchored and pivoted in the middle, the knob rests at position zero, and its position is
    // directly its offset from the base's centre.
    Widget(base, "Knob", {0.5f, 0.5f}, {0, 0}, {150, 150});
    c.touchButtons = buttons.ref();
    c.tilt = tilt.ref();
    c.steeringWheel = wheel.ref();
    c.joystick = stick.ref();
    // Switched on last, once all four group refs are set, so the controls do not start half wired.
    canvas->SetActive(true);
    controls = &c;
  }

  // Works out from the layout where a widget's middle lies on kCanvas, so tests press by path and
  // not by fixed coordinates. The path starts below Controls and must name an existing object.
  Vec2 Centre(const std::string& path) {
    UiRect r;
    EXPECT_TRUE(ComputeRect(*world.FindObject("/Canvas/Controls/" + path), kCanvas, r)) << path;
    return r.center();
  }
  GameObject& Find(const std::string& path) { return *world.FindObject("/Canvas/Controls/" + path); }
  DriveInput Output() { return MobileControls::Output(world); }
};

TEST(MobileControlsTest, OnlyValidSchemesChangeTheShownControls) {
  ControlsScene s;
  s.Frames(1);
  struct Case {
    int asked;
    int shown;
  };
  // The index is the scheme number, so the order must match schemes 0 to 3.
  const char* groups[] = {"TouchButtons", "Tilt", "SteeringWheel", "Joystick"};
  // The first-run scheme is the steering wheel; values outside 0..3 change nothing.
  for (const Case& c : {Case{-1, 2}, Case{4, 2}, Case{0, 0}, Case{99, 0}, Case{3, 3}, Case{1, 1}, Case{2, 2}}) {
    // The cases share one scene and build on each other: once 0 is chosen, asking for 99 must
    // leave 0 and not go back to the first-run 2.
    MobileControls::SetMobileControlScheme(s.world, c.asked);
    s.Frames(1);
    EXPECT_EQ(MobileControls::activeScheme(s.world), c.shown) << c.asked;
    for (int g = 0; g < 4; ++g) EXPECT_EQ(s.Find(groups[g]).activeSelf(), g == c.shown) << c.asked << " " << groups[g];
  }
  s.controls->scheme = 7;  // a bad value set from outside is put back
  s.Frames(1);
  EXPECT_EQ(MobileControls::activeScheme(s.world), 2);
}

TEST(MobileControlsTest, HeldButtonsDriveTheCar) {
  ControlsScene s;
  s.Floor();
  GameObject& car = s.Car();
  MobileControls::SetMobileControlScheme(s.world, 0);
  s.Frames(30);
  s.pointer.Down(s.world, kCanvas, s.Centre("TouchButtons/Gas"));
  s.Seconds(2.0f);
  EXPECT_EQ(s.Output().throttle, 1.0f);
  // Checks that the pedal reaches the car itself and not just the controls' output.
  EXPECT_GT(PhysicsScene::Controller(car).speedKmh(), 15.0f);
  s.pointer.Up(s.world, kCanvas, s.Centre("TouchButtons/Gas"));
  s.pointer.Down(s.world, kCanvas, s.Centre("TouchButtons/SteerLeft"));
  // Steering builds up at 3 per second, so full lock takes a third of a second and half a second
  // is enough.
  s.Seconds(0.5f);
  EXPECT_EQ(s.Output().throttle, 0.0f);
  EXPECT_EQ(s.Output().steer, -1.0f) << "the steer ramps to full left";
  EXPECT_EQ(PhysicsScene::Controller(car).input().steer, -1.0f) << "merged into the car's input";
  s.pointer.Up(s.world, kCanvas, s.Centre("TouchButtons/SteerLeft"));
  s.Seconds(0.5f);
  EXPECT_EQ(s.Output().steer, 0.0f);
}

TEST(MobileControlsTest, TheWheelTurnsWithThePointerAndSpringsBack) {
  ControlsScene s;
  s.Frames(1);
  const Vec2 centre = s.Centre("SteeringWheel/Wheel");
  s.pointer.Down(s.world, kCanvas, centre + Vec2(0, -150));  // top of the wheel
  s.Frames(1);
  // The turn is the change of direction seen from the wheel's centre, from straight up to straight
  // right, so the press at the top has to come first.
  s.pointer.Move(s.world, kCanvas, centre + Vec2(150, 0));  // a quarter turn clockwise
  s.Frames(1);
  EXPECT_TRUE(s.pointer.capturing());
  EXPECT_NEAR(s.Output().steer, 90.0f / ControlSchemes::kMaxWheelDegrees, 0.01f) << "right";
  const Quat turned = s.Find("SteeringWheel/Wheel").transform().localRotation;
  // The angle of a quaternion carries no direction, so the sign of the axis is checked as well.
  EXPECT_NEAR(glm::degrees(glm::angle(turned)), 90.0f, 0.5f);
  EXPECT_LT(glm::axis(turned).z, 0.0f) << "drawn clockwise: minus the turn about Z";
  s.pointer.Up(s.world, kCanvas, centre + Vec2(150, 0));
  s.Seconds(0.5f);
  EXPECT_EQ(s.Output().steer, 0.0f);
  EXPECT_NEAR(glm::angle(s.Find("SteeringWheel/Wheel").transform().localRotation), 0.0f, 1e-3f);
}

TEST(MobileControlsTest, TheWheelOnScreenTurnsWithTheKeysAndSticks) {
  ControlsScene s;
  s.Frames(1);
  // Full lock is 270 degrees, so the drawn wheel should stand at 0.25 * 270 = 67.5.
  s.world.input().SetAxis("Horizontal", 0.25f);  // a quarter of full lock to the right
  s.Frames(1);
  const Quat turned = s.Find("SteeringWheel/Wheel").transform().localRotation;
  EXPECT_NEAR(glm::degrees(glm::angle(turned)), 0.25f * ControlSchemes::kMaxWheelDegrees, 0.5f);
  EXPECT_LT(glm::axis(turned).z, 0.0f) << "clockwise, as for a right turn";
  EXPECT_EQ(s.Output().steer, 0.0f) << "only the picture turns; the keys steer the car themselves";
  s.world.input().SetAxis("Horizontal", 0.0f);
  s.Frames(1);
  EXPECT_NEAR(glm::angle(s.Find("SteeringWheel/Wheel").transform().localRotation), 0.0f, 1e-3f);
}

// Driving on with the keyboard or a controller fades the on-screen controls out; they stay in place and the first
// touch on one brings them all back and works at once.
TEST(MobileControlsTest, DrivingWithKeysFadesTheControlsUntilOneIsTouched) {
  ControlsScene s;
  auto& fade = s.canvas->AddComponent<TouchControlsFade>();
  // Fading the parent of all four groups covers every scheme, the hidden ones included.
  fade.groups = {s.world.FindObject("/Canvas/Controls")->ref()};
  auto alpha = [&](const std::string& path) { return s.Find(path).GetComponent<Image>()->color.a; };
  s.Frames(1);
  s.world.input().SetKey(Key::W, true);
  s.Seconds(0.5f);
  EXPECT_EQ(alpha("SteeringWheel/Wheel"), 1.0f) << "a moment of keys is not yet a choice";
  s.Seconds(2.0f);
  for (const char* widget : {"SteeringWheel/Wheel", "SteeringWheel/Gas", "SteeringWheel/Brake"})
    EXPECT_EQ(alpha(widget), 0.0f) << widget;
  // Faded is not the same as switched off: the pedal must stay active to receive the touch that
  // brings the controls back.
  EXPECT_TRUE(s.Find("SteeringWheel/Gas").activeInHierarchy());
  s.world.input().SetKey(Key::W, false);
  s.Seconds(1.0f);
  EXPECT_EQ(alpha("SteeringWheel/Wheel"), 0.0f) << "letting go of the keys does not bring them back";
  s.pointer.Down(s.world, kCanvas, s.Centre("SteeringWheel/Gas"));
  s.Frames(1);
  // One frame after the press the pedal already works, before the fade back has had its time. W is
  // up by now, so the throttle comes from the touch.
  EXPECT_EQ(s.Output().throttle, 1.0f) << "the touch lands on the pedal";
  s.Seconds(0.3f);
  // SteerLeft sits in the hidden touch button group, so it shows that the other schemes come back
  // too.
  for (const char* widget : {"SteeringWheel/Wheel", "SteeringWheel/Gas", "TouchButtons/SteerLeft"})
    EXPECT_EQ(alpha(widget), 1.0f) << widget;
  s.pointer.Up(s.world, kCanvas, s.Centre("SteeringWheel/Gas"));
}

TEST(MobileControlsTest, TheJoystickKnobFollowsThePointerWithinItsBase) {
  ControlsScene s;
  MobileControls::SetMobileControlScheme(s.world, 3);
  s.Frames(1);
  const Vec2 centre = s.Centre("Joystick/Base");
  // The press decides the grab: 500 from the centre lies beyond the base's half size of 160, so no
  // drag begins.
  s.pointer.Down(s.world, kCanvas, centre + Vec2(0, -500));  // far above: clamped to the rim
  s.Frames(1);
  EXPECT_EQ(s.Output().throttle, 0.0f) << "outside the base the pointer grabs nothing";
  s.pointer.Up(s.world, kCanvas, centre);
  s.pointer.Down(s.world, kCanvas, centre);
  // Once grabbed at the centre, the stick stays held outside the base and its travel is limited,
  // which gives full throttle.
  s.pointer.Move(s.world, kCanvas, centre + Vec2(0, -500));
  s.Frames(1);
  EXPECT_EQ(s.Output().throttle, 1.0f) << "up is gas";
  EXPECT_EQ(s.Output().brake, 0.0f);
  const Vec2 knob = s.Find("Joystick/Base/Knob").GetComponent<UIRect>()->position;
  EXPECT_LT(knob.y, -50.0f);
  EXPECT_LE(glm::length(knob), 160.0f) << "within the base";
  // Even if 160 were full travel, 100 would give 0.625, and past a dead zone of 0.1 that is (0.625
  // - 0.1) / 0.9 = 0.58.
  s.pointer.Move(s.world, kCanvas, centre + Vec2(100, 0));
  s.Frames(1);
  EXPECT_GT(s.Output().steer, 0.5f);
  s.pointer.Up(s.world, kCanvas, centre + Vec2(100, 0));
  s.Frames(1);
  EXPECT_EQ(s.Output().steer, 0.0f);
  EXPECT_EQ(s.Find("Joystick/Base/Knob").GetComponent<UIRect>()->position, Vec2(0.0f));
}

TEST(MobileControlsTest, KeysTiltTheDeviceOnTheDesktop) {
  ControlsScene s;
  MobileControls::SetMobileControlScheme(s.world, 1);
  s.Frames(30);
  EXPECT_EQ(s.Output().steer, 0.0f) << "level until the pointer moves or a key tilts";
  s.world.input().SetKey(Key::D, true);
  s.Seconds(0.5f);
  EXPECT_EQ(s.Output().steer, 1.0f);
  // Full steer needs a tilt of 30 degrees, so the indicator should be well past 25.
  EXPECT_GT(glm::degrees(glm::angle(s.Find("Tilt/TiltIndicator").transform().localRotation)), 25.0f);
  s.world.input().SetKey(Key::D, false);
  // The tilt follows the pointer's x across the screen, so the height does not matter; D has to be
  // up first so that it no longer tilts to the right.
  s.world.input().SetPointerPosition({0.0f, 540.0f});  // the left edge
  s.Seconds(1.0f);
  EXPECT_EQ(s.Output().steer, -1.0f);
}

TEST(MobileControlsTest, APointerTargetHiddenWhileHeldLetsGo) {
  ControlsScene s;
  s.Frames(1);
  const Vec2 centre = s.Centre("SteeringWheel/Wheel");
  s.pointer.Down(s.world, kCanvas, centre + Vec2(0, -100));
  // The scene never adds this component to the wheel; it is there once the controls have run a
  // frame.
  auto* target = s.Find("SteeringWheel/Wheel").GetComponent<PointerTarget>();
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->held);
  // The offset is measured from the wheel's centre, and the extent is half its size: 380 / 2 =
  // 190.
  EXPECT_EQ(target->offset, Vec2(0, -100));
  EXPECT_EQ(target->extent, Vec2(190, 190));
  // No frame runs from here to the checks, so hiding the group and moving the pointer must be
  // enough to let go.
  MobileControls::SetMobileControlScheme(s.world, 0);
  s.pointer.Move(s.world, kCanvas, {960.0f, 300.0f});  // over nothing
  EXPECT_FALSE(target->held);
  EXPECT_FALSE(s.pointer.capturing());
}

// ---- Camera -------------------------------------------------------------------------------------------------------

struct CameraScene : PhysicsScene {
  GameObject* car;
  DrivingCamera* camera;
  CameraScene() {
    Floor();
    car = &Car();
    GameObject& o = Hidden("DrivingCamera", {0, 4, 9});
    camera = &o.AddComponent<DrivingCamera>();
    o.SetActive(true);
  }
  Vec3 Eye() const { return camera->transform().localPosition; }
};

TEST(DrivingCameraTest, ChangeViewCyclesAndTheHookReturnsToTheChaseView) {
  CameraScene s;
  s.Frames(10);
  // Pairs the counter with a test of where the eye really is, so a counter that moves without the
  // camera is caught.
  struct View {
    int counter;
    bool (*where)(Vec3 eye, Vec3 car);
  };
  const View views[] = {
      {1, [](Vec3 e, Vec3 c) { return glm::length(e - c) < 2.5f; }},       // on the bonnet
      {2, [](Vec3 e, Vec3 c) { return e.y - c.y > 10.0f; }},               // high above
      {0, [](Vec3 e, Vec3 c) { return e.z - c.z > 4.0f && e.y > 1.5f; }},  // behind and above
  };
  for (const View& v : views) {
    s.camera->ChangeView();
    // The counter changes within ChangeView, but the eye moves with the frame. One frame must be
    // enough, so the views switch with a jump and not a glide.
    s.Frames(1);
    EXPECT_EQ(s.camera->viewCounter, v.counter);
    EXPECT_TRUE(v.where(s.Eye(), s.car->transform().localPosition)) << v.counter;
  }
  s.world.input().SetKey(Key::C, true);  // the key cycles too
  s.Frames(1);
  EXPECT_EQ(s.camera->viewCounter, 1);
  struct AlwaysFirstView final : CameraViewRule {
    bool ResetToFirstView(World&) override { return true; }
  } rule;
  s.world.SetService<CameraViewRule>(&rule);
  // The counter stands at 1, so without the rule this would go on to 2.
  s.camera->ChangeView();
  s.Frames(1);
  EXPECT_EQ(s.camera->viewCounter, 0);
  s.camera->ChangeView();
  EXPECT_EQ(s.camera->viewCounter, 0) << "stays on the first view while the hook asks";
  const Vec3 forward = s.camera->transform().forward();
  // Straight ahead is z = -1; the limit leaves room for a downward look of up to about 37 degrees.
  EXPECT_LT(forward.z, -0.8f) << "looking down the road";
  // The world holds a plain pointer to the local rule, which is destroyed before the scene, so it
  // is taken out here.
  s.world.SetService<CameraViewRule>(nullptr);
}

TEST(DrivingCameraTest, TheChaseViewStaysInFrontOfAWallBehindTheCar) {
  CameraScene s;
  // The wall is 1 deep around z = 3.5, so its near face is at z = 3. The chase view otherwise
  // stands more than 4 behind the car, at or beyond the wall.
  s.Box("Wall", {0, 2, 3.5f}, {10, 4, 1});
  s.Frames(30);
  EXPECT_LT(s.Eye().z, 3.0f - 0.25f) << "pulled in before the wall, not through it";
  EXPECT_GT(s.Eye().z, 0.0f);
}

// ---- Walker -------------------------------------------------------------------------------------------------------

TEST(CharacterMoverTest, TheWalkerClimbsAStepAndStopsAtAWall) {
  PhysicsScene s;
  s.Floor();
  s.Box("Step", {0, 0.15f, -6.5f}, {4, 0.3f, 7});  // top at 0.3 m from z = -3 to -10
  s.Box("Wall", {0, 1.5f, -10.5f}, {4, 3, 1});     // face at z = -10
  GameObject& walker = s.Hidden("Walker", {0, 0, 0});
  auto& mover = walker.AddComponent<CharacterMover>();
  walker.SetActive(true);
  // The walker is pushed again before each frame and keeps pushing after it has arrived, so the
  // end position shows it held by the wall and not still on its way.
  for (int i = 0; i < 8 * 60; ++i) {
    mover.Move({0, 0, -2.5f});
    s.Frames(1);
  }
  const Vec3 feet = walker.transform().localPosition;
  EXPECT_NEAR(feet.y, 0.3f, 0.05f) << "on the step";
  // The position is the middle of the body, so it stops one radius short of the face, give or take
  // 0.05.
  EXPECT_GT(feet.z, -10.0f + mover.radius - 0.05f) << "not into the wall";
  EXPECT_LT(feet.z, -9.0f) << "but right up to it";
  EXPECT_TRUE(mover.isGrounded());
  walker.transform().SetPosition({0, 0, 5});  // game code puts it elsewhere
  // A zero move shows that the mover carries on from the new place; had it kept its own old
  // position, the walker would jump back to the wall.
  mover.Move({0, 0, 0});
  s.Frames(1);
  EXPECT_NEAR(walker.transform().localPosition.z, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace ds::test
