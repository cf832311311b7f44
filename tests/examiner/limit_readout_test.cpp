// The dashboard's limit sign: the limit the examiner marks against, and the speed in its warning colour while the
// car is over it, on real courses driven through the car's controls.
#include "examiner_drive.h"
#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace ds::test {
namespace {

constexpr Lane kCityNorth{{0.0f, -40.0f}, 0.0f, 2.75f};  // city 1's first straight: the city's own 50
constexpr const char* kSign = "/Canvas/Hud/Limit";

class LimitReadoutTest : public ExaminerTest {
 protected:
  bool SpeedInWarningColour() {
    GameObject* o = world().FindObject("/Canvas/Hud/Speed/Value");
    const ds::Text* t = o ? o->GetComponent<ds::Text>() : nullptr;
    EXPECT_NE(t, nullptr);
    return t && t->color.g < 0.5f;
  }
};

TEST_F(LimitReadoutTest, ShowsTheLimitInForceAndWarnsWhileOverIt) {
  Begin(1, 0);
  Place(kCityNorth, 40.0f, 45.0f);
  Drive(kCityNorth, 45.0f, 1.0f);
  ASSERT_TRUE(Shown(kSign));
  EXPECT_EQ(Text(std::string(kSign) + "/Value"), "50");
  EXPECT_FALSE(SpeedInWarningColour()) << "45 in a 50";

  Drive(kCityNorth, 58.0f, 1.5f);
  EXPECT_TRUE(SpeedInWarningColour()) << "58 in a 50";
  Drive(kCityNorth, 40.0f, 2.0f);
  EXPECT_FALSE(SpeedInWarningColour()) << "back under the limit";
}

TEST_F(LimitReadoutTest, TheCarParkShowsItsOwnLimitWithNoBoard) {
  Begin(2, 0);
  Frames(30);
  ASSERT_TRUE(Shown(kSign));
  EXPECT_EQ(Text(std::string(kSign) + "/Value"), "20");
}

TEST_F(LimitReadoutTest, HiddenWhileTheExaminerIsOff) {
  Ok("pref set ExaminerOff int 1");
  Begin(1, 0);
  Place(kCityNorth, 40.0f, 58.0f);
  Drive(kCityNorth, 58.0f, 1.0f);
  EXPECT_FALSE(Shown(kSign));
  EXPECT_FALSE(SpeedInWarningColour());
}

}  // namespace
}  // namespace ds::test
