// The console's cost per line: word splitting, finding the command and its handler, and the JSON answer. Commands
// whose own work is small, so the lookup shows: one answered first in the old chain, some answered late in it, one
// a subsystem registered, and an unknown one.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_session.h"

namespace ds {
namespace {

const char* const kLines[] = {
    "scene",                  // the first command
    "pref get SoundOn",       // a command in the middle
    "get AdOverlay.showing",  // reflection on a keep-alive object
    "log",                    // a late command
    "ads",                    // a command a subsystem registers
    "replay status",          // a command the game registers
    "no-such-command",        // an unknown command
};

void BM_ConsoleLine(benchmark::State& state) {
  BenchSession s;
  const std::string line = kLines[state.range(0)];
  state.SetLabel(line);
  for (auto _ : state) benchmark::DoNotOptimize(s.session->console().Execute(line));
}
BENCHMARK(BM_ConsoleLine)->DenseRange(0, std::size(kLines) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ds
