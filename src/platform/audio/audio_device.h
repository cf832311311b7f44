#pragma once
// The sound card: an SDL2 output stream that pulls its samples from a Mixer on SDL's audio thread.
#include <cstdint>
#include <memory>

#include "platform/audio/mixer.h"

namespace ds {

class AudioDevice {
 public:
  // Opens the default output at the mixer's rate, stereo float, and starts it. `mixer` must outlive the device.
  // Returns null, after one info line, when there is no usable output (no sound card, headless machine).
  static std::unique_ptr<AudioDevice> Open(Mixer& mixer);
  // Stops the stream; once this returns the mixer is no longer called.
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

 private:
  explicit AudioDevice(uint32_t device) : device_(device) {}

  uint32_t device_;  // SDL_AudioDeviceID
};

}  // namespace ds
