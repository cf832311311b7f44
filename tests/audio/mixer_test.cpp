// The mixer: what comes out for known clips, how voices start, stop, loop and resample, and that volume moves smoothly.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

namespace ds {
namespace {

// Drives a Mixer directly, with no audio device: clips are built from lists of floats, given to
// voices, started with Play, and then moved by Render or Advance. Render writes interleaved
// stereo, so frame i has its left sample at 2 * i and its right one at 2 * i + 1, and many checks
// read the left side alone. Clip levels are chosen so that a sample's value reveals the playback
// position or the gain applied. Most tests run on one thread; the last one renders on a second
// thread while voices are being changed.
constexpr int kRate = Mixer::kDefaultSampleRate;

// Clips hold 16-bit samples: levels come back within one step of 1/32768.
constexpr float kStep = 1.0f / 32768.0f;

// Samples are interleaved when there is more than one channel. Nothing is validated here, which
// lets the refusal test build clips with a zero rate, three channels or an incomplete last frame.
std::shared_ptr<const AudioClipData> MakeClip(const std::vector<float>& samples, int channels = 1, int rate = kRate) {
  auto clip = std::make_shared<AudioClipData>();
  clip->name = "test";
  clip->sampleRate = rate;
  clip->channels = channels;
  for (float s : samples) clip->samples.push_back(AudioClipData::FromFloat(s));
  return clip;
}

// A constant level: easy to see in the output exactly while the voice plays.
std::shared_ptr<const AudioClipData> MakeDc(float level, int64_t frames, int rate = kRate) {
  return MakeClip(std::vector<float>(static_cast<size_t>(frames), level), 1, rate);
}

// Returns a voice that is ready but stopped. Volume is set before any Play, so the first rendered
// frame already has that gain instead of gliding to it.
VoiceId MakeVoice(Mixer& mixer, std::shared_ptr<const AudioClipData> clip, float volume = 1.0f, bool loop = false) {
  const VoiceId id = mixer.CreateVoice();
  EXPECT_TRUE(mixer.SetClip(id, std::move(clip)));
  EXPECT_TRUE(mixer.SetVolume(id, volume));
  mixer.SetLoop(id, loop);
  return id;
}

std::vector<float> Render(Mixer& mixer, int frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames), -99.0f);  // garbage that Render must overwrite
  mixer.Render(out.data(), frames);
  return out;
}

// The mono clip has four frames and the stereo clip three, so the six rendered frames cover both
// playing, mono alone, and silence. In frame 0 the left side is 0.1 * 0.5 + 0.2 = 0.25 and the
// right side 0.05 - 0.2 = -0.15.
TEST(MixerTest, VoicesSumAtTheirVolumes) {
  Mixer mixer;
  const VoiceId mono = MakeVoice(mixer, MakeClip({0.1f, 0.2f, -0.3f, 0.4f}), 0.5f);
  const VoiceId stereo = MakeVoice(mixer, MakeClip({0.2f, -0.2f, 0.1f, 0.0f, 0.3f, 0.1f}, 2), 1.0f);
  mixer.Play(mono);
  mixer.Play(stereo);

  const std::vector<float> out = Render(mixer, 6);
  // Mono goes to both sides; stereo keeps its channels; both end and leave silence.
  const float expected[] = {0.05f + 0.2f, 0.05f - 0.2f, 0.1f + 0.1f, 0.1f + 0.0f, -0.15f + 0.3f, -0.15f + 0.1f,
                            0.2f,         0.2f,         0.0f,        0.0f,        0.0f,          0.0f};
  // Two steps of tolerance, because two separately rounded clips are added.
  for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 2 * kStep) << "sample " << i;
  EXPECT_FALSE(mixer.IsPlaying(mono));
  EXPECT_FALSE(mixer.IsPlaying(stereo));
  EXPECT_EQ(Render(mixer, 2), std::vector<float>(4, 0.0f));
}

TEST(MixerTest, PlayWhilePlayingRestartsFromTheStart) {
  Mixer mixer;
  std::vector<float> ramp(100);
  // Frame i holds i / 1000, so an output level tells which clip frame was played.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1000.0f;
  const VoiceId voice = MakeVoice(mixer, MakeClip(ramp));
  mixer.Play(voice);
  // Moves the voice to frame 40; a Play that failed to restart would next give 0.040 instead of 0.
  Render(mixer, 40);
  mixer.Play(voice);
  mixer.Play(voice);  // twice in one frame is still one start
  const std::vector<float> out = Render(mixer, 3);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_NEAR(out[2], 0.001f, kStep);
  EXPECT_NEAR(out[4], 0.002f, kStep);
}

