// Streamed clips: a voice playing from disk sounds exactly like the same clip held whole (looping, resampled,
// stopped, restarted, at any volume), falls silent rather than waiting when its buffer runs dry, and a file that
// breaks while playing goes quiet with one error line.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "platform/audio/mixer.h"
#include "platform/audio/wav_stream.h"
#include "platform/core/log.h"
#include "sound_files.h"

namespace ds {
namespace {

constexpr int kBlock = 1024;  // what the device asks for at a time

class StreamTest : public test::SoundFilesTest {
 protected:
  // A clip long enough to stream, never silent, different at every frame (a shifted or dropped stretch shows), with
  // a jump at its seam that a missed blend would show.
  std::filesystem::path WriteMusic(int64_t frames, uint16_t channels = 1) {
    std::vector<int16_t> samples;
    uint32_t noise = 12345;
    for (int64_t i = 0; i < frames * channels; ++i) {
      noise = noise * 1664525u + 1013904223u;
      const double tone = 9000.0 * std::sin(static_cast<double>(i) * 0.01);
      samples.push_back(static_cast<int16_t>(tone + 12000.0 + static_cast<double>(noise >> 22)));
    }
    return Write("music.wav", test::Wav16(samples, channels));
  }

  // A voice of `mixer` given `file` streamed, as the game's music is.
  VoiceId StreamedVoice(Mixer& mixer, const std::filesystem::path& file, bool loop) {
    std::string error;
    auto clip = OpenStreamedWav(file, "music", error);
    EXPECT_NE(clip, nullptr) << error;
    const VoiceId v = mixer.CreateVoice();
    EXPECT_TRUE(mixer.SetClip(v, clip));
    mixer.SetLoop(v, loop);
    return v;
  }
};

// One mixer playing the clip held whole, one playing it streamed from the same file, driven alike.
struct SideBySide {
  Mixer whole, streamed;
  VoiceId wholeVoice, streamedVoice;

