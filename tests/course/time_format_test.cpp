// The two clock formats of the course screen.
#include <gtest/gtest.h>

#include <limits>

#include "game/course/time_format.h"

namespace ds::test {
namespace {

// Pins down the exact text of the countdown, the elapsed time and the hit counter at their edges,
// calling the formatting functions directly with no world or scene.
TEST(TimeFormat, CountdownShowsWholeMinutesAndSecondsAndNeverANegativeValue) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Fractions are cut, not rounded, so 119.99 gives 1:59 and 0.999 gives 0:00.
  for (const Case& c : {Case{120.0f, "2:00"}, Case{119.99f, "1:59"}, Case{65.5f, "1:05"}, Case{9.2f, "0:09"},
                        Case{-0.0001f, "0:00"}, Case{-30.0f, "0:00"}, Case{0.999f, "0:00"}, Case{600.0f, "10:00"},
                        Case{std::numeric_limits<float>::quiet_NaN(), "0:00"}})
    EXPECT_EQ(FormatCountdown(c.seconds), c.text) << c.seconds;
}

TEST(TimeFormat, ElapsedShowsMinutesSecondsAndCutHundredths) {
  struct Case {
    float seconds;
    const char* text;
  };
  // 75.456 s cuts to .45 (not rounded to .46); whole hours are not shown.
  for (const Case& c :
       {Case{75.456f, "01:15.45"}, Case{2.0f, "00:02.00"}, Case{3725.5f, "02:05.50"}, Case{0.0f, "00:00.00"},
        Case{59.999f, "00:59.99"}, Case{-4.0f, "00:00.00"}, Case{std::numeric_limits<float>::infinity(), "00:00.00"}})
    EXPECT_EQ(FormatElapsed(ToDuration(c.seconds)), c.text) << c.seconds;
  // The duration counts milliseconds, so the conversion keeps a digit more than the text shows.
  EXPECT_EQ(ToDuration(75.456f).count(), 75456);
}

TEST(TimeFormat, HitCounterReadsHitsOutOfThree) {
  EXPECT_EQ(FormatHits(0), "0/3");
  EXPECT_EQ(FormatHits(2), "2/3");
  // The count is not held to the limit of three.
  EXPECT_EQ(FormatHits(12), "12/3");
}

}  // namespace
}  // namespace ds::test