TEST(MixerTest, OneShotsEndAndLoopsWrap) {
  constexpr int kLength = 1000;
  std::vector<float> ramp(kLength);
  // The ramp stays below 0.5, a level that passes the limiter unchanged, and rises 0.0005 a frame,
  // far more than the tolerance used below. Landing one frame off would therefore fail.
  for (int i = 0; i < kLength; ++i) ramp[static_cast<size_t>(i)] = static_cast<float>(i) / (2 * kLength);
  const auto clip = MakeClip(ramp);

  struct Case {
    const char* what;
    bool loop;
    bool byRender;  // Render or Advance moves the voice
    int frames;
    bool playingAfter;
  };
  // The one-shot cases sit on either side of the end: 999 of 1000 frames still plays, 1000 does
  // not. Both loop counts leave a remainder of 3 (10003 and 2003 modulo 1000), so one check
  // against ramp[3] serves for both.
  const Case cases[] = {
      {"one-shot just before its end", false, false, kLength - 1, true},
      {"one-shot at its end", false, false, kLength, false},
      {"one-shot rendered to its end", false, true, kLength, false},
      {"one-shot rendered to just before", false, true, kLength - 1, true},
      {"loop far past its end", true, false, 10 * kLength + 3, true},
      {"loop rendered past its end", true, true, 2 * kLength + 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer mixer;
    const VoiceId voice = MakeVoice(mixer, clip, 1.0f, c.loop);
    mixer.Play(voice);
    if (c.byRender) {
      Render(mixer, c.frames);
    } else {
      mixer.Advance(c.frames);
    }
    EXPECT_EQ(mixer.IsPlaying(voice), c.playingAfter);
    if (c.loop) {
      const std::vector<float> next = Render(mixer, 1);
      EXPECT_NEAR(next[0], ramp[3], 2 * kStep) << "a loop resumes where the wrap puts it";
    }
  }
}

TEST(MixerTest, InterpolationBlendsALoopIntoItsStartAndHoldsAOneShotsEnd) {
  // Two frames at half the mixer's rate: each output frame steps half a clip frame.
  struct Case {
    bool loop;
    std::vector<float> expected;
  };
  // The clip is read at positions 0, 0.5, 1, 1.5 and so on. At 1.5 a loop blends 0.4 with the
  // first frame's 0.0 and gives 0.2, while a one-shot has no next frame and holds 0.4. Position 2
  // is the end: the loop starts over and the one-shot falls silent.
  const Case cases[] = {{true, {0.0f, 0.2f, 0.4f, 0.2f, 0.0f, 0.2f}}, {false, {0.0f, 0.2f, 0.4f, 0.4f, 0.0f, 0.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop ? "loop" : "one-shot");
    Mixer mixer;
    mixer.Play(MakeVoice(mixer, MakeClip({0.0f, 0.4f}, 1, kRate / 2), 1.0f, c.loop));
    const std::vector<float> out = Render(mixer, 6);
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(out[2 * i], c.expected[i], 2 * kStep) << "frame " << i;
  }
}

TEST(MixerTest, StopSilencesAndPlayStartsOver) {
  Mixer mixer;
  const VoiceId voice = MakeVoice(mixer, MakeClip({0.1f, 0.2f, 0.3f, 0.4f}), 1.0f, true);
  mixer.Play(voice);
  // Leaves the voice at 0.3, so a Play that merely resumed would not give the 0.1 expected at the
  // end.
  Render(mixer, 2);
  mixer.Stop(voice);
  EXPECT_FALSE(mixer.IsPlaying(voice));
  EXPECT_EQ(Render(mixer, 2), std::vector<float>(4, 0.0f));
  mixer.Play(voice);
  EXPECT_NEAR(Render(mixer, 1)[0], 0.1f, kStep);
}

// Output frames a one-second clip at `clipRate` plays for at `pitch`, counted from Render's output.
int RenderedLength(int clipRate, float pitch) {
  Mixer mixer;
  // A clip of clipRate frames lasts one second at pitch 1. Its constant level stays non-zero when
  // interpolated, so each non-zero left sample counts as one frame of playing.
  const VoiceId voice = MakeVoice(mixer, MakeDc(0.5f, clipRate, clipRate));
  EXPECT_TRUE(mixer.SetPitch(voice, pitch));
  mixer.Play(voice);
  int sounding = 0;
  std::vector<float> out(2 * 512);
  // The last block usually runs past the clip's end; its silent tail is not counted, which keeps
  // the result exact although rendering goes in blocks of 512.
  while (mixer.IsPlaying(voice)) {
    mixer.Render(out.data(), 512);
    for (int i = 0; i < 512; ++i) sounding += out[2 * static_cast<size_t>(i)] != 0.0f;
  }
  return sounding;
}

// Output frames after which IsPlaying turns false when only Advance moves the voice, one game frame at a time.
int AdvancedLength(int clipRate, float pitch) {
  Mixer mixer;
  const VoiceId voice = MakeVoice(mixer, MakeDc(0.5f, clipRate, clipRate));
  EXPECT_TRUE(mixer.SetPitch(voice, pitch));
  mixer.Play(voice);
  int frames = 0;
  // The result is a multiple of 100, rounded up to the step in which the voice ended.
  for (; mixer.IsPlaying(voice); frames += 100) mixer.Advance(100);
  return frames;
}

TEST(MixerTest, ResampledClipsKeepTheirDuration) {
  struct Case {
    int clipRate;
    float pitch;
    int expectedFrames;  // at 48 kHz
  };
  // The expected length is 48000 / pitch whatever the clip's rate, since a clip holds one second
  // of its own rate: 22050 Hz at pitch 1.5 gives 32000.
  const Case cases[] = {{48000, 1.0f, 48000}, {24000, 1.0f, 48000}, {44100, 1.0f, 48000}, {96000, 1.0f, 48000},
                        {48000, 2.0f, 24000}, {48000, 0.5f, 96000}, {22050, 1.5f, 32000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.clipRate << " Hz at pitch " << c.pitch);
    EXPECT_NEAR(RenderedLength(c.clipRate, c.pitch), c.expectedFrames, 1);
    const int advanced = AdvancedLength(c.clipRate, c.pitch);
    EXPECT_GE(advanced, c.expectedFrames - 1);
    // Advancing in steps of 100 can overshoot by up to one step; the lower bound allows one frame
    // for rounding.
    EXPECT_LE(advanced, c.expectedFrames + 100);
  }
}

TEST(MixerTest, LinearResamplingKeepsTheWaveform) {
  // A 1 kHz tone stored at 24 kHz must come out as the same tone at 48 kHz.
  constexpr int kClipRate = 24000;
  // 2400 samples are 0.1 s, or 4800 output frames, so the 4000 rendered below stay clear of the
  // clip's end.
  std::vector<float> tone(kClipRate / 10);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * i / kClipRate));
  Mixer mixer;
  const VoiceId voice = MakeVoice(mixer, MakeClip(tone, 1, kClipRate));
  mixer.Play(voice);
  const std::vector<float> out = Render(mixer, 4000);
  for (int i = 0; i < 4000; ++i) {
    const float expected = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * i / kRate));
    // Clip samples lie 15 degrees apart on the sine. A straight line between two of them misses
    // the curve by at most 0.5 * (1 - cos 7.5°), about 0.0043, so 0.005 admits linear blending but
    // not repeating the nearest sample.
    ASSERT_NEAR(out[2 * static_cast<size_t>(i)], expected, 0.005f) << "frame " << i;
  }
}