  SideBySide(const std::filesystem::path& file, bool loop, float pitch) {
    std::string error;
    auto held = LoadWav(file, "held", error);
    EXPECT_NE(held, nullptr) << error;
    auto streaming = OpenStreamedWav(file, "streamed", error);
    EXPECT_NE(streaming, nullptr) << error;
    EXPECT_NE(streaming->stream, nullptr) << "long enough to stream";
    EXPECT_TRUE(streaming->samples.empty());
    EXPECT_EQ(streaming->frames(), held->frames());
    wholeVoice = Set(whole, held, loop, pitch);
    streamedVoice = Set(streamed, streaming, loop, pitch);
  }
  static VoiceId Set(Mixer& m, std::shared_ptr<const AudioClipData> clip, bool loop, float pitch) {
    const VoiceId v = m.CreateVoice();
    EXPECT_TRUE(m.SetClip(v, std::move(clip)));
    m.SetLoop(v, loop);
    m.SetPitch(v, pitch);
    return v;
  }
  template <typename Action>
  void Both(const Action& action) {
    action(whole, wholeVoice);
    action(streamed, streamedVoice);
  }
  // Renders one device buffer from each; the streamed side's buffer topped up first when `fill`.
  std::pair<std::vector<float>, std::vector<float>> Render(bool fill = true) {
    if (fill) streamed.FillStreams();
    std::vector<float> a(2 * kBlock), b(2 * kBlock);
    whole.Render(a.data(), kBlock);
    streamed.Render(b.data(), kBlock);
    return {a, b};
  }
};

double Energy(const std::vector<float>& out) {
  double sum = 0;
  for (float s : out) sum += static_cast<double>(s) * s;
  return sum;
}

TEST_F(StreamTest, PlaysExactlyWhatTheWholeClipPlays) {
  struct Case {
    const char* what;
    uint16_t channels;
    bool loop;
    float pitch;
  };
  const Case cases[] = {
      {"looping music", 1, true, 1.0f},
      {"looping and resampled, so the seam falls between frames", 1, true, 1.37f},
      {"stereo", 2, true, 0.8f},
      {"a one-shot runs out", 1, false, 1.0f},
  };
  const int64_t length = 2 * kStreamBufferFrames + 5000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SideBySide mix(WriteMusic(length, c.channels), c.loop, c.pitch);
    mix.Both([](Mixer& m, VoiceId v) { m.Play(v); });
    // Three times round the clip, with the player's controls used on the way.
    const int blocks = static_cast<int>(3 * length / kBlock);
    for (int block = 0; block < blocks; ++block) {
      if (block == 40) mix.Both([](Mixer& m, VoiceId v) { m.SetVolume(v, 0.3f); });
      if (block == 50) mix.Both([](Mixer& m, VoiceId) { m.SetMasterVolume(0.0f); });  // muted
      if (block == 55) mix.Both([](Mixer& m, VoiceId) { m.SetMasterVolume(1.0f); });
      if (block == 60) mix.Both([](Mixer& m, VoiceId v) { m.Stop(v); });
      if (block == 63) mix.Both([](Mixer& m, VoiceId v) { m.Play(v); });  // from the top again
      const auto [whole, streamed] = mix.Render();
      ASSERT_EQ(whole, streamed) << "block " << block;
      EXPECT_EQ(mix.whole.IsPlaying(mix.wholeVoice), mix.streamed.IsPlaying(mix.streamedVoice)) << block;
      if (block < 50 && c.loop) {
        EXPECT_GT(Energy(streamed), 1.0) << "block " << block << " is silent";
      }
    }
    EXPECT_EQ(mix.streamed.IsPlaying(mix.streamedVoice), c.loop);
  }
}

TEST_F(StreamTest, ABufferThatRunsDryPlaysSilenceAndCatchesUpInTime) {
  SideBySide mix(WriteMusic(3 * kStreamBufferFrames), true, 1.0f);
  mix.Both([](Mixer& m, VoiceId v) { m.Play(v); });
  for (int block = 0; block < 5; ++block) mix.Render();
  // The streaming thread stalls for longer than the buffer lasts: silence, but the music keeps its place in time.
  const int dry = kStreamBufferFrames / kBlock + 10;
  for (int block = 0; block < dry; ++block) {
    const auto [whole, streamed] = mix.Render(false);
    if (block >= kStreamBufferFrames / kBlock) {
      EXPECT_EQ(Energy(streamed), 0.0) << "block " << block;
    }
  }
  EXPECT_TRUE(mix.streamed.IsPlaying(mix.streamedVoice));
  for (int block = 0; block < 20; ++block) {
    const auto [whole, streamed] = mix.Render();
    ASSERT_EQ(whole, streamed) << "block " << block << " after the stall";
  }
}

TEST_F(StreamTest, TheStreamingThreadFillsTheBufferByItself) {
  Mixer mixer;
  const VoiceId v = StreamedVoice(mixer, WriteMusic(3 * kStreamBufferFrames), true);
  mixer.StartStreaming();
  mixer.Play(v);
  // Not a timing check: the thread is woken by Play; the bound only ends the test if it never comes.
  float out[2] = {0, 0};
  for (int tries = 0; tries < 2000 && out[0] == 0.0f; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    mixer.Render(out, 1);
  }
  EXPECT_NE(out[0], 0.0f);
}

TEST_F(StreamTest, AFileThatBreaksWhilePlayingGoesSilentWithOneError) {
  const auto file = WriteMusic(4 * kStreamBufferFrames);
  Mixer mixer;
  const VoiceId v = StreamedVoice(mixer, file, false);
  mixer.Play(v);
  mixer.FillStreams();
  std::filesystem::resize_file(file, 44 + 2 * kStreamBufferFrames);  // the header and the frames buffered so far
  TakeLogLines();

  std::vector<float> out(2 * kBlock);
  double heard = 0;
  for (int block = 0; block < 3 * kStreamBufferFrames / kBlock; ++block) {
    mixer.FillStreams();
    mixer.Render(out.data(), kBlock);
    if (block > kStreamBufferFrames / kBlock) heard += Energy(out);
  }
  EXPECT_EQ(heard, 0.0);
  EXPECT_TRUE(mixer.IsPlaying(v)) << "the voice keeps its place; only the sound is gone";
  const std::vector<LogLine> lines = TakeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_NE(lines[0].text.find(file.string() + ": cannot read frames"), std::string::npos) << lines[0].text;
}

TEST_F(StreamTest, AShortClipAskedToStreamIsHeldWhole) {
  std::string error;
  auto clip = OpenStreamedWav(WriteMusic(kShortestStreamedFrames), "short", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->stream, nullptr);
  EXPECT_EQ(clip->frames(), kShortestStreamedFrames);
}

}  // namespace
}  // namespace ds
