// Audio costs: mixing one device buffer with the game's sounds playing, and loading the shipped sound library.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"

namespace ds {
namespace {

constexpr int kBufferFrames = 1024;  // what the SDL device asks for per callback

const ClipLibrary& ShippedSounds() {
  static const ClipLibrary library = [] {
    std::string error;
    return LoadClipLibrary(std::filesystem::path(DS_CONTENT_DIR) / "sounds", error);
  }();
  return library;
}

// Renders one device buffer with N voices playing: all looping, the engine-like ones pitched so they resample.
void BM_MixerRender(benchmark::State& state) {
  const ClipLibrary& library = ShippedSounds();
  if (library.empty()) {
    state.SkipWithError("content/sounds did not load");
    return;
  }
  Mixer mixer;
  int n = 0;
  while (n < state.range(0)) {
    for (const auto& [name, clip] : library) {
      if (n == state.range(0)) break;
      const VoiceId v = mixer.CreateVoice();
      mixer.SetClip(v, clip);
      mixer.SetLoop(v, true);
      mixer.SetVolume(v, 0.3f);
      mixer.SetPitch(v, n % 2 ? 1.37f : 1.0f);
      mixer.Play(v);
      ++n;
    }
  }
  std::vector<float> out(2 * kBufferFrames);
  for (auto _ : state) {
    mixer.Render(out.data(), kBufferFrames);
    benchmark::DoNotOptimize(out.data());
  }
  // Frames per second: divide by 48000 for how many times faster than real time one core mixes.
  state.SetItemsProcessed(state.iterations() * kBufferFrames);
}
BENCHMARK(BM_MixerRender)->Arg(1)->Arg(4)->Arg(12)->Arg(32);

// The per-frame control traffic of the game: set every sound's volume, as the audio manager does.
void BM_SetVolumeEveryFrame(benchmark::State& state) {
  Mixer mixer;
  std::vector<VoiceId> voices;
  for (const auto& [name, clip] : ShippedSounds()) {
    voices.push_back(mixer.CreateVoice());
    mixer.SetClip(voices.back(), clip);
  }
  for (auto _ : state) {
    for (const VoiceId v : voices) benchmark::DoNotOptimize(mixer.SetVolume(v, 0.8f));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(voices.size()));
}
BENCHMARK(BM_SetVolumeEveryFrame);

void BM_LoadShippedSounds(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(LoadClipLibrary(std::filesystem::path(DS_CONTENT_DIR) / "sounds", error));
  }
}
BENCHMARK(BM_LoadShippedSounds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ds
