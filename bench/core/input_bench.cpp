// The cost of reading input through the bindings in a course frame: the host's events turned into actions, the
// frame's latch with its easing and menu moves, and the game's reads (every action, both driving axes).
#include <benchmark/benchmark.h>

#include "platform/core/input.h"

namespace ds {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A frame with the reads a course makes and no new events.
void BM_InputFrameSteady(benchmark::State& state) {
  Input in;
  in.SetKey(Key::W, true);
  in.SetPadAxis(0, PadAxis::LeftX, 0.4f);
  int held = 0;
  for (auto _ : state) {
    in.BeginFrame(in.TakeFed(kFrame));
    for (int a = 0; a < kActionCount; ++a) held += in.GetAction(static_cast<Action>(a));
    benchmark::DoNotOptimize(in.GetAxis("Horizontal") + in.GetAxis("Vertical"));
  }
  benchmark::DoNotOptimize(held);
}
BENCHMARK(BM_InputFrameSteady);

// A busy frame: a key down and up, a stick and a trigger moving on two controllers, then the latch and the reads.
void BM_InputFrameWithEvents(benchmark::State& state) {
  Input in;
  float x = 0.0f;
  int held = 0;
  for (auto _ : state) {
    x = x > 0.9f ? -0.9f : x + 0.01f;
    in.SetKey(Key::Space, true);
    in.SetKey(Key::Space, false);
    in.SetPadAxis(0, PadAxis::LeftX, x);
    in.SetPadAxis(1, PadAxis::RightTrigger, 0.5f + x * 0.5f);
    in.SetPadButton(0, PadInput::X, x > 0.0f);
    in.BeginFrame(in.TakeFed(kFrame));
    for (int a = 0; a < kActionCount; ++a) held += in.GetActionDown(static_cast<Action>(a));
    benchmark::DoNotOptimize(in.GetAxis("Horizontal") + in.GetAxis("Vertical"));
  }
  benchmark::DoNotOptimize(held);
}
BENCHMARK(BM_InputFrameWithEvents);

}  // namespace
}  // namespace ds
