/*
 * Brings a game session to a known point in a course and sorts its log lines into kinds of ad
 * request. SetUp opens the game and settles the ads, then StartCourse loads a level.
 * CloseStartPage and HitObstacle act on that loaded scene, so they must come after it.
 */
#include "course_session.h"

#include "game/course/game_manager.h"
#include "game/course/track_triggers.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_components.h"

namespace ds::test {

void CourseTest::SetUp() {
  ASSERT_TRUE(OpenGame());
  // The consent question is answered and no ad fills: the course's own panels are what is on screen. Requests are
  // still made and logged.
  Ok("ads consent status not-required");
  Ok("ads fill 0");
  Ok("frames 1");
  Logs();
}

void CourseTest::LandBackgroundLoad() { Ok("wait " + std::to_string(kClockedLoadSeconds)); }

void CourseTest::StartCourse(int modeNo, int levelNo) {
  // Set before the load, because the course's first frame runs inside LoadScene. Chapters count
  // from 1, levels from 0.
  SharedMenuFields(world()).modeNo = modeNo;
  SharedMenuFields(world()).levelNo = levelNo;
  LoadScene(2);
}

void CourseTest::CloseStartPage(int modeNo, int levelNo) {
  const char* parent = modeNo == 1 ? "CityInstructions" : "MultiStoryInstructions";
  Ok("press /Canvas/" + std::string(parent) + "/Page" + std::to_string(levelNo) + "/Start");
}

void CourseTest::HitObstacle() {
  GameManager* gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  GameObject* car = gm->vehicleBody ? &gm->vehicleBody->gameObject() : nullptr;
  ASSERT_NE(car, nullptr);
  auto* obstacle = world().FindObjectOfType<HurdlesDetection>();
  ASSERT_NE(obstacle, nullptr) << "the level has no obstacle";
  // Calls the handler directly, so no driving or physics step is needed.
  obstacle->OnCollisionEnter(Collision{car, 4.0f});
}

namespace {
bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
}  // namespace

bool IsInterstitialRequest(const std::string& line) {
  return (Has(line, "interstitial") || Has(line, "Interstitial")) &&
         (Has(line, "requested") || Has(line, "Showing") || Has(line, "not ready"));
}

bool IsRectangleBannerShow(const std::string& line) {
  // The missing first letter lets both "Rectangle" and "rectangle" match.
  return Has(line, "ectangle banner") &&
         (Has(line, "shown") || Has(line, "Showing") || Has(line, "not ready") || Has(line, "not loaded"));
}

}  // namespace ds::test
