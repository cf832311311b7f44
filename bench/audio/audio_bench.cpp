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

// Renders one device buffer with N voices playing: all looping, the engine-like ones pitched so they resample. The
// music streams: its buffer is topped up, untimed, as often as the streaming thread would in real time.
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
  int rendered = 0;
  for (auto _ : state) {
    if (rendered++ % 8 == 0) {
      state.PauseTiming();
      mixer.FillStreams();
      state.ResumeTiming();
    }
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

// The streaming thread's work for the music: reading and decoding a whole buffer's worth of frames (0.68 s) from
// the file, which the page cache holds after the first round.
void BM_StreamMusicBuffer(benchmark::State& state) {
  const auto music = ShippedSounds().find("Background Music");
  if (music == ShippedSounds().end() || !music->second->stream) {
    state.SkipWithError("the shipped music is not streamed");
    return;
  }
  Mixer mixer;
  const VoiceId v = mixer.CreateVoice();
  mixer.SetClip(v, music->second);
  mixer.SetLoop(v, true);
  mixer.Play(v);
  for (auto _ : state) {
    mixer.Advance(static_cast<int>(kStreamBufferFrames));  // plays the buffer out, as the device would
    mixer.FillStreams();
  }
  state.SetItemsProcessed(state.iterations() * kStreamBufferFrames);
}
BENCHMARK(BM_StreamMusicBuffer)->Unit(benchmark::kMicrosecond);

void BM_LoadShippedSounds(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(LoadClipLibrary(std::filesystem::path(DS_CONTENT_DIR) / "sounds", error));
  }
}
BENCHMARK(BM_LoadShippedSounds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ds
