#pragma once
// Audio sources as components, and the world system that owns the mixer and the clips. Without an output device
// the system still advances play positions by game frames, so "is playing" behaves the same headless.
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace ds {

class AudioSource : public Component {
  DS_COMPONENT(AudioSource)
 public:
  AudioClipRef clip;
  bool loop = false;
  float volume = 1.0f;  // applied to the voice once per frame
  float pitch = 1.0f;
  bool playOnAwake = false;

  // Starts the clip from its beginning (also when it is already playing).
  void Play();
  void Stop();
  bool isPlaying() const;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  VoiceId voice_;
  AudioClipRef voiceClip_;
};

class AudioSystem final : public WorldSystem {
 public:
  AudioSystem(World& world, ClipLibrary clips);
  Mixer& mixer() { return mixer_; }
  // True once a device pulls from the mixer; until then the system advances voices itself. A device also starts
  // the streaming of long clips from disk.
  void SetDeviceAttached(bool attached);
  std::shared_ptr<const AudioClipData> FindClip(AudioClipRef clip) const;
  // The unscaled time the clip last started playing on any source; -infinity when it has not (captions read this).
  double LastStarted(AudioClipRef clip) const;
  void EndFrame() override;

 private:
  friend class AudioSource;
  void NoteStarted(AudioClipRef clip);
  std::vector<std::pair<Name, double>> started_;  // one entry per clip ever started
  World& world_;
  Mixer mixer_;
  ClipLibrary clips_;
  bool deviceAttached_ = false;
};

void RegisterAudioSourceClass();

}  // namespace ds
