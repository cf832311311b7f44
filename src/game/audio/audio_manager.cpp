/*
 * Plays named sounds through audio sources built at start-up and keeps their volumes in step with
 * the stored settings. Awake gives each entry its source, so it must run before Start plays the
 * music. Update reads the preferences each frame, so a moved slider is heard without any
 * notification. Other code comes in through PlaySound, which looks up the manager on each call.
 */
#include "game/audio/audio_manager.h"

#include "game/settings/settings.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace ds {

namespace {
constexpr std::string_view kMusic = "Background Music";
}

DS_DEFINE_RECORD(Sounds)
void Sounds::Describe(ClassBuilder<Sounds>& c) {
  c.Field("name", &Sounds::name).Field("audioClip", &Sounds::audioClip).Field("loop", &Sounds::loop);
}

DS_DEFINE_COMPONENT(AudioManager)
void AudioManager::Describe(ClassBuilder<AudioManager>& c) {
  c.Field("sound", &AudioManager::sound)
      .Field("bgMusic", &AudioManager::bgMusic)
      .Method("playAudio", &AudioManager::playAudio);
}

void AudioManager::Awake() {
  bgMusic.clear();
  for (GameObject* o : world().FindObjectsWithTag("bgmusic")) bgMusic.push_back(o->ref());
  if (bgMusic.size() >= 2) world().Destroy(*bgMusic[1].get());
  world().DontDestroyOnLoad(gameObject());
  for (Sounds& s : sound) {
    // One source per entry lets different sounds overlap, each with its own loop flag and volume.
    AudioSource& source = gameObject().AddComponent<AudioSource>();
    source.clip = s.audioClip;
    source.loop = s.loop;
    s.audioSource = Ref<AudioSource>(&source);
  }
}

void AudioManager::Start() { playAudio(std::string(kMusic)); }

void AudioManager::Update() {
  PrefsStore& prefs = Prefs(*this);
  if (AudioSystem* audio = world().GetSystem<AudioSystem>()) {
    // Silence needs both an unfocused window and the player's setting. The volume is rewritten
    // each frame, so it returns once the window has focus again.
    const bool away = !world().input().windowFocused() && ReadFlag(prefs, Setting::MuteInBackground);
    audio->mixer().SetMasterVolume(away ? 0.0f : ReadSetting(prefs, Setting::MasterVolume));
  }
  for (Sounds& s : sound) {
    AudioSource* source = s.audioSource.get();
    if (!source) continue;
    // Music is recognised by the clip's name, whereas playAudio matches the entry's name. The
    // music's clip must bear this name too, or it follows the sound slider.
    const bool music = source->clip.name.str() == kMusic;
    source->volume = prefs.GetFloat(music ? keys::kMusicSliderValue : keys::kSoundSliderValue);
  }
}

void AudioManager::playAudio(std::string name) {
  for (Sounds& s : sound) {
    if (s.name != name) continue;
    if (AudioSource* source = s.audioSource.get()) source->Play();
    // The search ends at the first match even if its source is gone, so a later entry with the
    // same name isn't tried.
    return;
  }
}

void PlaySound(World& world, std::string_view name) {
  if (auto* manager = world.FindObjectOfType<AudioManager>()) manager->playAudio(std::string(name));
}

DS_DEFINE_COMPONENT(SoundOnShow)
void SoundOnShow::Describe(ClassBuilder<SoundOnShow>& c) { c.Field("sound", &SoundOnShow::sound); }

void SoundOnShow::OnEnable() { PlaySound(world(), sound); }

}  // namespace ds
