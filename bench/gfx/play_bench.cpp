// The game as a player sees it: 20 seconds of the menu and of the first course of each chapter (the autopilot
// driving), and 10 seconds of every course, every frame drawn and shown in a real window (software GL under Xvfb). fps
// is frames over wall time at a fixed 1/60 s game step; longest_ms the slowest frame; main_share the main thread's CPU
// time over the wall time (the rest of a frame is the driver's rasterizer threads and the swap); cpu_ms the CPU time of
// all threads per frame, the work a frame costs whatever else the machine is doing; draws and tris what a frame hands
// the driver in the main pass, shadow_draws and shadow_tris in the shadow map; rss_mb the resident size at the end and
// peak_mb the most it reached from start-up on. Run one configuration per process for a clean peak
// (--benchmark_filter), as scripts/measure-play does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/state/progress.h"
#include "play_run.h"

namespace ds {
namespace {

// Plays 20 s of the menu (chapter 0) or of course `level` of a chapter in a window `width` wide (16:9) with a fresh
// store holding `prefs`, and reports what it cost.
void PlayAndReport(benchmark::State& state, int width, const std::vector<std::string>& prefs, int chapter,
                   int level = 0, double seconds = 20.0) {
  for (auto _ : state) {
    testing::ResetPeakResident();
    testing::PlayRun run(width, width * 9 / 16, prefs);
    if (!run.Open(chapter, level)) {
      state.SkipWithError(run.error().c_str());
      return;
    }
    const testing::PlayStats stats = run.Play(seconds);
    state.counters["fps"] = stats.FramesPerSecond();
    state.counters["longest_ms"] = stats.longestFrameSeconds * 1000.0;
    state.counters["main_share"] = stats.mainThreadSeconds / stats.wallSeconds;
    state.counters["cpu_ms"] = stats.processSeconds * 1000.0 / stats.frames;
    state.counters["draws"] = static_cast<double>(stats.drawCalls) / stats.frames;
    state.counters["tris"] = static_cast<double>(stats.triangles) / stats.frames;
    state.counters["shadow_draws"] = static_cast<double>(stats.shadowDrawCalls) / stats.frames;
    state.counters["shadow_tris"] = static_cast<double>(stats.shadowTriangles) / stats.frames;
    state.counters["prepass_tris"] = static_cast<double>(stats.prepassTriangles) / stats.frames;
    state.counters["rss_mb"] = testing::ResidentMegabytes();
    state.counters["peak_mb"] = testing::PeakResidentMegabytes();
  }
}

// Args: chapter (0 the menu), window width (16:9), graphics preset (0 Low, 1 Medium, 2 High; -1 none stored, so
// the first launch picks one from the renderer).
void BM_Play(benchmark::State& state) {
  const int preset = static_cast<int>(state.range(2));
  std::vector<std::string> prefs;
  if (preset >= 0) prefs.push_back("GraphicsPreset int " + std::to_string(preset));
  PlayAndReport(state, static_cast<int>(state.range(1)), prefs, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Play)
    ->ArgsProduct({{0, 1, 2, 3}, {1280, 1920}, {0, 1, 2}})
    ->ArgNames({"chapter", "width", "preset"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The busiest city course (chapter one, level 23) at 1280×720 on Low, with traffic off (0) and at normal (1): what
// the cars and walkers cost a frame as the player sees it.
void BM_PlayBusyCity(benchmark::State& state) {
  const bool traffic = state.range(0) != 0;
  PlayAndReport(state, 1280,
                {"GraphicsPreset int 0", std::string("TrafficDensity string ") + (traffic ? "normal" : "off")}, 1, 22);
}
BENCHMARK(BM_PlayBusyCity)->Arg(0)->Arg(1)->ArgName("traffic")->Iterations(1)->Unit(benchmark::kSecond);

// Every course, 10 s each, at 1280×720 on Low with traffic at normal: which course of a chapter costs most.
void BM_PlayEveryCourse(benchmark::State& state) {
  PlayAndReport(state, 1280, {"GraphicsPreset int 0", "TrafficDensity string normal"}, static_cast<int>(state.range(0)),
                static_cast<int>(state.range(1)), 10.0);
}
void EveryCourse(benchmark::internal::Benchmark* b) {
  for (int chapter = 1; const Chapter* found = FindChapter(chapter); ++chapter) {
    for (int level = 0; level < found->levelCount; ++level) b->Args({chapter, level});
  }
}
BENCHMARK(BM_PlayEveryCourse)
    ->Apply(EveryCourse)
    ->ArgNames({"chapter", "level"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ds
