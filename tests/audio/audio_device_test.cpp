// The SDL output: it pulls from the mixer when a driver exists, and a machine without one runs silent quietly.
#include "platform/audio/audio_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/core/log.h"

namespace ds {
namespace {

TEST(AudioDeviceTest, DrainsTheMixerInRealTime) {
  // SDL's dummy driver consumes samples at the device rate with no sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Mixer mixer;
  auto clip = std::make_shared<AudioClipData>();
  clip->sampleRate = 48000;
  clip->channels = 1;
  clip->samples.assign(4800, AudioClipData::FromFloat(0.1f));  // 0.1 s
  const VoiceId voice = mixer.CreateVoice();
  ASSERT_TRUE(mixer.SetClip(voice, clip));
  mixer.Play(voice);

  auto device = AudioDevice::Open(mixer);
  ASSERT_NE(device, nullptr);
  // Only the device thread moves the voice, so its ending proves the callback runs. The bound is for a hung test,
  // not a speed check.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (mixer.IsPlaying(voice) && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(mixer.IsPlaying(voice));
  device.reset();

  // Closed: nothing pulls any more.
  mixer.Play(voice);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(mixer.IsPlaying(voice));
}

TEST(AudioDeviceTest, NoDeviceRunsSilentWithOneInfoLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Mixer mixer;
  TakeLogLines();
  EXPECT_EQ(AudioDevice::Open(mixer), nullptr);
  const std::vector<LogLine> lines = TakeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Info);
  EXPECT_NE(lines[0].text.find("running silent"), std::string::npos) << lines[0].text;
}

TEST(AudioDeviceTest, AMachineWithoutSoundPrintsNothingButThatLine) {
  // The default driver search on a machine with no sound card must not let ALSA fill stderr.
  unsetenv("SDL_AUDIODRIVER");
  Mixer mixer;
  ::testing::internal::CaptureStderr();
  auto device = AudioDevice::Open(mixer);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  if (device) GTEST_SKIP() << "this machine has a sound output";
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
  EXPECT_NE(printed.find("running silent"), std::string::npos) << printed;
}

}  // namespace
}  // namespace ds
