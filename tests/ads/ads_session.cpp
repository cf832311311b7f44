/*
 * Runs one headless game session for a test, on a store in a temporary directory of its own, and
 * turns console replies into JSON that the tests can check. SetUp and Relaunch both start the
 * session through Open, which registers the fixture's clock with the world, so the rewards keep
 * reading the same clock after a restart. Ok and Fails build on Run: they record a failed
 * expectation and let the test go on. Log takes share one buffer, so a take, whichever helper
 * makes it, leaves the next one with just the lines written since.
 */
#include "ads_session.h"

#include <unistd.h>

#include <atomic>

#include "app/game_setup.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ostra_rewarded_ad.h"
#include "game/state/progress.h"
#include "platform/core/world.h"

namespace ds::test {

void AdsTest::SetUp() {
  // The process id keeps test programs running side by side apart, and the counter does the same
  // for tests within one process.
  static std::atomic<int> counter{0};
  dir = std::filesystem::temp_directory_path() /
        ("ds-ads-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // A directory left by an earlier process with the same id would otherwise bring its old prefs
  // into this test.
  std::filesystem::remove_all(dir);
  RegisterAllClasses();
  Open();
}

void AdsTest::TearDown() {
  // The session goes first because its prefs file lies inside the directory removed next.
  session_.reset();
  std::filesystem::remove_all(dir);
}

void AdsTest::Open() {
  HostOptions options;
  options.headless = true;
  options.contentDir = DS_CONTENT_DIR;
  options.prefsPath = dir / "prefs.sqlite3";
  std::string error;
  TakeLogLines();  // lines of earlier sessions
  session_ = GameSession::Create(
      options, MakeHeadlessPlatform(options),
      [this](GameSession& s) {
        SetUpGame(s);
        // Registered after SetUpGame, so the test's clock is the last one set. The world gets a
        // pointer to a fixture member, which outlives the session.
        s.world().SetService<RewardsClock>(&clock);
      },
      error);
  ASSERT_TRUE(session_) << error;
  ASSERT_NE(world().FindObjectOfType<OstraRewardedAd>(), nullptr)
      << "the start-up scene has no ad services: its objects need {\"template\": \"ads/ad_services\"} and "
         "{\"template\": \"ads/rewards\"}";
}

void AdsTest::Relaunch() {
  // Closes the old session before Open builds the new one. Assigning over it in Open alone would
  // have two sessions on the same prefs file for a moment.
  session_.reset();
  Open();
}

AdsManager& AdsTest::ads() {
  AdsManager* m = Ads();
  EXPECT_NE(m, nullptr) << "no live ad manager";
  return *m;
}

nlohmann::json AdsTest::Run(const std::string& line) {
  const std::string out = session_->console().Execute(line);
  // With exceptions off, text that is not JSON comes back as a discarded value, so the failure can
  // print the raw reply.
  nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << out;
  return j;
}

nlohmann::json AdsTest::Ok(const std::string& line) {
  nlohmann::json j = Run(line);
  EXPECT_TRUE(j.value("ok", false)) << line << " -> " << j.dump();
  return j;
}

std::string AdsTest::Fails(const std::string& line) {
  nlohmann::json j = Run(line);
  // The default is the opposite of the one in Ok, so a reply without an "ok" field fails both
  // checks.
  EXPECT_FALSE(j.value("ok", true)) << line << " -> " << j.dump();
  return j.value("error", "");
}

void AdsTest::Enter(int scene) {
  if (world().time().frameCount == 0) Ok("frames 1");
  std::string error;
  ASSERT_TRUE(world().LoadSceneNow(scene, error)) << error;
  Ok("frames 1");
}

std::vector<LogLine> AdsTest::TakeLog() { return TakeLogLines(); }

std::vector<std::string> AdsTest::TakeTexts() {
  std::vector<std::string> texts;
  for (LogLine& l : TakeLogLines()) texts.push_back(std::move(l.text));
  return texts;
}

int CountOf(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& l : lines) n += l == text ? 1 : 0;
  return n;
}

bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  // Index of the expected line still to be found. One log line can match one entry at most, so a
  // text listed twice must have been written twice.
  size_t next = 0;
  for (const std::string& l : lines)
    if (next < expected.size() && l == expected[next]) ++next;
  return next == expected.size();
}

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace ds::test
