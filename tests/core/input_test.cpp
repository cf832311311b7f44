// Input through the bindings: keys and controller inputs become actions and driving axes, the bindings' text form
// and its faults, rebinding with swaps, and the player's tuning of the steering (sensitivity, curve, deadzone).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/input.h"

namespace ds {
namespace {

// At 60 frames a second one second of play is 60 calls, which is how the frame counts below are
// worked out: a rate of 3 per second moves an axis 0.05 per frame, so 20 frames cover 0 to 1.
constexpr float kFrame = 1.0f / 60.0f;

// Runs `frames` frames of input.
void Frames(Input& in, int frames) {
  // Each pass takes what has been fed so far and begins one frame with it, so a key or axis set by
  // a test shows in the actions only after a call to Frames.
  for (int i = 0; i < frames; ++i) in.BeginFrame(in.TakeFed(kFrame));
}

TEST(InputMapTest, TheTextFormReadsBackAndBadTablesChangeNothing) {
  InputMap map;
  // The map must differ from the defaults on both devices, or a reader that did nothing would
  // still compare equal at the end.
  ASSERT_TRUE(map.RebindKey(Action::Horn, 1, Key::J));
  map.RebindPad(Action::Camera, PadInput::DpadUp);
  InputMap read;
  std::string error;
  // Each device has its own text, and reading one leaves the other device's bindings alone, so
  // both have to be read before the maps can match.
  ASSERT_TRUE(read.FromText(InputDevice::Keyboard, map.ToText(InputDevice::Keyboard), error)) << error;
  ASSERT_TRUE(read.FromText(InputDevice::Controller, map.ToText(InputDevice::Controller), error)) << error;
  EXPECT_EQ(read, map);

  struct Case {
    InputDevice device;
    std::string text;
    const char* why;
  };
  // Empty text is a fault like the others and is not read as "all defaults".
  const Case cases[] = {
      {InputDevice::Keyboard, "Accelerate=W,Up;Fly=X", "does not name an action"},
      {InputDevice::Keyboard, "Accelerate=W;Accelerate=Up", "bound twice"},
      {InputDevice::Keyboard, "Accelerate=W,Up,I", "more than two keys"},
      {InputDevice::Keyboard, "Accelerate=Banana", "is not a key"},
      {InputDevice::Keyboard, "Accelerate=Escape", "cannot be bound"},
      {InputDevice::Keyboard, "Accelerate=W;Horn=W", "bound twice"},
      {InputDevice::Keyboard, "Accelerate W", "does not name an action"},
      {InputDevice::Keyboard, "", "does not name an action"},
      {InputDevice::Controller, "Horn=A,B", "more than one input"},
      {InputDevice::Controller, "Horn=W", "not a controller input"},
      {InputDevice::Controller, "Horn=A;Camera=A", "bound twice"},
  };
  for (const Case& c : cases) {
    // The copy starts from the rebound map and not from the defaults, so a parse that reset the
    // bindings before failing would show up in the comparison.
    InputMap untouched = map;
    // Without this, a case that sets no message could pass on the one left by the case before it.
    error.clear();
    EXPECT_FALSE(untouched.FromText(c.device, c.text, error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(untouched, map) << c.text;
  }
}

TEST(InputMapTest, AnActionTheTextLeavesOutKeepsItsDefaultUnlessItWasTaken) {
  InputMap map;
  std::string error;
  // An older record without the horn, whose player put the camera on G (the horn's default).
  ASSERT_TRUE(map.FromText(InputDevice::Keyboard, "Camera=G,-;Accelerate=I,-", error)) << error;
  EXPECT_EQ(map.key(Action::Camera, 0), Key::G);
  EXPECT_EQ(map.key(Action::Accelerate, 0), Key::I);
  // The "-" empties a slot on purpose. It differs from leaving the action out, which would have
  // given this slot its default, Up.
  EXPECT_EQ(map.key(Action::Accelerate, 1), Key::Unknown);
  // The horn is left without a key here, since two actions may not share one.
  EXPECT_EQ(map.key(Action::Horn, 0), Key::Unknown) << "G is the camera's now";
  EXPECT_EQ(map.key(Action::Hazard, 0), Key::H) << "left out, untaken: the default";
}

TEST(InputMapTest, RebindingAKeyInUseSwapsItAndReservedKeysAreRefused) {
  InputMap map;
  ASSERT_TRUE(map.RebindKey(Action::Horn, 0, Key::Q));  // Q was the left indicator's
  EXPECT_EQ(map.key(Action::Horn, 0), Key::Q);
  EXPECT_EQ(map.key(Action::IndicatorLeft, 0), Key::G) << "the left indicator takes the horn's old key";
  EXPECT_EQ(map.FindKey(Key::Q).action, Action::Horn);
  // The result is a bit mask with one bit per action, at the action's enum value. Comparing for
  // equality also proves that no other action still answers to G.
  EXPECT_EQ(map.ActionsOfKey(Key::G), 1u << static_cast<int>(Action::IndicatorLeft));
  // W sits in slot 0 and Up in slot 1, so asking for W in slot 1 moves Up to slot 0 and neither
  // key is lost.
  ASSERT_TRUE(map.RebindKey(Action::Accelerate, 1, Key::W));  // within one action: the slots swap
  EXPECT_EQ(map.key(Action::Accelerate, 0), Key::Up);
  EXPECT_EQ(map.key(Action::Accelerate, 1), Key::W);
  for (Key reserved : {Key::Escape, Key::F11}) {
    EXPECT_FALSE(map.RebindKey(Action::Horn, 0, reserved));
    EXPECT_EQ(map.key(Action::Horn, 0), Key::Q);
  }
  EXPECT_TRUE(map.ActionsOfKey(Key::Escape) & (1u << static_cast<int>(Action::Pause))) << "Escape always pauses";
  map.RebindPad(Action::Horn, PadInput::A);  // the handbrake's
  // Controller inputs swap as keys do: the handbrake receives X, which the horn gave up for A.
  EXPECT_EQ(map.pad(Action::Handbrake), PadInput::X);
  map.ResetDevice(InputDevice::Keyboard);
  EXPECT_EQ(map.key(Action::Horn, 0), Key::G);
  EXPECT_EQ(map.pad(Action::Horn), PadInput::A) << "resetting the keyboard leaves the controller";
}

TEST(InputTest, ActionsFollowTheBindingsAndRebindingLetsGoOfTheOldKey) {
  Input in;
  in.SetKey(Key::G, true);
  Frames(in, 1);
  EXPECT_TRUE(in.GetActionDown(Action::Horn));
  in.SetKey(Key::G, false);
  // This is a copy, so rebinding it has no effect on the input until SetMap hands it back.
  InputMap map = in.map();
  map.RebindKey(Action::Horn, 0, Key::J);
  in.SetMap(map);
  // This frame sees G released, so the press that follows is a fresh one and not the rest of the
  // earlier hold.
  Frames(in, 1);
  in.SetKey(Key::G, true);
  Frames(in, 1);
  EXPECT_FALSE(in.GetAction(Action::Horn)) << "G is no longer the horn";
  in.SetKey(Key::J, true);
  Frames(in, 1);
  EXPECT_TRUE(in.GetActionDown(Action::Horn));
  // A key held while it is bound away lets go of its old action.
  map.RebindKey(Action::Horn, 0, Key::K);
  in.SetMap(map);
  Frames(in, 1);
  EXPECT_TRUE(in.GetActionUp(Action::Horn));
  EXPECT_FALSE(in.GetAction(Action::Horn));
}

TEST(InputTest, TheHandbrakeHoldsOrTogglesAsTheTuningSays) {
  Input in;
  // A tap ends with the key up and a frame run, so an action still on afterwards can only be on
  // because it was toggled.
  const auto tap = [&](Key k) {
    in.SetKey(k, true);
    Frames(in, 1);
    in.SetKey(k, false);
    Frames(in, 1);
  };
  tap(Key::Space);
  EXPECT_FALSE(in.GetAction(Action::Handbrake)) << "held only while the key is down";
  InputTuning t;
  t.handbrakeToggle = true;
  in.SetTuning(t);
  tap(Key::Space);
  EXPECT_TRUE(in.GetAction(Action::Handbrake)) << "a press pulls it";
  tap(Key::Space);
  EXPECT_FALSE(in.GetAction(Action::Handbrake)) << "the next lets it go";
}

// The steering a stick gives, after the deadzone and the curve; and how fast it gets there at each sensitivity.
TEST(InputTest, SteeringFollowsTheStickThroughDeadzoneCurveAndSensitivity) {
  struct Case {
    float deadzone, linearity, stick, steer;
  };
  // The expected values follow ((|stick| - deadzone) / (1 - deadzone)) ^ linearity, with the
  // stick's sign put back. For 0.575 that is 0.425 / 0.85 = 0.5, and for -0.65 with a deadzone of
  // 0.30 it is 0.35 / 0.70 = 0.5, made negative.
  const Case cases[] = {
      {0.15f, 1.0f, 0.10f, 0.0f},                                // inside the deadzone: nothing
      {0.15f, 1.0f, 0.15f, 0.0f},                                // at its edge: still nothing
      {0.15f, 1.0f, 1.00f, 1.0f},                                // full stick is full lock
      {0.15f, 1.0f, 0.575f, 0.5f},                               // half of the travel past the deadzone
      {0.00f, 1.0f, 0.50f, 0.5f},                                // no deadzone, straight
      {0.00f, 2.0f, 0.50f, 0.25f},                               // a curve: finer near the centre
      {0.00f, 3.0f, 0.50f, 0.125f}, {0.00f, 3.0f, 1.00f, 1.0f},  // ... and full lock still at full stick
      {0.30f, 1.0f, -0.65f, -0.5f},                              // left the same way
      {0.50f, 1.0f, 0.40f, 0.0f},                                // the largest deadzone
  };
  for (const Case& c : cases) {
    Input in;
    InputTuning t;
    t.deadzone = c.deadzone;
    t.steerLinearity = c.linearity;
    in.SetTuning(t);
    in.SetPadAxis(0, PadAxis::LeftX, c.stick);
    // The axis moves towards its target over several frames, so a full second is run to let it
    // settle before it is compared.
    Frames(in, 60);
    EXPECT_NEAR(in.GetAxis("Horizontal"), c.steer, 1e-4f)
        << "deadzone " << c.deadzone << " curve " << c.linearity << " stick " << c.stick;
  }
  // Sensitivity: frames from centre to full lock, for the keys (3 per second at 1) and the stick (8 per second).
  struct Speed {
    float sensitivity;
    bool stick;
    int frames;
  };
  // The counts are 60 / (rate * sensitivity): keys at 0.5 need 60 / 1.5 = 40 frames, and the stick
  // at 2 needs 60 / 16 = 3.75, so 4.
  for (const Speed& s : {Speed{1.0f, false, 20}, Speed{2.0f, false, 10}, Speed{0.5f, false, 40}, Speed{1.0f, true, 8},
                         Speed{2.0f, true, 4}, Speed{0.5f, true, 15}}) {
    Input in;
    InputTuning t;
    t.steerSensitivity = s.sensitivity;
    in.SetTuning(t);
    if (s.stick) in.SetPadAxis(0, PadAxis::LeftX, 1.0f);
    else in.SetKey(Key::D, true);
    int frames = 0;
    // The cap ends the loop if the axis stops short of full lock; 200 is far enough from each
    // expected count to fail the check.
    while (in.GetAxis("Horizontal") < 1.0f && frames < 200) {
      Frames(in, 1);
      ++frames;
    }
    // One frame of tolerance covers rounding in the summed steps, which may reach 1 a frame late.
    EXPECT_NEAR(frames, s.frames, 1) << (s.stick ? "stick" : "keys") << " at sensitivity " << s.sensitivity;
  }
}

TEST(InputTest, TuningOutOfRangeIsBroughtIntoIt) {
  Input in;
  InputTuning t;
  t.steerSensitivity = 9.0f;
  // NaN compares false with both bounds, so a plain range check would let it through. It has to
  // become the straight curve, 1.
  t.steerLinearity = std::nanf("");
  t.deadzone = -1.0f;
  in.SetTuning(t);
  EXPECT_EQ(in.tuning().steerSensitivity, InputTuning::kMaxSensitivity);
  EXPECT_EQ(in.tuning().steerLinearity, 1.0f);
  EXPECT_EQ(in.tuning().deadzone, InputTuning::kMinDeadzone);
}

TEST(InputTest, TheTriggersArePedalsAndAnUnpluggedControllerLetsGoOfOnlyWhatItHeld) {
  Input in;
  in.SetPadAxis(0, PadAxis::RightTrigger, 1.0f);
  in.SetPadAxis(1, PadAxis::LeftX, -1.0f);  // a second controller steers
  in.SetKey(Key::Space, true);
  Frames(in, 30);
  EXPECT_EQ(in.GetAxisRaw("Vertical"), 1.0f);
  EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1.0f);
  in.RemovePad(0);
  // One frame is enough because the raw axes are read; the smoothed ones may still be on their way
  // back.
  Frames(in, 1);
  EXPECT_EQ(in.GetAxisRaw("Vertical"), 0.0f) << "the pulled controller's throttle is gone";
  EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1.0f) << "the other still steers";
  EXPECT_TRUE(in.GetAction(Action::Handbrake)) << "the keyboard is untouched";
}

TEST(InputTest, AMenuWithTheControllerTakesItsButtonsButNotPause) {
  Input in;
  in.SetMenuFocus(true);
  in.SetPadButton(0, PadInput::A, true);
  in.SetPadButton(0, PadInput::Start, true);
  Frames(in, 1);
  EXPECT_TRUE(in.GetUiAction(UiAction::Submit));
  EXPECT_FALSE(in.GetAction(Action::Handbrake)) << "A presses the focused button, it pulls no handbrake";
  EXPECT_TRUE(in.GetAction(Action::Pause));
  // The button is not released in between: the same held A changes its meaning with the focus
  // alone.
  in.SetMenuFocus(false);
  Frames(in, 1);
  EXPECT_TRUE(in.GetAction(Action::Handbrake)) << "back to driving, the held A is the handbrake again";
}

TEST(InputTest, ACaptureTakesTheNextPressAndEscapeCancelsIt) {
  Input in;
  in.BeginCapture(InputDevice::Keyboard);
  in.SetKey(Key::J, true);
  Frames(in, 1);
  CapturedInput caught = in.TakeCapture();
  EXPECT_TRUE(caught.done);
  EXPECT_EQ(caught.key, Key::J);
  in.SetKey(Key::G, true);  // the horn: a key held past the capture acts once it is pressed anew
  Frames(in, 1);
  EXPECT_TRUE(in.GetAction(Action::Horn));
  in.BeginCapture(InputDevice::Keyboard);
  in.SetKey(Key::Space, true);
  Frames(in, 1);
  EXPECT_FALSE(in.GetAction(Action::Handbrake)) << "the caught key does not act";
  EXPECT_EQ(in.TakeCapture().key, Key::Space);
  in.BeginCapture(InputDevice::Controller);
  // The capture waits for a controller input, yet Escape on the keyboard cancels it too.
  in.SetKey(Key::Escape, true);
  Frames(in, 1);
  EXPECT_FALSE(in.GetAction(Action::Pause)) << "the Escape that cancels pauses nothing";
  EXPECT_TRUE(in.TakeCapture().cancelled);
  in.BeginCapture(InputDevice::Controller);
  // No frame is run before the result is read, so the capture is filled as the axis value is fed.
  // A negative RightY means up.
  in.SetPadAxis(0, PadAxis::RightY, -0.9f);
  EXPECT_EQ(in.TakeCapture().pad, PadInput::RightStickUp);
  // J, G, Space and Escape are all still down from the steps above. A held key is no new press, so
  // this capture catches nothing and runs out.
  in.BeginCapture(InputDevice::Keyboard);
  // The extra frame carries the clock past the limit even if the product was cut down to a whole
  // number.
  Frames(in, static_cast<int>(Input::kCaptureSeconds * 60) + 1);
  EXPECT_TRUE(in.TakeCapture().cancelled) << "nobody answered";
}

}  // namespace
}  // namespace ds
