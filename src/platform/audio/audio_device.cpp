#include "platform/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace ds {
namespace {

// About 21 ms at 48 kHz: short enough for button clicks to feel immediate, long enough not to underrun on a busy
// machine.
constexpr Uint16 kBufferFrames = 1024;

// Drivers that talk to the sound card directly print a screenful of ALSA errors to stderr when there is none. When the
// user has not picked a driver and the machine has no ALSA devices, SDL tries only the sound-server drivers
// (PulseAudio, PipeWire, OSS). Returns false when no candidate is left.
bool ChooseDrivers() {
  if (SDL_GetHint(SDL_HINT_AUDIODRIVER) || std::filesystem::exists("/dev/snd")) return true;
  constexpr std::string_view kSkipped[] = {
      "alsa", "sndio",  // need a sound card
      "disk", "dummy",  // SDL offers these only on explicit request
  };
  std::string drivers;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string_view name = SDL_GetAudioDriver(i);
    if (std::find(std::begin(kSkipped), std::end(kSkipped), name) != std::end(kSkipped)) continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  if (drivers.empty()) return false;
  SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
  return true;
}

void LogSilent(const char* why) { LogInfo(std::string("audio: no output device, running silent (") + why + ")"); }

void FillStream(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer) {
  // No device is a normal situation (servers, CI, a muted desktop), so it is one info line, not an error.
  if (!ChooseDrivers()) {
    LogSilent("no sound card and no sound server driver");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogSilent(SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = mixer.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = FillStream;
  want.userdata = &mixer;
  // No allowed changes: SDL converts to whatever the hardware wants, so the callback always gets this exact format.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    LogSilent(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  LogInfo("audio: " + std::string(driver ? driver : "unknown") + " output at " + std::to_string(want.freq) +
          " Hz stereo");
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<AudioDevice>(new AudioDevice(device));
}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace ds
