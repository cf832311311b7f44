// The control scheme buttons of the course screen, and the first-person walker.
#include "course_session.h"
#include "game/course/character_control.h"
#include "platform/core/game_object.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds::test {
namespace {

const char* kSchemes[] = {"buttons", "tilt", "wheel", "joystick"};

class ControlsTest : public CourseTest {
 protected:
  // The sprite of each scheme button, as "selected"/"unselected".
  void ExpectSelected(int selected) {
    for (int i = 0; i < 4; ++i) {
      const std::string look = std::string("scheme_") + kSchemes[i] + (i == selected ? "_selected" : "_unselected");
      EXPECT_EQ(Obj("/Canvas/Hud/Schemes/Scheme" + std::to_string(i))["sprite"], look) << i;
    }
  }
};

TEST_F(ControlsTest, TheStoredSchemeIsShownAndDrivenAndABadOneChangesNothing) {
  {
    SCOPED_TRACE("TheStoredSchemeIsShownAndDrivenAndAPressChangesBoth");
    Ok("pref set Controller int 2");
    StartCourse(3, 0);
    ExpectSelected(2);
    EXPECT_EQ(MobileControls::activeScheme(world()), 2);
    EXPECT_TRUE(Shown("/Canvas/Hud/Controls/SteeringWheel"));
    Ok("press /Canvas/Hud/Schemes/Scheme0");
    ExpectSelected(0);
    EXPECT_EQ(PrefInt("Controller"), 0);
    EXPECT_EQ(MobileControls::activeScheme(world()), 0);
    EXPECT_TRUE(Shown("/Canvas/Hud/Controls/TouchButtons"));
    EXPECT_FALSE(Shown("/Canvas/Hud/Controls/SteeringWheel"));
    // The next course starts with the changed scheme.
    StartCourse(3, 1);
    ExpectSelected(0);
  }
  {
    SCOPED_TRACE("AStoredSchemeThatSelectsNoButtonShowsTheWheelsLookAndChangesNothing");
    for (int bad : {7, -1}) {
      SCOPED_TRACE(bad);
      Ok("pref set Controller int 3");
      StartCourse(3, 2);
      ASSERT_EQ(MobileControls::activeScheme(world()), 3);
      Ok("pref set Controller int " + std::to_string(bad));
      LogTexts();
      Ok("call GameManager.ControlsOnStart");
      ExpectSelected(2);
      EXPECT_EQ(MobileControls::activeScheme(world()), 3) << "nothing handed to the vehicle";
      const std::vector<std::string> lines = LogTexts();
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.find("selects no control scheme") != l.npos; }),
                1);
    }
    // A press can only store a real scheme.
    Ok("call GameManager.setControlls 9");
    EXPECT_EQ(PrefInt("Controller"), -1);
  }
}

class WalkerTest : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    StartCourse(3, 0);  // the flat practice yard
    walker = world().FindObject("/Walker");
    ASSERT_NE(walker, nullptr);
    walker->transform().SetPositionAndRotation({-12.0f, 0.2f, 25.0f}, Quat(1, 0, 0, 0));
    walker->SetActive(true);
    Ok("frames 30");  // settle on the ground
  }
  // Distance walked over one second with the keys held, after the axes have eased in.
  float Walk(std::initializer_list<const char*> keys) {
    for (const char* k : keys) Ok(std::string("input key ") + k + " down");
    Ok("wait 0.5");
    const Vec3 from = walker->transform().position();
    Ok("wait 1");
    const Vec3 to = walker->transform().position();
    Ok("input clear");
    Ok("wait 0.5");
    return glm::length(Vec2(to.x - from.x, to.z - from.z));
  }
  GameObject* walker = nullptr;
};

TEST_F(WalkerTest, WalksRunsAndLooksWithAnAccumulatedPitch) {
  EXPECT_TRUE(world().input().pointerLocked());
  // Left Shift runs 1.6 times as fast; diagonal input is no faster than straight input.
  const float walk = Walk({"W"});
  EXPECT_NEAR(walk, 10.0f, 0.6f);
  EXPECT_NEAR(Walk({"W", "LeftShift"}) / walk, 1.6f, 0.08f);
  EXPECT_NEAR(Walk({"W", "D"}) / walk, 1.0f, 0.06f);

  // Pitch pushed 30 degrees past the limit must be worked back before the camera moves again.
  auto* control = walker->GetComponent<CharacterControl>();
  GameObject* camera = walker->FindChild("Camera");
  ASSERT_NE(camera, nullptr);
  auto pitch = [&] { return EulerDegreesFromQuat(camera->transform().localRotation).x; };
  auto look = [&](float my) {
    Ok("input axis \"Mouse Y\" " + std::to_string(my));
    Ok("frames 1");
  };
  const float step = control->sensitivity * world().time().deltaTime;  // degrees per unit of pointer movement
  while (control->xRotation > -70.0f - 30.0f) look(1.0f);
  EXPECT_NEAR(control->xRotation, -100.0f, step);
  EXPECT_NEAR(pitch(), -70.0f, 0.01f) << "the camera stops at the limit";
  const float accumulated = control->xRotation;
  while (control->xRotation < accumulated + 25.0f) look(-1.0f);
  EXPECT_NEAR(pitch(), -70.0f, 0.01f) << "still working the overshoot back";
  while (control->xRotation < -60.0f) look(-1.0f);
  EXPECT_GT(pitch(), -65.0f);
}

}  // namespace
}  // namespace ds::test
