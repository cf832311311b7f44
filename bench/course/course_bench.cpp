// The course scene: load time with all 60 levels, the cost of a frame parked and while driving, how fast the
// autopilot drives a real course headless, and the driving examiner's share of a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "bench_session.h"
#include "game/course/course_keys.h"
#include "game/course/game_manager.h"
#include "game/course/level_builder.h"
#include "game/course/level_file.h"
#include "game/course/speed_readout.h"
#include "game/examiner/examiner.h"
#include "game/state/progress.h"
#include "platform/core/binding.h"
#include "platform/core/log.h"
#include "platform/core/scene_data.h"
#include "scenes/scene_loader.h"

namespace ds {
namespace {

constexpr double kFrame = BenchSession::kFrame;

using Session = BenchSession;

// Reading and checking the 60 level files: done once per game, by the first parse of the course scene (part of the
// parse below).
void BM_LevelFilesLoad(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    std::vector<LevelDef> levels;
    if (!LoadLevels(std::filesystem::path(DS_CONTENT_DIR) / "levels", levels, error))
      state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(levels.data());
  }
}
BENCHMARK(BM_LevelFilesLoad)->Unit(benchmark::kMillisecond);

// Parsing course.json cold, as a game's first course load does: the level files read, the 60 level objects made from
// them, the start pages, the panels. A cold first load costs this plus the instantiation below.
void BM_CourseSceneParse(benchmark::State& state) {
  RegisterAllClasses();
  std::string error;
  for (auto _ : state) {
    auto source = ContentSceneSource::Open(DS_CONTENT_DIR, error);
    if (!source || !source->Load(2, error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_CourseSceneParse)->Unit(benchmark::kMillisecond);

// Making the scene's objects from the parsed content and building the shown level's geometry (every restart and
// next level does this).
void BM_CourseSceneInstantiate(benchmark::State& state) {
  Session s(DS_CONTENT_DIR);
  SharedMenuFields(s.session->world()).modeNo = 1;
  SharedMenuFields(s.session->world()).levelNo = 7;
  std::string error;
  for (auto _ : state) s.session->world().LoadSceneNow(2, error);
}
BENCHMARK(BM_CourseSceneInstantiate)->Unit(benchmark::kMillisecond);

// A level crowded with cones, up to the 2000 a level may hold: its geometry built, made with its physics bodies,
// stepped once and torn down. Twice the cones should cost twice the time.
void BM_LevelOfManyObstacles(benchmark::State& state) {
  Session s(DS_CONTENT_DIR);
  std::vector<LevelDef> levels;
  std::string error;
  if (!LoadLevels(std::filesystem::path(DS_CONTENT_DIR) / "levels", levels, error)) state.SkipWithError(error.c_str());
  LevelDef level = levels.front();
  level.obstacles.clear();
  for (int i = 0; i < state.range(0); ++i)
    level.obstacles.push_back(
        {"cone", "", Vec3(static_cast<float>(i % 50) * 2.0f, 0.0f, -static_cast<float>(i / 50) * 2.0f), 0.0f});
  World& world = s.session->world();
  for (auto _ : state) {
    std::vector<NodeData> nodes;
    if (!ParseNodes(BuildLevelGeometry(level), level.file, {}, nodes, error)) state.SkipWithError(error.c_str());
    GameObject& root = world.CreateObject("Crowded");
    if (!world.Instantiate(nodes, root, error)) state.SkipWithError(error.c_str());
    world.Frame(kFrame);
    world.Destroy(root);
    world.Frame(kFrame);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LevelOfManyObstacles)->Arg(500)->Arg(1000)->Arg(2000)->Complexity()->Unit(benchmark::kMillisecond);

// One frame with the car standing at the start of a city course, the clocks running.
void BM_CourseFrameParked(benchmark::State& state) {
  Session s(DS_CONTENT_DIR);
  s.StartCourse(1, 7);
  if (auto* gm = GameManager::instance.get()) gm->timeLimit = 1e9f;
  std::string error;
  RunBinding(s.session->world(), "InstructionsHandle.DisableStartInstructionPanel", false, error);
  for (auto _ : state) {
    if (auto* gm = GameManager::instance.get()) gm->timeRemaining = 100.0f;  // never time out
    s.session->world().Frame(kFrame);
  }
}
BENCHMARK(BM_CourseFrameParked)->Unit(benchmark::kMicrosecond);

// The course's own per-frame steps alone: the controller (store writes, hit text, countdown), the keys and the
// speedometer. The rest of a frame is the engine's (physics, the phase loops).
void BM_CourseLogicPerFrame(benchmark::State& state) {
  Session s(DS_CONTENT_DIR);
  s.StartCourse(3, 7);
  World& world = s.session->world();
  std::vector<Component*> steps;
  for (const ClassInfo* cls : {&GameManager::StaticClass(), &CourseKeys::StaticClass(), &SpeedReadout::StaticClass()})
    for (Component* c : world.ComponentsOfType(*cls)) steps.push_back(c);
  for (auto _ : state) {
    if (auto* gm = GameManager::instance.get()) gm->timeRemaining = 100.0f;  // never time out
    for (Component* c : steps) c->Update();
  }
}
BENCHMARK(BM_CourseLogicPerFrame)->Unit(benchmark::kMicrosecond);

// A long straight with 50 obstacles beside it and 10 checkpoints on it, driven at full throttle.
std::filesystem::path DrivingContent() {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ds-course-bench-content-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "levels");
  for (const auto& entry : std::filesystem::directory_iterator(DS_CONTENT_DIR))
    if (entry.path().filename() != "levels")
      std::filesystem::create_directory_symlink(entry.path(), dir / entry.path().filename());
  nlohmann::json level = {{"chapter", 3},
                          {"index", 0},
                          {"name", "Bench straight"},
                          {"area", "ground"},
                          {"start", {{"at", {0, 0}}, {"heading", 0}}},
                          {"roads", {{{"points", {{0, 20}, {0, -1990}}}, {"width", 12}, {"lines", true}}}},
                          {"finish", {{"at", {0, -1900}}, {"width", 12}}}};
  for (int i = 0; i < 50; ++i)
    level["obstacles"].push_back({{"kind", "cone"}, {"at", {i % 2 ? 5.0 : -5.0, -40.0 - 40.0 * (i / 2)}}});
  for (int i = 0; i < 10; ++i) level["checkpoints"].push_back({{"at", {0, -100 - 200 * i}}, {"width", 12}});
  std::ofstream(dir / "levels" / "bench.json") << level.dump();
  return dir;
}

void BM_CourseFrameDriving(benchmark::State& state) {
  const std::filesystem::path content = DrivingContent();
  {
    Session s(content);
    s.StartCourse(3, 0);
    World& world = s.session->world();
    int drives = 1;
    for (auto _ : state) {
      GameManager* gm = GameManager::instance.get();
      if (!gm || !gm->timeStartedInGamePlay) {  // finished: drive it again
        state.PauseTiming();
        s.StartCourse(3, 0);
        ++drives;
        state.ResumeTiming();
        continue;
      }
      world.input().SetAxis("Vertical", 1.0f);
      world.Frame(kFrame);
    }
    state.counters["drives"] = drives;
    if (GameManager* gm = GameManager::instance.get()) state.counters["hits"] = gm->collisionCount;
  }
  std::filesystem::remove_all(content);
}
BENCHMARK(BM_CourseFrameDriving)->Unit(benchmark::kMicrosecond);

// The course `state` names (chapter, level) for the autopilot to drive: its start page closed, the autopilot on.
// No ad fills: the course alone is measured.
struct AutopilotCourse {
  Session& s;
  int modeNo, levelNo;
  AutopilotCourse(Session& session, const benchmark::State& state)
      : s(session), modeNo(static_cast<int>(state.range(0))), levelNo(static_cast<int>(state.range(1))) {}
  bool Quiet() { return s.Run("ads consent status not-required") && s.Run("ads fill 0"); }
  bool Start() {
    s.StartCourse(modeNo, levelNo);
    const char* pages = modeNo == 1 ? "CityInstructions" : "MultiStoryInstructions";
    const std::string page = "/Canvas/" + std::string(pages) + "/Page" + std::to_string(levelNo) + "/Start";
    return (modeNo == 3 || s.Run("press " + page)) && s.Run("autopilot on");
  }
};

// The autopilot driving a real course from its start to its finish, as the course tests do: one iteration is one
// drive, its scene load off the clock. sim_s_per_wall_s is the headroom a headless run has over real time.
void BM_AutopilotDrive(benchmark::State& state) {
  Session s(DS_CONTENT_DIR);
  World& world = s.session->world();
  AutopilotCourse course(s, state);
  if (!course.Quiet()) state.SkipWithError("ads set-up failed");
  const int frameLimit = static_cast<int>(125.0 / kFrame);  // past any countdown
  double simulated = 0.0;
  int finished = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool ready = course.Start();
    GameManager* gm = GameManager::instance.get();
    if (!ready || !gm || !gm->timerGoing) {
      state.SkipWithError("the course did not start");
      break;
    }
    state.ResumeTiming();
    int frames = 0;
    for (; frames < frameLimit && gm->timerGoing; ++frames) world.Frame(kFrame);
    simulated += frames * kFrame;
    finished += !gm->timerGoing && gm->timeRemaining > 0.0f ? 1 : 0;
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["drive_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
  state.counters["finished"] = benchmark::Counter(finished, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutopilotDrive)
    ->ArgNames({"chapter", "level"})
    ->Args({1, 24})
    ->Args({2, 14})
    ->Args({3, 19})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The driving examiner's share of a frame while the autopilot drives a real course: each iteration runs one frame
// of the drive with the examiner held back, then times the examiner's step over that frame's movement alone (every
// rule checked against the level's boards, lines, lanes and zones). frame_us is the rest of that frame.
void BM_ExaminerPerFrame(benchmark::State& state) {
  Session s(DS_CONTENT_DIR);
  World& world = s.session->world();
  AutopilotCourse course(s, state);
  if (!course.Quiet()) state.SkipWithError("ads set-up failed");
  auto start = [&] { return course.Start() && Examiner::instance; };
  if (!start()) {
    state.SkipWithError("the course did not start");
    return;
  }
  double frameSeconds = 0.0;
  int frames = 0;
  for (auto _ : state) {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->timerGoing) {  // finished: drive it again
      if (!start()) break;
      gm = GameManager::instance.get();
    }
    Examiner& examiner = *Examiner::instance.get();
    examiner.engaged = false;
    const auto frameBegin = std::chrono::steady_clock::now();
    world.Frame(kFrame);
    const auto examinerBegin = std::chrono::steady_clock::now();
    examiner.engaged = true;
    examiner.Update();
    const auto examinerEnd = std::chrono::steady_clock::now();
    frameSeconds += std::chrono::duration<double>(examinerBegin - frameBegin).count();
    ++frames;
    state.SetIterationTime(std::chrono::duration<double>(examinerEnd - examinerBegin).count());
  }
  state.counters["frame_us"] = frames ? 1e6 * frameSeconds / frames : 0.0;
  if (const Examiner* examiner = Examiner::instance.get())
    state.counters["faults"] = static_cast<double>(examiner->faults.size());
}
BENCHMARK(BM_ExaminerPerFrame)
    ->ArgNames({"chapter", "level"})
    ->Args({1, 24})
    ->Args({2, 14})
    ->Args({3, 19})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ds