TEST(MixerTest, VolumeChangesGlideInsteadOfClicking) {
  Mixer mixer;
  const VoiceId voice = MakeVoice(mixer, MakeDc(0.5f, 4800), 1.0f, true);
  mixer.Play(voice);
  // Gets the voice sounding at full volume first, as a volume set before Play would apply at once
  // and show no glide.
  Render(mixer, 100);
  mixer.SetVolume(voice, 0.0f);
  const std::vector<float> out = Render(mixer, 480);

  const auto rampFrames = static_cast<int>(Mixer::kVolumeRampSeconds * kRate);
  // An even fade from 0.5 to 0 over rampFrames drops by this much per frame; the small extra
  // covers float rounding.
  const float largestStep = 0.5f / static_cast<float>(rampFrames) + 1e-6f;
  // The fade must begin in the very first frame, but with a small step.
  EXPECT_LT(out[0], 0.5f);
  EXPECT_GT(out[0], 0.49f);
  for (int i = 1; i < 480; ++i) {
    // The level may not rise at any point, and no single drop may exceed the even step, which
    // rules out a jump.
    const float step = out[2 * static_cast<size_t>(i - 1)] - out[2 * static_cast<size_t>(i)];
    ASSERT_GE(step, 0.0f) << "frame " << i;
    ASSERT_LE(step, largestStep) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(out[2 * static_cast<size_t>(rampFrames)], 0.0f);
  EXPECT_FLOAT_EQ(out.back(), 0.0f);

  // Setting the level it already has changes nothing, as the game does every frame.
  mixer.SetVolume(voice, 0.0f);
  EXPECT_EQ(Render(mixer, 4), std::vector<float>(8, 0.0f));
}

TEST(MixerTest, VolumeIsClampedAndNaNIsRejected) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float set;
    bool accepted;
    float expectedGain;  // previous gain 0.25 stays when rejected
  };
  const Case cases[] = {{0.6f, true, 0.6f}, {2.0f, true, 1.0f},  {-1.0f, true, 0.0f},
                        {inf, true, 1.0f},  {nan, false, 0.25f}, {-nan, false, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    // A new mixer per case keeps the previous gain at 0.25. A rejected NaN then renders 0.5 * 0.25
    // = 0.125, while 2.0 is clamped to 1 and renders 0.5.
    Mixer mixer;
    const VoiceId voice = MakeVoice(mixer, MakeDc(0.5f, 10), 0.25f);
    EXPECT_EQ(mixer.SetVolume(voice, c.set), c.accepted);
    mixer.Play(voice);
    EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.5f * c.expectedGain);
  }
  Mixer mixer;
  const VoiceId voice = MakeVoice(mixer, MakeDc(0.5f, 10));
  EXPECT_FALSE(mixer.SetPitch(voice, nan));
  EXPECT_TRUE(mixer.SetPitch(voice, 1000.0f));  // clamped to the top of the range
  mixer.Play(voice);
  // Ten frames at the top pitch last 10 / kMaxPitch output frames; the cast drops the fraction, so
  // one is added to be sure of passing the end.
  mixer.Advance(static_cast<int>(10 / Mixer::kMaxPitch) + 1);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(MixerTest, LoudSumsAreLimitedSmoothly) {
  // Returns the first left sample of that many equal voices, each at 0.35, from a mixer of its own
  // so that calls do not affect one another.
  auto mix = [](int voices) {
    Mixer mixer;
    for (int v = 0; v < voices; ++v) mixer.Play(MakeVoice(mixer, MakeDc(0.35f, 16)));
    return Render(mixer, 1)[0];
  };
  // Moderate sums pass untouched; louder ones bend toward full scale but stay in order, so nothing crackles.
  EXPECT_NEAR(mix(1), 0.35f, kStep);
  EXPECT_NEAR(mix(2), 0.7f, 2 * kStep);
  EXPECT_GT(mix(3), 0.8f);
  // Three voices sum to 1.05 before limiting, so the result must come out lower. Together with the
  // next two checks this gives mix(3) < mix(4) < 1: hard clipping would fail, as it would flatten
  // 1.05 and 1.4 to the same value.
  EXPECT_LT(mix(3), 1.05f);
  EXPECT_GT(mix(4), mix(3));
  EXPECT_LT(mix(4), 1.0f);
  EXPECT_GT(mix(40), 0.99f);
  // Equality is allowed here, since a raw sum of 14 can round to exactly 1.0.
  EXPECT_LE(mix(40), 1.0f);
}

