#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ds {
namespace {

// Room for every sound the game has without the voice table growing while the device thread waits on the lock.
constexpr size_t kReservedVoices = 64;

// Below the knee the sum passes untouched; above it tanh bends it smoothly toward full scale, with the slope
// continuous at the knee so loud moments compress instead of crackling.
constexpr float kLimiterKnee = 0.8f;

float SoftLimit(float x) {
  const float magnitude = std::fabs(x);
  if (magnitude <= kLimiterKnee) return x;
  constexpr float headroom = 1.0f - kLimiterKnee;
  const float bent = kLimiterKnee + headroom * std::tanh((magnitude - kLimiterKnee) / headroom);
  return std::copysign(bent, x);
}

float GlideToward(float current, float target, float maxStep) {
  return current + std::clamp(target - current, -maxStep, maxStep);
}

bool IsPlayable(const AudioClipData& clip) {
  return (clip.channels == 1 || clip.channels == 2) && clip.sampleRate > 0 && clip.frames() > 0 &&
         clip.samples.size() % static_cast<size_t>(clip.channels) == 0;
}

}  // namespace

Mixer::Mixer(int sampleRate)
    : sampleRate_(std::clamp(sampleRate, 8000, 384000)),
      rampPerFrame_(static_cast<float>(1.0 / (kVolumeRampSeconds * sampleRate_))) {
  voices_.reserve(kReservedVoices);
  freeSlots_.reserve(kReservedVoices);
}

Mixer::Voice* Mixer::Find(VoiceId id) {
  if (id.IsNull() || id.index >= voices_.size()) return nullptr;
  Voice& v = voices_[id.index];
  return v.alive && v.generation == id.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

VoiceId Mixer::CreateVoice() {
  std::lock_guard lock(mutex_);
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(voices_.size());
    voices_.emplace_back();
  }
  Voice& v = voices_[index];
  const uint32_t generation = v.generation + 1 == 0 ? 1 : v.generation + 1;
  v = Voice{};
  v.generation = generation;
  v.alive = true;
  return {index, generation};
}

void Mixer::DestroyVoice(VoiceId id) {
  std::shared_ptr<const AudioClipData> released;  // freed after the lock is dropped
  std::lock_guard lock(mutex_);
  Voice* v = Find(id);
  if (!v) return;
  released = std::move(v->clip);
  v->alive = false;
  v->playing = false;
  freeSlots_.push_back(id.index);
}

bool Mixer::SetClip(VoiceId id, std::shared_ptr<const AudioClipData> clip) {
  if (clip && !IsPlayable(*clip)) return false;
  std::lock_guard lock(mutex_);
  Voice* v = Find(id);
  if (!v) return false;
  // The old clip swaps into the parameter and is freed when this call returns, after the lock is dropped.
  std::swap(v->clip, clip);
  v->playing = false;
  v->position = 0.0;
  return true;
}

void Mixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->loop = loop;
}

bool Mixer::SetVolume(VoiceId id, float volume) {
  if (std::isnan(volume)) return false;
  volume = std::clamp(volume, 0.0f, 1.0f);
  std::lock_guard lock(mutex_);
  Voice* v = Find(id);
  if (!v) return false;
  v->volume = volume;
  // A silent voice has nothing to glide from; only a playing one ramps.
  if (!v->playing) v->currentVolume = volume;
  return true;
}

bool Mixer::SetPitch(VoiceId id, float pitch) {
  if (std::isnan(pitch)) return false;
  pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
  std::lock_guard lock(mutex_);
  Voice* v = Find(id);
  if (!v) return false;
  v->pitch = pitch;
  return true;
}

void Mixer::Play(VoiceId id) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(id);
  if (!v || !v->clip) return;
  v->position = 0.0;
  v->playing = true;
  v->currentVolume = v->volume;
}

void Mixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) {
    v->playing = false;
    v->position = 0.0;
  }
}

bool Mixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && v->playing;
}

double Mixer::Step(const Voice& v) const {
  return static_cast<double>(v.clip->sampleRate) / sampleRate_ * static_cast<double>(v.pitch);
}

void Mixer::MixVoice(Voice& v, float* out, int frames) const {
  const AudioClipData& clip = *v.clip;
  const int16_t* samples = clip.samples.data();
  constexpr float kScale = 1.0f / 32768.0f;
  const int64_t length = clip.frames();
  const int channels = clip.channels;
  const double step = Step(v);
  // Work on copies: `out` is a float pointer the compiler must assume could alias the voice's fields.
  double position = v.position;
  float volume = v.currentVolume;
  const float target = v.volume;
  for (int i = 0; i < frames; ++i) {
    volume = GlideToward(volume, target, rampPerFrame_);
    // Linear interpolation between the frame at the position and the one after it; a loop's last frame blends
    // into its first so the seam stays smooth, a one-shot's last frame holds.
    const auto at = static_cast<int64_t>(position);
    const auto fraction = static_cast<float>(position - static_cast<double>(at));
    const int64_t next = at + 1 < length ? at + 1 : (v.loop ? 0 : at);
    const int16_t* a = samples + at * channels;
    const int16_t* b = samples + next * channels;
    const float a0 = a[0] * kScale, b0 = b[0] * kScale;
    const float left = a0 + (b0 - a0) * fraction;
    const float right = channels == 2 ? a[1] * kScale + (b[1] - a[1]) * kScale * fraction : left;
    out[2 * i] += left * volume;
    out[2 * i + 1] += right * volume;

    position += step;
    if (position >= static_cast<double>(length)) {
      if (!v.loop) {
        v.playing = false;
        position = 0.0;
        break;
      }
      position = std::fmod(position, static_cast<double>(length));
    }
  }
  v.position = position;
  v.currentVolume = volume;
}

void Mixer::AdvanceVoice(Voice& v, int frames) const {
  v.currentVolume = GlideToward(v.currentVolume, v.volume, rampPerFrame_ * static_cast<float>(frames));
  const auto length = static_cast<double>(v.clip->frames());
  v.position += Step(v) * frames;
  if (v.position >= length) {
    if (v.loop) {
      v.position = std::fmod(v.position, length);
    } else {
      v.playing = false;
      v.position = 0.0;
    }
  }
}

void Mixer::Render(float* stereoOut, int frames) {
  if (!stereoOut || frames <= 0) return;
  std::fill(stereoOut, stereoOut + 2 * static_cast<size_t>(frames), 0.0f);
  float target = 1.0f;
  {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
      if (v.alive && v.playing) MixVoice(v, stereoOut, frames);
    }
    target = master_;
  }
  float master = currentMaster_;  // only the device's thread renders
  for (int i = 0; i < frames; ++i) {
    master = GlideToward(master, target, rampPerFrame_);
    stereoOut[2 * i] = SoftLimit(stereoOut[2 * i] * master);
    stereoOut[2 * i + 1] = SoftLimit(stereoOut[2 * i + 1] * master);
  }
  currentMaster_ = master;
}

void Mixer::SetMasterVolume(float volume) {
  if (std::isnan(volume)) return;
  std::lock_guard lock(mutex_);
  master_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

void Mixer::Advance(int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (v.alive && v.playing) AdvanceVoice(v, frames);
  }
}

}  // namespace ds
