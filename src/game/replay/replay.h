#pragma once
// A recorded course drive: what it needs to start as it did (the header), every frame's time and input with the
// player's presses on the course's widgets, state checks to prove a playback in step, the car's path for the ghost
// and the course clock at each checkpoint. Replays are made by the ReplayRecorder and played by the ReplayPlayer;
// replay_file.h reads and writes them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/math.h"

namespace ds {

// Seconds of course time between two ghost samples.
inline constexpr float kGhostSampleSeconds = 0.1f;
// Frames between two state checks.
inline constexpr uint32_t kCheckEveryFrames = 120;

enum class DriveOutcome : uint8_t { Left = 0, Completed = 1, Failed = 2 };

// Stored indices (car, paint, rim, scheme) are kept within this; the course falls back on its own for any value
// outside its lists, and the car number (index + 1) can never overflow.
inline constexpr int kMaxStoredIndex = 1'000'000;

struct ReplayHeader {
  std::string gameVersion;   // the game that recorded it; a replay plays only in the same version
  uint64_t contentHash = 0;  // of the course's content files
  int modeNo = 0;            // chapter 1..3
  int levelNo = 0;
  // The stored values the course reads, as they were when it began.
  int car = 0;                       // "ActiveCar"
  int paint = 0;                     // "CurrentPaint" + car number
  int rim = 0;                       // "RimModelCurrent" + car number
  int scheme = 2;                    // "Controller"
  int coins = 0;                     // "Coins"
  int unlock = 0;                    // the chapter's unlock counter
  int traffic = 0;                   // "TrafficDensity": 0 off, 1 light, 2 normal
  uint64_t seed = 0;                 // the world's random numbers were seeded with this as the course began
  bool loadedBetweenFrames = false;  // the course scene came in between two frames (a test's direct load)
  Vec2 smoothedAxes{0.0f};           // the keyboard axes' smoothing before the first frame
  // How it ended.
  DriveOutcome outcome = DriveOutcome::Left;
  int hits = 0;          // every obstacle hit of the drive, also those before a continue
  float elapsed = 0.0f;  // the course clock at the end (the time on the result panel)
};

// A player's change to one of the course's widgets between two frames, or a continue granted by a rewarded ad.
struct ReplayEvent {
  enum class Kind : uint8_t { Click = 0, Hold = 1, Drag = 2, Slide = 3, Continue = 4 };
  Kind kind = Kind::Click;
  uint32_t widget = 0;  // index into Replay::widgets (not used by Continue)
  bool flag = false;    // Hold: pressed; Drag: held; Continue: granted inside the frame (an ad callback)
  float value = 0.0f;   // Slide
  Vec2 pointer{0.0f}, offset{0.0f}, extent{0.0f};  // Drag
};

struct ReplayFrame {
  double dt = 0.0;  // the frame's unscaled time
  InputFrame input;
  uint32_t firstEvent = 0;  // the events applied before the frame, in Replay::events
  uint32_t eventCount = 0;
};

struct GhostSample {
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
};

struct Replay {
  ReplayHeader header;
  std::vector<std::string> widgets;  // object paths of the widgets the events name
  std::vector<ReplayFrame> frames;
  std::vector<ReplayEvent> events;
  std::vector<uint32_t> checks;    // the state check after every kCheckEveryFrames frames
  std::vector<GhostSample> ghost;  // the car every kGhostSampleSeconds of course time, from 0
  std::vector<float> splits;       // the course clock at each checkpoint, in the order crossed

  double Duration() const;  // the sum of the frames' times
};

// Whether `a` is a better drive than `b`: fewer hits, then less time. Only completed drives rank.
bool BetterDrive(const ReplayHeader& a, const ReplayHeader& b);

}  // namespace ds