TEST(MixerTest, StaleAndNullIdsDoNothing) {
  Mixer mixer;
  const VoiceId old = MakeVoice(mixer, MakeDc(0.5f, 100));
  mixer.DestroyVoice(old);
  const VoiceId reused = MakeVoice(mixer, MakeDc(0.5f, 100));
  // The destroyed voice's slot is used again, so the index alone cannot tell the two ids apart;
  // the ids must still compare unequal.
  EXPECT_EQ(reused.index, old.index);
  EXPECT_NE(reused, old);

  // Covers a destroyed voice, a default id and an index that was not created. The old id is the
  // sharpest case because a live voice now occupies its slot.
  for (const VoiceId id : {old, VoiceId{}, VoiceId{77, 1}}) {
    mixer.Play(id);
    mixer.SetLoop(id, true);
    mixer.Stop(id);
    mixer.DestroyVoice(id);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_FALSE(mixer.SetVolume(id, 0.5f));
    EXPECT_FALSE(mixer.SetPitch(id, 1.0f));
    EXPECT_FALSE(mixer.SetClip(id, MakeDc(0.1f, 1)));
  }
  // Shows that Play through the old id did not start the new voice; the Play below then shows that
  // DestroyVoice through it did not remove the voice either.
  EXPECT_FALSE(mixer.IsPlaying(reused));
  mixer.Play(reused);
  EXPECT_TRUE(mixer.IsPlaying(reused));
}

