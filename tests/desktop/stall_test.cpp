// The first twenty seconds of the menu and of one course of each chapter, played in a real window (software OpenGL
// under Xvfb), every frame drawn: no single frame may take a second. This catches the driver stalling for seconds
// or minutes (a sampler state it handles badly, a surface it spins on); it is not a frame-rate check, which is the
// benchmarks' job (bench/gfx/play_bench.cpp).
#include <gtest/gtest.h>

#include "play_run.h"

// X11 and Mesa keep allocations for the life of the process (see tests/desktop/desktop_host_test.cpp).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace ds::testing {
namespace {

constexpr double kStall = 1.0;  // seconds of wall time for one frame that no player would sit through

class StallTest : public ::testing::TestWithParam<int> {};

TEST_P(StallTest, NoFrameOfTheFirstTwentySecondsTakesASecond) {
  const int chapter = GetParam();
  PlayRun run(1280, 720);
  if (!run.hasDisplay()) GTEST_SKIP() << run.error();
  ASSERT_TRUE(run.host()) << run.error();
  ASSERT_TRUE(run.Open(chapter)) << run.error();
  const PlayStats stats = run.Play(20.0, 1.0 / 60.0, kStall);
  EXPECT_LT(stats.longestFrameSeconds, kStall) << "frame " << stats.longestFrame << " (" << stats.longestFrame / 60.0
                                               << " s in) took " << stats.longestFrameSeconds << " s";
}

std::string SceneName(const ::testing::TestParamInfo<int>& info) {
  static const char* kNames[] = {"Menu", "City", "CarPark", "Ground"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(MenuAndFirstCourses, StallTest, ::testing::Values(0, 1, 2, 3), SceneName);

}  // namespace
}  // namespace ds::testing
