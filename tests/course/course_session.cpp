#include "course_session.h"

#include <unistd.h>

#include <atomic>

#include "app/game_setup.h"
#include "game/course/game_manager.h"
#include "game/course/track_triggers.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics_components.h"

namespace ds::test {

void CourseTest::SetUp() {
  static const bool registered = [] {
    RegisterAllClasses();
    return true;
  }();
  (void)registered;
  static std::atomic<int> counter{0};
  dir = std::filesystem::temp_directory_path() /
        ("ds-course-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string error;
  session = CreateHeadlessGame(DS_CONTENT_DIR, dir / "prefs.sqlite3", error);
  ASSERT_TRUE(session) << error;
  // The consent question is answered and no ad fills: the course's own panels are what is on screen. Requests are
  // still made and logged.
  Ok("ads consent status not-required");
  Ok("ads fill 0");
  Ok("frames 1");
  TakeLogLines();
}

void CourseTest::TearDown() {
  session.reset();
  std::filesystem::remove_all(dir);
}

void CourseTest::LandBackgroundLoad() { Ok("wait " + std::to_string(kClockedLoadSeconds)); }

nlohmann::json CourseTest::Ok(const std::string& line) {
  const std::string out = session->console().Execute(line);
  nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
  EXPECT_TRUE(!j.is_discarded() && j.value("ok", false)) << line << " -> " << out;
  return j;
}

nlohmann::json CourseTest::Get(const std::string& expr) { return Ok("get " + expr)["value"]; }
nlohmann::json CourseTest::Obj(const std::string& path) { return Ok("obj " + path)["value"]; }
bool CourseTest::Shown(const std::string& path) { return Obj(path).value("activeInHierarchy", false); }
std::string CourseTest::TextAt(const std::string& path) { return Obj(path).value("text", ""); }
int CourseTest::PrefInt(const std::string& key) { return Ok("pref get " + key)["value"].get<int>(); }

void CourseTest::StartCourse(int modeNo, int levelNo) {
  SharedMenuFields(world()).modeNo = modeNo;
  SharedMenuFields(world()).levelNo = levelNo;
  std::string error;
  ASSERT_TRUE(world().LoadSceneNow(2, error)) << error;
  Ok("frames 1");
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
  obstacle->OnCollisionEnter(Collision{car, 4.0f});
}

std::vector<std::string> CourseTest::LogTexts() {
  std::vector<std::string> texts;
  for (const LogLine& l : TakeLogLines()) texts.push_back(l.text);
  return texts;
}

namespace {
bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
}  // namespace

bool IsInterstitialRequest(const std::string& line) {
  return (Has(line, "interstitial") || Has(line, "Interstitial")) &&
         (Has(line, "requested") || Has(line, "Showing") || Has(line, "not ready"));
}

bool IsRectangleBannerShow(const std::string& line) {
  return Has(line, "ectangle banner") && (Has(line, "shown") || Has(line, "Showing") || Has(line, "not ready") ||
                                          Has(line, "not loaded"));
}

}  // namespace ds::test