TEST(MixerTest, UnplayableClipsAreRefusedAndTheOldClipStays) {
  auto noChannels = std::make_shared<AudioClipData>();
  noChannels->sampleRate = kRate;
  noChannels->samples = {AudioClipData::FromFloat(0.1f)};
  // In order: no samples, three channels, a rate of zero, three samples that do not divide into
  // stereo frames, and a channel count left at its default.
  const std::shared_ptr<const AudioClipData> bad[] = {MakeClip({}), MakeClip({0.1f, 0.2f, 0.3f}, 3),
                                                      MakeClip({0.1f}, 1, 0), MakeClip({0.1f, 0.2f, 0.3f}, 2),
                                                      noChannels};
  Mixer mixer;
  const VoiceId voice = MakeVoice(mixer, MakeDc(0.5f, 10));
  for (const auto& clip : bad) EXPECT_FALSE(mixer.SetClip(voice, clip));
  mixer.Play(voice);
  // The level of the first clip proves that the refused ones did not replace it.
  EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.5f);

  // A new clip stops the voice; a cleared clip cannot be played.
  EXPECT_TRUE(mixer.SetClip(voice, MakeDc(0.25f, 10)));
  // One of the ten frames had been rendered, so the voice was still playing until the new clip was
  // set.
  EXPECT_FALSE(mixer.IsPlaying(voice));
  // Null is accepted as a way to clear the clip, unlike the unplayable clips above; the Play after
  // it then has no effect.
  EXPECT_TRUE(mixer.SetClip(voice, nullptr));
  mixer.Play(voice);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

// Checks that control calls and Render can overlap: the output must stay finite and within full
// scale while voices are created, changed and destroyed. Up to 24 voices at 0.3 could sum to 7.2,
// so the limiter has to hold as well.
TEST(MixerTest, ControlFromOneThreadWhileAnotherRenders) {
  Mixer mixer;
  std::atomic<bool> done = false;
  // Both flags are atomic because the two threads share them; the result is kept here and checked
  // after the join.
  std::atomic<bool> outputSane = true;
  std::thread device([&] {
    std::vector<float> out(2 * 256);
    while (!done) {
      mixer.Render(out.data(), 256);
      for (float s : out) {
        if (!std::isfinite(s) || std::fabs(s) > 1.0f) outputSane = false;
      }
    }
  });
  std::vector<VoiceId> voices;
  for (int round = 0; round < 3000; ++round) {
    // Refills the list before it is indexed, so the modulo below does not divide by zero even
    // after a voice was removed.
    if (voices.size() < 24)
      voices.push_back(MakeVoice(mixer, MakeDc(0.3f, 64 + round % 500, 22050 + round), 1.0f, round % 3 == 0));
    const VoiceId v = voices[static_cast<size_t>(round) % voices.size()];
    mixer.SetVolume(v, static_cast<float>(round % 10) / 10.0f);
    mixer.SetPitch(v, 0.5f + static_cast<float>(round % 7) / 4.0f);
    mixer.Play(v);
    if (round % 5 == 0) mixer.Stop(v);
    if (round % 11 == 0) {
      // The front voice can be v itself, as in round 0, where SetClip below then receives an id
      // that was just destroyed. That is why its result is not checked.
      mixer.DestroyVoice(voices.front());
      voices.erase(voices.begin());
    }
    if (round % 13 == 0) mixer.SetClip(v, MakeDc(-0.2f, 100));
  }
  // Has to come before join, as the device loop ends on this flag alone. The rounds above must not
  // return early either: destroying a thread that is still joinable ends the program.
  done = true;
  device.join();
  EXPECT_TRUE(outputSane);
}

}  // namespace
}  // namespace ds
