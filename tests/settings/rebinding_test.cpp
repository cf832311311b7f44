// Rebinding as the player does it on the settings screen, tried on a real course: the rebound key drives, the old one
// does nothing, a taken key swaps, defaults come back, the bindings outlive the process, a bad record falls back.
#include "settings_session.h"

#include "platform/core/input_map.h"

namespace ds::test {
namespace {

class RebindingTest : public SettingsSession {
 protected:
  // What the running game uses now, as text; the stored record is read through Pref instead.
  std::string Bindings() { return Ok("input bindings")["value"]["keyboard"].get<std::string>(); }
  // km/h after holding `key` for two seconds on a fresh course.
  float SpeedHolding(const std::string& key) {
    // Loading the course anew puts the car back at its start, so speed from an earlier call does
    // not carry over.
    EnterCourse(0);
    Wait(0.5);
    Ok("input key " + key + " down");
    Wait(2.0);
    Ok("input key " + key + " up");
    return Speed();
  }
  // A newly made InputMap holds the defaults, and its text has the same form as Bindings(), so the
  // two compare as strings.
  static std::string DefaultKeys() { return InputMap().ToText(InputDevice::Keyboard); }
};

TEST_F(RebindingTest, AReboundKeyDrivesTheCarAndTheOldOneDoesNothing) {
  StartMenu();
  OpenSettings();
  RebindKey("Accelerate", 0, "I");
  EXPECT_EQ(TextOf(std::string(kPages) + "/Controls/Keyboard/RowAccelerate/Key/Label"), "I");
  EXPECT_NE(Pref("KeyboardBindings").get<std::string>().find("Accelerate=I,"), std::string::npos) << "stored at once";
  Press(std::string(kWindow) + "/Done");
  EXPECT_GT(SpeedHolding("I"), 5.0f) << "the new key drives";
  // Speed() gives -1 when there is no car, which fails here too: its absolute value, 1, is above
  // 0.5.
  EXPECT_LT(std::abs(SpeedHolding("W")), 0.5f) << "the old key does nothing";
}

TEST_F(RebindingTest, ATakenKeyWarnsAndSwapsOrLeavesBoth) {
  StartMenu();
  OpenSettings();
  const std::string before = Bindings();
  RebindKey("Accelerate", 0, "S");  // brake's key
  ASSERT_TRUE(Shown(std::string(kWindow) + "/Capture/Conflict"));
  Press(std::string(kWindow) + "/Capture/Conflict/Card/Cancel");
  EXPECT_EQ(Bindings(), before) << "cancel leaves both as they were";

  // Cancel ended the first capture, so the rebinding starts over from the row's button.
  RebindKey("Accelerate", 0, "S");
  Press(std::string(kWindow) + "/Capture/Conflict/Card/Swap");
  const std::string swapped = Bindings();
  EXPECT_NE(swapped.find("Accelerate=S,"), std::string::npos) << swapped;
  EXPECT_NE(swapped.find("BrakeReverse=W,"), std::string::npos) << "brake takes accelerate's old key: " << swapped;
  EXPECT_FALSE(Shown(std::string(kWindow) + "/Capture/Conflict"));
  Press(std::string(kWindow) + "/Done");
  EXPECT_GT(SpeedHolding("S"), 5.0f) << "S now accelerates";
}

TEST_F(RebindingTest, BindingsOutliveARelaunchAndResetBringsTheDefaultsBack) {
  StartMenu();
  OpenSettings();
  // One first slot and one second slot, so both have to survive the relaunch.
  RebindKey("Horn", 0, "J");
  RebindKey("Handbrake", 1, "K");
  const std::string rebound = Bindings();
  ASSERT_NE(rebound, DefaultKeys());

  Relaunch();
  EXPECT_EQ(Bindings(), rebound) << "the same bindings after a relaunch";
  OpenSettings();
  ShowControls("Keyboard");
  EXPECT_EQ(TextOf(std::string(kPages) + "/Controls/Keyboard/RowHorn/Key/Label"), "J");

  Press(std::string(kWindow) + "/Reset");
  EXPECT_EQ(Bindings(), DefaultKeys());
  // The check above could pass on bindings held in memory alone; after a relaunch they come from
  // the store.
  Relaunch();
  EXPECT_EQ(Bindings(), DefaultKeys()) << "the defaults are what is stored";
}

TEST_F(RebindingTest, ACorruptRecordFallsBackToTheDefaultsWithOneErrorLine) {
  // In turn: a key name that does not exist, one key given to two actions, and text that is no
  // binding at all.
  const char* bad[] = {"\"Accelerate=NoSuchKey\"", "\"Horn=W;Accelerate=W\"", "\"garbage\""};
  for (const char* text : bad) {
    StartMenu();
    Ok(std::string("pref set KeyboardBindings string ") + text);
    // The logs are cleared after the bad record is written and before the relaunch that reads it,
    // so the one error counted comes from that start.
    ClearLogs();
    Relaunch();
    EXPECT_EQ(Bindings(), DefaultKeys()) << text;
    int errors = 0;
    for (const std::string& line : Logs()) errors += line.find("keyboard bindings") != std::string::npos;
    EXPECT_EQ(errors, 1) << text;
    EXPECT_GT(SpeedHolding("W"), 5.0f) << "the defaults drive: " << text;
    // The next record starts from a closed session.
    session.reset();
  }
}

}  // namespace
}  // namespace ds::test
