#include "ads_session.h"

#include "game/ads/ads_manager.h"
#include "game/ads/ostra_rewarded_ad.h"
#include "game/state/progress.h"
#include "platform/core/world.h"

namespace ds::test {

void AdsTest::SetUp() { Open(); }

void AdsTest::Open() {
  TakeLogLines();  // lines of earlier sessions
  ASSERT_TRUE(OpenGame([this](GameSession& s) { s.world().SetService<RewardsClock>(&clock); }));
  ASSERT_NE(world().FindObjectOfType<OstraRewardedAd>(), nullptr)
      << "the start-up scene has no ad services: its objects need {\"template\": \"ads/ad_services\"} and "
         "{\"template\": \"ads/rewards\"}";
}

void AdsTest::Relaunch() {
  session.reset();
  Open();
}

AdsManager& AdsTest::ads() {
  AdsManager* m = Ads();
  EXPECT_NE(m, nullptr) << "no live ad manager";
  return *m;
}

void AdsTest::Enter(int scene) {
  if (world().time().frameCount == 0) Ok("frames 1");
  LoadScene(scene);
}

int CountOf(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& l : lines) n += l == text ? 1 : 0;
  return n;
}

bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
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
