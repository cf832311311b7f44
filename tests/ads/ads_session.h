#pragma once
// A real game session (real store on disk, real content, the simulated ad networks installed by SetUpGame) on a
// store of its own, driven through the console the way a player would; the rewards trust a clock the test sets.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/host/session.h"
#include "platform/rewards/rewards_clock.h"

namespace ds {
class AdsManager;
}

namespace ds::test {

inline constexpr int kStartupScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kCourseScene = 2;
inline constexpr const char* kOverlay = "/DontDestroyOnLoad/AdOverlay";
inline constexpr const char* kTestBannerId = "test-app-0000000000000000/0000000002";

// The wall clock (`now`, which a player can set) and the steady clock (`steady`, real time seen by the game).
class FakeRewardsClock : public RewardsClock {
 public:
  int64_t Now() const override { return now; }
  int64_t Steady() const override { return steady; }
  // Real time passes: both clocks move.
  void Pass(int64_t seconds) {
    now += seconds;
    steady += seconds;
  }
  int64_t now = 1'750'000'000;
  int64_t steady = 1'000;
};

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Closes the game and starts it again on the same store and consent file.
  void Relaunch();
  GameSession& session() { return *session_; }
  World& world() { return session_->world(); }
  AdsManager& ads();

  nlohmann::json Run(const std::string& line);
  nlohmann::json Ok(const std::string& line);
  std::string Fails(const std::string& line);
  nlohmann::json Value(const std::string& expr) { return Ok("get " + expr)["value"]; }
  int Pref(const std::string& key) { return Ok("pref get " + key)["value"].get<int>(); }
  bool Active(const std::string& path) { return Ok("obj " + path)["value"]["activeInHierarchy"].get<bool>(); }
  std::string TextAt(const std::string& path) { return Ok("obj " + path)["value"]["text"].get<std::string>(); }
  std::string OnScreen() { return Value("AdOverlay.showing").get<std::string>(); }

  // Switches to `scene` at once and runs its first frame (the start-up frame runs first when still pending).
  void Enter(int scene);

  // Log lines since the last take.
  std::vector<LogLine> TakeLog();
  std::vector<std::string> TakeTexts();

  FakeRewardsClock clock;
  std::filesystem::path dir;

 private:
  void Open();
  std::unique_ptr<GameSession> session_;
};

// How often `text` occurs in `lines`.
int CountOf(const std::vector<std::string>& lines, const std::string& text);
// Whether `expected` occurs in `lines` in this order (other lines may come between).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected);
// The lines that start with `prefix`.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix);

}  // namespace ds::test
