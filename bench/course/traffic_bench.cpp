// Traffic's game logic per frame: the cars (car-following, lights, giving way, yielding to the player) and the
// walkers of the busiest city course, 0, 20 and 60 cars, the player driving its route; and a whole course frame
// with the traffic the settings give, off and normal.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench_session.h"
#include "game/course/game_manager.h"
#include "game/course/level_file.h"
#include "game/traffic/car_park_bays.h"
#include "game/traffic/traffic.h"
#include "game/traffic/traffic_flow.h"
#include "game/traffic/walkers.h"
#include "platform/core/binding.h"
#include "platform/prefs/prefs_store.h"

namespace ds {
namespace {

constexpr float kDt = 1.0f / 60.0f;
const CarSize kSizes[] = {{2.2f, 0.9f}, {2.4f, 0.95f}, {2.5f, 1.0f}};

const LevelDef& Level(int chapter, int index) {
  static const std::vector<LevelDef> levels = [] {
    std::vector<LevelDef> all;
    std::string error;
    LoadLevels(std::filesystem::path(DS_CONTENT_DIR) / "levels", all, error);
    return all;
  }();
  for (const LevelDef& level : levels)
    if (level.chapter == chapter && level.index == index) return level;
  return levels.front();
}

const LevelDef& BusiestCity() { return Level(1, 24); }

// The player's car along the route at 10 m/s.
RoadUser PlayerAt(const LevelDef& level, float metres) {
  RoadUser me;
  me.present = true;
  for (size_t k = 0; k + 1 < level.route.size(); ++k) {
    const Vec2 d = Ground(level.route[k + 1]) - Ground(level.route[k]);
    const float l = glm::length(d);
    if (metres > l) {
      metres -= l;
      continue;
    }
    me.at = level.route[k] + (level.route[k + 1] - level.route[k]) * (metres / std::max(l, 1e-3f));
    me.dir = d / std::max(l, 1e-3f);
    me.speed = 10.0f;
    return me;
  }
  me.at = level.route.back();
  return me;
}

void BM_TrafficLogicPerFrame(benchmark::State& state) {
  const LevelDef& level = BusiestCity();
  const RoadNetwork roads(level);
  const int cars = static_cast<int>(state.range(0));
  TrafficFlow flow(roads, 1, cars, 13.0f, kSizes, PlayerAt(level, 0.0f), level.route);
  WalkerFlow walkers(roads, 2, cars / 3, 1);
  std::vector<SignalPhase> phases(roads.signals().size());
  const SignalTiming timing{};
  double clock = 0.0;
  float driven = 0.0f;
  int awake = 0;
  const auto frame = [&] {
    clock += kDt;
    driven += 10.0f * kDt;
    for (size_t h = 0; h < phases.size(); ++h) phases[h] = timing.PhaseAt(clock + roads.signals()[h].phase);
    const RoadUser me = PlayerAt(level, std::fmod(driven, 600.0f));
    TrafficStep step;
    step.dt = kDt;
    step.clock = clock;
    step.phases = phases;
    step.player = me;
    flow.Step(step);
    WalkerStep walk;
    walk.dt = kDt;
    walk.clock = clock;
    walk.traffic = &flow;
    walk.player = &me;
    walkers.Step(walk);
  };
  for (int i = 0; i < 600; ++i) frame();  // ten seconds in: the cars are spread and moving
  for (auto _ : state) {
    frame();
    awake = 0;
    for (const TrafficCar& car : flow.cars()) awake += car.active && !car.asleep;
  }
  state.counters["awake"] = awake;
}
BENCHMARK(BM_TrafficLogicPerFrame)->Arg(0)->Arg(20)->Arg(60)->Unit(benchmark::kMicrosecond);

// A car park's traffic (the one with most cars in its bays, and the most crowded course): its ramp car and the cars
// that pull out of its bays, drive the aisles and park again, the player driving its route at 4 m/s; a minute of
// it, frame after frame.
void BM_CarParkTrafficLogicPerFrame(benchmark::State& state) {
  const LevelDef& level = Level(2, static_cast<int>(state.range(0)));
  const RoadNetwork roads(level);
  const std::vector<BayRow> rows = CarParkRows(level);
  const auto fresh = [&] {
    auto flow = std::make_unique<TrafficFlow>(roads, 1, 1, 4.5f, kSizes, PlayerAt(level, 0.0f), level.route);
    flow->AddBays(rows, 3.0f, nullptr, 12);
    return flow;
  };
  std::unique_ptr<TrafficFlow> flow = fresh();
  float length = 0.0f;
  for (size_t k = 0; k + 1 < level.route.size(); ++k)
    length += glm::length(Ground(level.route[k + 1]) - Ground(level.route[k]));
  int frame = 0;
  double moving = 0.0, steps = 0.0;
  for (auto _ : state) {
    TrafficStep step;
    step.dt = kDt;
    step.clock = frame * kDt;
    step.player = PlayerAt(level, std::fmod(4.0f * kDt * static_cast<float>(frame), length));
    step.player.speed = 4.0f;
    flow->Step(step);
    for (const TrafficCar& car : flow->cars()) moving += car.active && !car.parked;
    steps += 1.0;
    if (++frame == 3600) {
      state.PauseTiming();
      flow = fresh();
      frame = 0;
      state.ResumeTiming();
    }
  }
  state.counters["cars"] = static_cast<double>(flow->cars().size());
  state.counters["moving"] = moving / std::max(1.0, steps);
}
BENCHMARK(BM_CarParkTrafficLogicPerFrame)->Arg(12)->Arg(14)->Unit(benchmark::kMicrosecond);

// A whole frame of a course, parked at the start with its clocks running, at each density.
void CourseFrame(benchmark::State& state, int chapter, int level) {
  BenchSession s(DS_CONTENT_DIR);
  s.session->world().Service<PrefsStore>()->SetString("TrafficDensity", state.range(0) ? "normal" : "off");
  s.StartCourse(chapter, level);
  std::string error;
  RunBinding(s.session->world(), "InstructionsHandle.DisableStartInstructionPanel", false, error);
  for (int i = 0; i < 120; ++i) s.session->world().Frame(BenchSession::kFrame);
  for (auto _ : state) {
    if (auto* gm = GameManager::instance.get()) gm->timeRemaining = 100.0f;  // never time out
    s.session->world().Frame(BenchSession::kFrame);
  }
}
// The busiest city course, and the busiest car park (three decks of bays and two ramps).
void BM_CourseFrameWithTraffic(benchmark::State& state) { CourseFrame(state, 1, 24); }
void BM_CarParkFrameWithTraffic(benchmark::State& state) { CourseFrame(state, 2, 14); }
BENCHMARK(BM_CourseFrameWithTraffic)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarParkFrameWithTraffic)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ds
