// Recorded drives: how many bytes a minute of driving takes, how fast a drive plays back headless, and what the
// recording and the ghost cost a frame next to the course frame.
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "game/course/game_manager.h"
#include "game/replay/ghost_car.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_system.h"

namespace ds {
namespace {

constexpr double kFrame = BenchSession::kFrame;

// The bench game with ads that never fill and the replays at hand.
struct Session : BenchSession {
  Session() {
    Run("ads consent status not-required");
    Run("ads fill 0");
  }
  ReplaySystem& replays() { return *FindReplays(world()); }
  // Starts the course and closes its start page (chapters one and two).
  void StartDriving(int modeNo, int levelNo) {
    StartCourse(modeNo, levelNo);
    if (modeNo == 3) return;
    const char* pages = modeNo == 1 ? "CityInstructions" : "MultiStoryInstructions";
    Run("press /Canvas/" + std::string(pages) + "/Page" + std::to_string(levelNo) + "/Start");
  }
  // The autopilot drives the level to its end; the recorded drive.
  std::shared_ptr<const Replay> AutopilotDrive(int modeNo, int levelNo) {
    StartDriving(modeNo, levelNo);
    Run("autopilot on");
    for (int i = 0; i < 9000 && replays().recorder().recording(); ++i) world().Frame(kFrame);
    Run("autopilot off");
    return replays().lastDrive();
  }
};

// Bytes per minute of driving: the autopilot, whose steering and pedals change every frame, and a driver on the
// keyboard, whose keys change a few times a second. The ghost's path (10 samples a second) is counted apart.
void SizeCounters(benchmark::State& state, const Replay& drive) {
  Replay inputsOnly = drive;
  inputsOnly.ghost.clear();
  const double minutes = drive.Duration() / 60.0;
  const double all = static_cast<double>(EncodeReplay(drive).size());
  const double inputs = static_cast<double>(EncodeReplay(inputsOnly).size());
  state.counters["bytes_per_min"] = all / minutes;
  state.counters["input_bytes_per_min"] = inputs / minutes;
  state.counters["ghost_bytes_per_min"] = (all - inputs) / minutes;
  state.counters["drive_s"] = drive.Duration();
}

void BM_ReplayBytesAutopilot(benchmark::State& state) {
  Session s;
  std::shared_ptr<const Replay> drive =
      s.AutopilotDrive(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!drive) return state.SkipWithError("no drive");
  for (auto _ : state) benchmark::DoNotOptimize(EncodeReplay(*drive));
  SizeCounters(state, *drive);
}
BENCHMARK(BM_ReplayBytesAutopilot)
    ->ArgNames({"chapter", "level"})
    ->Args({1, 24})
    ->Args({3, 19})
    ->Unit(benchmark::kMicrosecond);

void BM_ReplayBytesKeyboard(benchmark::State& state) {
  Session s;
  s.StartDriving(3, 0);
  s.Run("input key W down");
  const char* steer[] = {"D", "A"};
  for (int second = 0; second < 30 && s.replays().recorder().recording(); ++second) {
    for (int i = 0; i < 45; ++i) s.world().Frame(kFrame);
    s.Run(std::string("input key ") + steer[second % 2] + " down");
    for (int i = 0; i < 15; ++i) s.world().Frame(kFrame);
    s.Run(std::string("input key ") + steer[second % 2] + " up");
  }
  s.Run("input clear");
  const Replay drive = s.replays().recorder().recording() ? s.replays().recorder().drive() : *s.replays().lastDrive();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeReplay(drive));
  SizeCounters(state, drive);
}
BENCHMARK(BM_ReplayBytesKeyboard)->Unit(benchmark::kMicrosecond);

// A recorded drive played back to its end as fast as it goes: one iteration is one playback.
void BM_ReplayPlayback(benchmark::State& state) {
  Session s;
  std::shared_ptr<const Replay> drive =
      s.AutopilotDrive(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!drive) return state.SkipWithError("no drive");
  double simulated = 0.0;
  bool inStep = true;
  for (auto _ : state) {
    std::string error;
    s.replays().Watch(drive, error);
    s.replays().player().RunToEnd();
    inStep = inStep && s.replays().player().inStep();
    simulated += drive->Duration();
    state.PauseTiming();
    s.replays().player().Exit();
    state.ResumeTiming();
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["in_step"] = inStep ? 1 : 0;
}
BENCHMARK(BM_ReplayPlayback)
    ->ArgNames({"chapter", "level"})
    ->Args({1, 24})
    ->Args({3, 19})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A whole course frame while the autopilot drives, with the recorder on (as always in the game) or off.
void BM_CourseFrame(benchmark::State& state) {
  const bool recording = state.range(0) != 0;
  Session s;
  s.replays().recorder().SetEnabled(recording);
  int drives = 0;
  for (auto _ : state) {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->timerGoing) {
      state.PauseTiming();
      s.StartDriving(3, 19);
      s.Run("autopilot on");
      ++drives;
      state.ResumeTiming();
    }
    s.world().Frame(kFrame);
  }
  state.counters["drives"] = drives;
}
BENCHMARK(BM_CourseFrame)->ArgNames({"recording"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The recorder's own work in a frame, alone: taking the frame's input and reading the course's progress.
void BM_RecorderPerFrame(benchmark::State& state) {
  Session s;
  s.StartDriving(3, 19);
  ReplaySystem& replays = s.replays();
  InputFrame input;
  input.actionsDown = ActionBit(Action::Accelerate);
  input.vertical = 0.7f;
  int64_t frames = 0;
  for (auto _ : state) {
    input.horizontal = static_cast<float>(frames++ % 100) * 0.01f;
    replays.OnFrameInput(kFrame, input);
    replays.EndFrame();
    benchmark::DoNotOptimize(input);
  }
}
BENCHMARK(BM_RecorderPerFrame)->Iterations(200'000)->Unit(benchmark::kNanosecond);

// The ghost's work in a frame, alone: placing the car on the best drive's path and watching the checkpoints.
void BM_GhostPerFrame(benchmark::State& state) {
  Session s;
  if (!s.AutopilotDrive(3, 19)) return state.SkipWithError("no drive");
  s.replays().store().WaitForWrites();
  s.StartDriving(3, 19);
  GhostCar* ghost = s.world().FindObjectOfType<GhostCar>();
  if (!ghost || !ghost->car->activeInHierarchy()) return state.SkipWithError("no ghost shown");
  GameManager* gm = GameManager::instance.get();
  float t = 0.0f;
  for (auto _ : state) {
    gm->elapsedTime = t;
    t = t > 60.0f ? 0.0f : t + static_cast<float>(kFrame);
    ghost->LateUpdate();
  }
}
BENCHMARK(BM_GhostPerFrame)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace ds
