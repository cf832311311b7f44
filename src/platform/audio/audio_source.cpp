/*
 * Ties each AudioSource component to one mixer voice. The first Play creates the voice and later
 * ones reuse it until OnDestroy gives it back. AudioSystem owns the mixer and the clips, finds
 * clips by name and remembers when each last started. At the end of a frame it copies the sources'
 * settings to their voices and, with no device attached, moves the play positions on.
 */
#include "platform/audio/audio_source.h"

#include <cmath>
#include <limits>

#include "platform/core/log.h"

namespace ds {

DS_DEFINE_COMPONENT(AudioSource)
void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
  c.Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  AudioSystem* audio = world().GetSystem<AudioSystem>();
  if (!audio) return;  // no audio in this world: playing is a no-op
  Mixer& m = audio->mixer();
  if (voice_.IsNull()) voice_ = m.CreateVoice();
  // SetClip runs only when the clip changed, so a replay keeps the stream buffer it already has. A
  // name that is not found still lands in voiceClip_, so its error is logged once and not on every
  // Play.
  if (!(voiceClip_ == clip)) {
    auto data = audio->FindClip(clip);
    if (!data && !clip.name.empty()) LogError("no audio clip named " + std::string(clip.name.str()));
    m.SetClip(voice_, data);
    voiceClip_ = clip;
  }
  // Set before Play, which starts the voice at its target volume instead of gliding to it.
  m.SetLoop(voice_, loop);
  m.SetVolume(voice_, volume);
  m.SetPitch(voice_, pitch);
  m.Play(voice_);
  audio->NoteStarted(clip);
}

void AudioSource::Stop() {
  if (AudioSystem* audio = world().GetSystem<AudioSystem>(); audio && !voice_.IsNull()) audio->mixer().Stop(voice_);
}

bool AudioSource::isPlaying() const {
  AudioSystem* audio = world().GetSystem<AudioSystem>();
  return audio && !voice_.IsNull() && audio->mixer().IsPlaying(voice_);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (AudioSystem* audio = world().GetSystem<AudioSystem>(); audio && !voice_.IsNull()) {
    audio->mixer().DestroyVoice(voice_);
    voice_ = {};
  }
}

AudioSystem::AudioSystem(World& world, ClipLibrary clips) : world_(world), clips_(std::move(clips)) {}

void AudioSystem::SetDeviceAttached(bool attached) {
  deviceAttached_ = attached;
  if (attached) mixer_.StartStreaming();
}

std::shared_ptr<const AudioClipData> AudioSystem::FindClip(AudioClipRef clip) const {
  auto it = clips_.find(std::string(clip.name.str()));
  return it == clips_.end() ? nullptr : it->second;
}

void AudioSystem::NoteStarted(AudioClipRef clip) {
  const double now = world_.time().unscaledTime;
  for (auto& [name, time] : started_)
    if (name == clip.name) {
      time = now;
      return;
    }
  started_.push_back({clip.name, now});
}

double AudioSystem::LastStarted(AudioClipRef clip) const {
  for (const auto& [name, time] : started_)
    if (name == clip.name) return time;
  return -std::numeric_limits<double>::infinity();
}

// Carries changed settings to voices already playing; a changed `clip` waits for the next Play.
void AudioSystem::EndFrame() {
  for (Component* c : world_.ComponentsOfType(AudioSource::StaticClass())) {
    auto* s = static_cast<AudioSource*>(c);
    if (s->voice_.IsNull()) continue;
    mixer_.SetVolume(s->voice_, s->volume);
    mixer_.SetLoop(s->voice_, s->loop);
    mixer_.SetPitch(s->voice_, s->pitch);
  }
  // With a device, Render moves the positions, and doing both would run them at double speed. A
  // 1/60 s frame at 48000 Hz advances 800 frames.
  if (!deviceAttached_) {
    const double frames = world_.time().unscaledDeltaTime * mixer_.sampleRate();
    mixer_.Advance(static_cast<int>(std::lround(frames)));
  }
}

void RegisterAudioSourceClass() { RegisterClass(AudioSource::StaticClass()); }

}  // namespace ds
