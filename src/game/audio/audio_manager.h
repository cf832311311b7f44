#pragma once
// The game's sound effects and background music, played by name at the stored volumes; the whole mix at the master
// volume, silent while the window is in the background when the player asked for that.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace ds {

// One named sound of the audio manager.
struct Sounds {
  DS_RECORD(Sounds)
  std::string name;
  AudioClipRef audioClip;
  bool loop = false;
  Ref<AudioSource> audioSource;  // made when the manager is created; not content
};

class AudioManager : public Component {
  DS_COMPONENT(AudioManager)
 public:
  std::vector<Sounds> sound;
  std::vector<ObjectRef> bgMusic;

  void Awake() override;
  void Start() override;
  void Update() override;
  // Plays the first entry called `name` from its beginning; an unknown name plays nothing.
  void playAudio(std::string name);
};

// Plays `name` on the audio manager found in the loaded scenes; does nothing when there is none.
void PlaySound(World& world, std::string_view name);

// Plays a sound of the audio manager each time its object is shown (a warning's beep).
class SoundOnShow : public Component {
  DS_COMPONENT(SoundOnShow)
 public:
  std::string sound;

  void OnEnable() override;
};

}  // namespace ds
