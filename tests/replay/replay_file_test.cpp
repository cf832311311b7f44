// The replay file: what is written reads back the same, and a file that is not a whole, sound replay of this game
// is refused with a message saying why, whatever its bytes.
#include "game/replay/replay_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <fstream>
#include <random>
#include <set>

#include "game/replay/course_content.h"
#include "platform/core/frame_ticks.h"

namespace ds {
namespace {

// The header is filled by position, so a field added in the middle of ReplayHeader shifts the
// values after it. The 362 frames mix long runs of equal ones, small changes and a frame time off
// the tick grid.
Replay Sample() {
  Replay r;
  // Version, content, chapter 2 level 7, car 3 with paint 4 and rims 5, scheme 1, -15 coins, unlock counter 6,
  // light traffic, seed.
  r.header = {"0.1",         0x1234abcd5678ef00ull,   2, 7,     3, 4, 5, 1, -15, 6, 1, 99, false,
              {0.5f, -1.0f}, DriveOutcome::Completed, 2, 61.25f};
  r.widgets = {"/Canvas/Hud/Pause", "/Canvas/Hud/Controls/SteeringWheel/Wheel"};
  // Frames point into one flat event list: the list's size at the call becomes the frame's first
  // event, with a count of 0. Frames 0 to 300 thus get 0, and those added once the events are set
  // get 5.
  const auto frame = [&](double dt, InputFrame in) {
    r.frames.push_back({dt, in, static_cast<uint32_t>(r.events.size()), 0});
  };
  for (int i = 0; i < 300; ++i) frame(TicksToSeconds(128), {});  // a run of unchanged frames
  InputFrame keys;
  keys.actionsDown = ActionBit(Action::Accelerate) | ActionBit(Action::SteerLeft);
  keys.actionsPressed = ActionBit(Action::Accelerate);
  keys.actionsReleased = ActionBit(Action::Horn);
  keys.uiFired = UiActionBit(UiAction::Submit);
  keys.keysDown.Add(Key::LeftShift);
  keys.keysDown.Add(Key::KeypadEnter);  // in the second word
  keys.keysPressed.Add(Key::LeftShift);
  keys.horizontal = -0.318f;
  keys.vertical = 0.9f;
  keys.horizontalRaw = -1.0f;
  keys.verticalRaw = 1.0f;
  keys.pointerMoved = true;
  keys.pointerDelta = {1.5f, -2.25f};
  keys.pointer = {960.0f, 540.5f};
  keys.cleared = true;
  frame(0.0123456789, keys);  // off the tick grid
  ReplayEvent click;
  click.widget = 0;
  ReplayEvent drag;
  drag.kind = ReplayEvent::Kind::Drag;
  drag.widget = 1;
  drag.flag = true;
  drag.pointer = {1500, 800};
  drag.offset = {-12.5f, 3};
  drag.extent = {150, 150};
  ReplayEvent hold;
  hold.kind = ReplayEvent::Kind::Hold;
  hold.flag = true;
  ReplayEvent slide;
  slide.kind = ReplayEvent::Kind::Slide;
  slide.value = 0.33f;
  ReplayEvent grant;
  grant.kind = ReplayEvent::Kind::Continue;
  grant.flag = true;
  r.events = {click, drag, hold, slide, grant};
  // What is held carries over from the frame before, while presses, releases and pointer movement
  // belong to a single frame and are cleared. The axis moves only from -0.318 to -0.3181, which
  // must still read back exactly.
  InputFrame later = keys;
  later.actionsPressed = later.actionsReleased = 0;
  later.uiFired = 0;
  later.keysPressed = {};
  later.pointerMoved = false;
  later.cleared = false;
  later.horizontal = -0.3181f;
  later.pointerDelta = {};
  // Pushed by hand because the lambda gives a frame no events: this one owns all five, from index
  // 0.
  r.frames.push_back({TicksToSeconds(130), later, 0, 5});
  for (int i = 0; i < 60; ++i) frame(TicksToSeconds(130), later);
  r.checks = {0xdeadbeef, 7, 42};
  // The angle grows to 2.45 radians, so the quaternion's largest part passes from w to y at sample
  // 16 and back to w, now negative, at sample 48.
  for (int i = 0; i < 50; ++i)
    r.ghost.push_back({{i * 1.1f, 0.02f * i, -3.0f * i},
                       glm::normalize(Quat(std::cos(0.05f * i), 0.0f, std::sin(0.05f * i), 0.01f))});
  r.splits = {12.5f, 33.25f};
  return r;
}

// Appends the checksum, lowest byte first, to a body written by hand. Without a matching one the
// decoder would answer "damaged or cut short" and never reach the rule under test.
std::vector<uint8_t> Resealed(std::vector<uint8_t> body) {
  const uint32_t crc = Crc32(body);
  for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return body;
}

// The valid file of a replay with no frames, cut before its frame count, so a test can write its own frames.
std::vector<uint8_t> HeaderOnly() {
  Replay empty = Sample();
  // With the widget list empty, whatever widget index a test writes is out of range.
  empty.widgets.clear();
  empty.frames.clear();
  empty.events.clear();
  empty.checks.clear();
  empty.ghost.clear();
  empty.splits.clear();
  std::vector<uint8_t> bytes = EncodeReplay(empty);
  bytes.erase(bytes.end() - 4 - 4, bytes.end());  // CRC, then the four empty counts: frames, checks, ghost, splits
  return bytes;
}

// Writes a number seven bits at a time, lowest first, with the top bit set on every byte but the
// last. 769 is 6 × 128 + 1, so it becomes 0x81 0x06; zero is one 0x00 byte.
void Var(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
  const Replay r = Sample();
  const std::vector<uint8_t> bytes = EncodeReplay(r);
  // Frame times alone, stored raw at 8 bytes for each of 362 frames, would take 2896 bytes, so the
  // limit holds only if repeated frames are folded together.
  EXPECT_LT(bytes.size(), 1200u) << "runs and small changes stay small";
  Replay back;
  std::string error;
  ASSERT_TRUE(DecodeReplay(bytes, back, error)) << error;
  const ReplayHeader& a = r.header;
  const ReplayHeader& b = back.header;
  EXPECT_EQ(std::tie(a.gameVersion, a.contentHash, a.modeNo, a.levelNo, a.car, a.paint, a.rim, a.scheme, a.coins,
                     a.unlock, a.traffic, a.seed, a.loadedBetweenFrames, a.outcome, a.hits),
            std::tie(b.gameVersion, b.contentHash, b.modeNo, b.levelNo, b.car, b.paint, b.rim, b.scheme, b.coins,
                     b.unlock, b.traffic, b.seed, b.loadedBetweenFrames, b.outcome, b.hits));
  EXPECT_EQ(std::tie(a.smoothedAxes, a.elapsed), std::tie(b.smoothedAxes, b.elapsed));
  EXPECT_EQ(back.widgets, r.widgets);
  ASSERT_EQ(back.frames.size(), r.frames.size());
  for (size_t i = 0; i < r.frames.size(); ++i) {
    SCOPED_TRACE(i);
    // Compared as bits, with no tolerance: a time off the tick grid, such as 0.0123456789, has to
    // survive as exactly as one on it.
    EXPECT_EQ(std::bit_cast<uint64_t>(back.frames[i].dt), std::bit_cast<uint64_t>(r.frames[i].dt));
    EXPECT_EQ(back.frames[i].input, r.frames[i].input);
    EXPECT_EQ(back.frames[i].eventCount, r.frames[i].eventCount);
  }
  ASSERT_EQ(back.events.size(), r.events.size());
  for (size_t i = 0; i < r.events.size(); ++i) {
    const ReplayEvent& x = r.events[i];
    const ReplayEvent& y = back.events[i];
    EXPECT_EQ(std::tie(x.kind, x.widget, x.flag, x.value, x.pointer, x.offset, x.extent),
              std::tie(y.kind, y.widget, y.flag, y.value, y.pointer, y.offset, y.extent));
  }
  EXPECT_EQ(back.checks, r.checks);
  EXPECT_EQ(back.splits, r.splits);
  ASSERT_EQ(back.ghost.size(), r.ghost.size());
  for (size_t i = 0; i < r.ghost.size(); ++i) {
    // Ghost positions may be rounded, unlike the frames. Half a millimetre off on each of three
    // axes makes about 0.87 mm, within the 1.5 mm allowed.
    EXPECT_LT(glm::length(back.ghost[i].position - r.ghost[i].position), 1.5e-3f) << "to the millimetre";
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. The limit allows about half a degree.
    EXPECT_GT(std::abs(glm::dot(back.ghost[i].rotation, r.ghost[i].rotation)), 0.99999f);
  }
}

// The expected messages fix the order of the decoder's checks: the opening bytes, the format
// number, the checksum, then the contents.
TEST(ReplayFile, BadFilesAreRefusedWithTheReason) {
  const std::vector<uint8_t> good = EncodeReplay(Sample());
  std::vector<uint8_t> garbage(4000);
  std::mt19937 random(7);
  for (uint8_t& b : garbage) b = static_cast<uint8_t>(random());
  std::vector<uint8_t> cut(good.begin(), good.end() - 10);
  std::vector<uint8_t> flipped = good;
  flipped[flipped.size() / 2] ^= 0x10;
  // Its checksum no longer fits, yet the answer must name the format, so byte 8 has to be judged
  // before the checksum.
  std::vector<uint8_t> otherFormat = good;
  otherFormat[8] = 9;
  // The body ends right after the count, and the message must quote that count, so it has to be
  // refused before a frame is read.
  std::vector<uint8_t> absurd = HeaderOnly();
  Var(absurd, 4'000'000'000ull);
  // Cut to 32 bits, 2^40 is 0, so the run's length must be compared in 64 bits to be caught.
  std::vector<uint8_t> longRun = HeaderOnly();
  Var(longRun, 10);
  longRun.push_back(0);
  Var(longRun, 1ull << 40);  // a run of a trillion frames
  // 800,000 frames of 0.1 s are 80,000 s. The total time is what gets refused; the hour is already
  // reached after 36,000 frames.
  std::vector<uint8_t> hours = HeaderOnly();
  Var(hours, 800'000);
  hours.push_back(1);   // the frame time changes ...
  Var(hours, 768 + 1);  // ... to 0.1 s
  hours.push_back(0);
  Var(hours, 799'998);  // and stays: 22 hours
  std::vector<uint8_t> strayEvent = HeaderOnly();
  Var(strayEvent, 1);
  strayEvent.push_back(0x40);  // events
  Var(strayEvent, 1);
  strayEvent.push_back(0);  // a click
  Var(strayEvent, 3);       // on a widget the file does not list
  // NaN makes ordered comparisons false, so a test such as "below -1 or above 1" would let it
  // through; the decoder must ask whether the number is finite.
  std::vector<uint8_t> nanAxis = HeaderOnly();
  Var(nanAxis, 1);
  nanAxis.push_back(0x08);  // axes
  Var(nanAxis, std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN()));
  Var(nanAxis, 0);
  // Parts count from 0, so only 0 to 3 name one, and 7 must be refused before it serves as an
  // index.
  std::vector<uint8_t> badRotation = HeaderOnly();
  Var(badRotation, 0);  // no frames
  Var(badRotation, 0);  // no checks
  Var(badRotation, 1);  // one ghost sample
  for (int i = 0; i < 3; ++i) Var(badRotation, 0);
  badRotation.push_back(7);  // its largest quaternion part is the eighth of four
  for (int i = 0; i < 4; ++i) Var(badRotation, 0);
  // EncodeReplay seals this path with a correct checksum, so only the decoder's check of widget
  // paths can stop it.
  Replay overlay = Sample();
  overlay.widgets[0] = "/DontDestroyOnLoad/Replays/Overlay/Bar/Exit";  // the replay's own controls
  // Four of the zeros are the empty counts that HeaderOnly cut off, which completes the body; the
  // fifth is the byte too many.
  std::vector<uint8_t> trailing = HeaderOnly();
  for (int i = 0; i < 5; ++i) trailing.push_back(0);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  };
  const Case cases[] = {
      {"empty", {}, "not a Driving School replay file"},
      {"garbage", garbage, "not a Driving School replay file"},
      {"cut short", cut, "damaged or cut short"},
      {"a flipped bit", flipped, "damaged or cut short"},
      {"another format", otherFormat, "replay format 9"},
      {"an absurd frame count", Resealed(absurd), "claims 4000000000 frames"},
      {"a run past its frames", Resealed(longRun), "a run of frames goes past its frame count"},
      {"longer than an hour", Resealed(hours), "longer than an hour"},
      {"an event on a widget it does not list", Resealed(strayEvent), "names a widget it does not list"},
      {"a NaN axis", Resealed(nanAxis), "not a finite number"},
      {"a rotation with a fifth part", Resealed(badRotation), "not a rotation"},
      {"a press on the replay's own controls", EncodeReplay(overlay), "names a widget outside the course"},
      {"bytes after its end", Resealed(trailing), "bytes after its end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay out;
    std::string error;
    EXPECT_FALSE(DecodeReplay(c.bytes, out, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(out.frames.empty()) << "nothing half-read is left";
  }
}

// An empty answer means the replay may be played. The two later calls change one thing each, which
// ties each message to its cause.
TEST(ReplayFile, AnotherGameOrChangedContentIsNamed) {
  const ReplayHeader h = Sample().header;
  EXPECT_EQ(ReplayMismatch(h, "0.1", h.contentHash), "");
  EXPECT_EQ(ReplayMismatch(h, "0.2", h.contentHash),
            "This replay was recorded by Driving School 0.1 and cannot be played by version 0.2.");
  EXPECT_EQ(ReplayMismatch(h, "0.1", h.contentHash + 1),
            "This replay was recorded on a course that has changed since, so it cannot be played.");
}

TEST(CourseContent, TheHashCoversWhatTheCourseIsBuiltFromAndNothingElse) {
  namespace fs = std::filesystem;
  const fs::path content = DS_CONTENT_DIR;
  std::set<std::string> files;
  for (const fs::path& f : CourseContentFiles(content)) files.insert(fs::relative(f, content).generic_string());
  // One file of templates/replay must be covered and another left out, so the choice cannot go by
  // folder alone.
  for (const char* in :
       {"scenes/course.json", "levels/city_07.json", "templates/cars/car.json", "templates/course/button.json",
        "templates/guidance/start_page.json", "templates/replay/ghost.json"})
    EXPECT_TRUE(files.contains(in)) << in;
  for (const char* out : {"scenes/menu.json", "templates/replay/controls.json", "templates/ads/rewards.json",
                          "templates/menu/button.json"})
    EXPECT_FALSE(files.contains(out)) << out;

  // A copy of the course's content: a changed level changes the hash, a changed menu does not.
  const fs::path copy = fs::temp_directory_path() / ("ds-content-" + std::to_string(::getpid()));
  // The process number keeps parallel runs apart; a folder left by an earlier process with the
  // same number is removed first.
  fs::remove_all(copy);
  fs::create_directories(copy);
  for (const char* folder : {"scenes", "templates", "levels"})
    fs::copy(content / folder, copy / folder, fs::copy_options::recursive);
  const uint64_t before = HashCourseContent(copy);
  // The copy lies in another folder, so the hash must not take in the content's absolute path.
  EXPECT_EQ(before, HashCourseContent(content));
  // The stream is a temporary that closes at the end of the statement, so the space is in the file
  // before the next hash reads it.
  std::ofstream(copy / "scenes" / "menu.json", std::ios::app) << " ";
  EXPECT_EQ(HashCourseContent(copy), before);
  // A trailing space leaves the JSON's meaning alone, yet the hash must change: it goes by the
  // file's bytes, not its parsed values.
  std::ofstream(copy / "levels" / "city_07.json", std::ios::app) << " ";
  EXPECT_NE(HashCourseContent(copy), before);
  fs::remove_all(copy);
}

}  // namespace
}  // namespace ds
