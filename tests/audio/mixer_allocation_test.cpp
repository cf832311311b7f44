// The frame loop's audio work must not touch the heap: the device thread cannot wait on malloc, and the game sets
// every sound's volume every frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "allocation_count.h"
#include "platform/audio/mixer.h"
#include "wav_bytes.h"

namespace ds {
namespace {

TEST(MixerAllocationTest, SteadyStateNeverAllocates) {
  Mixer mixer;
  std::vector<VoiceId> voices;
  for (int i = 0; i < 12; ++i) {
    auto clip = std::make_shared<AudioClipData>();
    clip->sampleRate = i % 2 ? 44100 : 48000;
    clip->channels = i % 3 ? 1 : 2;
    clip->samples.assign(static_cast<size_t>(clip->channels) * (2000 + 300 * i), AudioClipData::FromFloat(0.05f));
    const VoiceId v = mixer.CreateVoice();
    ASSERT_TRUE(mixer.SetClip(v, std::move(clip)));
    mixer.SetLoop(v, i % 2 == 0);
    mixer.Play(v);
    voices.push_back(v);
  }
  // A streamed voice too, its buffer running dry and starting over as it plays.
  const auto file = std::filesystem::path(DS_TEST_BINARY_DIR) / "mixer_allocation_music.wav";
  const test::Bytes music = test::Wav16(std::vector<int16_t>(3 * kStreamBufferFrames, 3000));
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(music.data()), static_cast<std::streamsize>(music.size()));
  std::string error;
  auto streamed = OpenStreamedWav(file, "music", error);
  ASSERT_NE(streamed, nullptr) << error;
  const VoiceId musicVoice = mixer.CreateVoice();
  ASSERT_TRUE(mixer.SetClip(musicVoice, streamed));
  mixer.SetLoop(musicVoice, true);
  mixer.Play(musicVoice);
  mixer.FillStreams();
  voices.push_back(musicVoice);
  std::vector<float> out(2 * 512);

  const uint64_t before = test::AllocationCount();
  for (int frame = 0; frame < 300; ++frame) {
    for (const VoiceId v : voices) {
      mixer.SetVolume(v, 0.8f);
      mixer.SetPitch(v, 1.25f);
      if (!mixer.IsPlaying(v)) mixer.Play(v);
    }
    mixer.Render(out.data(), 512);
    mixer.Advance(800);
  }
  EXPECT_EQ(test::AllocationCount(), before);
}

}  // namespace
}  // namespace ds
