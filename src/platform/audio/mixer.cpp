#include "platform/audio/mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/log.h"

namespace ds {
namespace {

// Room for every sound the game has without the voice table growing while the device thread waits on the lock.
constexpr size_t kReservedVoices = 64;

// The streaming thread reads at most this many frames at a time, and looks at the buffers at least this often: the
// device plays about 1,000 frames in that time, a buffer holds 32 times as many.
constexpr int64_t kStreamReadFrames = 4096;
constexpr auto kStreamerSleep = std::chrono::milliseconds(20);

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

Mixer::~Mixer() {
  {
    std::lock_guard lock(streamerMutex_);
    stopStreaming_ = true;
  }
  streamerWake_.notify_one();
  if (streamer_.joinable()) streamer_.join();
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
  std::shared_ptr<StreamBuffer> releasedStream;
  std::lock_guard lock(mutex_);
  Voice* v = Find(id);
  if (!v) return;
  released = std::move(v->clip);
  releasedStream = std::move(v->stream);
  v->alive = false;
  v->playing = false;
  freeSlots_.push_back(id.index);
}

bool Mixer::SetClip(VoiceId id, std::shared_ptr<const AudioClipData> clip) {
  if (clip && !IsPlayable(*clip)) return false;
  // Made on the calling thread: the one allocation a streamed voice needs.
  auto stream = clip && clip->stream ? std::make_shared<StreamBuffer>(clip->stream) : nullptr;
  const bool streamed = stream != nullptr;
  {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return false;
    // The old clip and buffer swap into the locals and are freed when this call returns, after the lock is dropped.
    std::swap(v->clip, clip);
    std::swap(v->stream, stream);
    v->playing = false;
    v->position = 0.0;
  }
  if (streamed) WakeStreamer();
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
  bool streamed = false;
  {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v || !v->clip) return;
    v->position = 0.0;
    v->playing = true;
    v->currentVolume = v->volume;
    if (v->stream) {
      v->stream->KeepFrom(0);
      streamed = true;
    }
  }
  if (streamed) WakeStreamer();
}

void Mixer::Stop(VoiceId id) {
  bool streamed = false;
  {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    v->playing = false;
    v->position = 0.0;
    if (v->stream) {
      v->stream->KeepFrom(0);  // refilled from the start, so the next Play has its frames at once
      streamed = true;
    }
  }
  if (streamed) WakeStreamer();
}

bool Mixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && v->playing;
}

double Mixer::Step(const Voice& v) const {
  return static_cast<double>(v.clip->sampleRate) / sampleRate_ * static_cast<double>(v.pitch);
}

// `frameAt(frame)` gives a clip frame's samples, or null for one not at hand (a stream that fell behind): silence.
template <typename FrameAt>
void Mixer::MixFrames(Voice& v, float* out, int frames, const FrameAt& frameAt) const {
  const AudioClipData& clip = *v.clip;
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
    if (const int16_t* a = frameAt(at)) {
      const int16_t* b = frameAt(next);
      if (b == nullptr) b = a;
      const float a0 = a[0] * kScale, b0 = b[0] * kScale;
      const float left = a0 + (b0 - a0) * fraction;
      const float right = channels == 2 ? a[1] * kScale + (b[1] - a[1]) * kScale * fraction : left;
      out[2 * i] += left * volume;
      out[2 * i + 1] += right * volume;
    }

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

void Mixer::MixVoice(Voice& v, float* out, int frames) const {
  if (v.stream) {
    const StreamBuffer& buffer = *v.stream;
    MixFrames(v, out, frames, [&buffer](int64_t frame) { return buffer.Frame(frame); });
    v.stream->KeepFrom(static_cast<int64_t>(v.position));
  } else {
    const int16_t* samples = v.clip->samples.data();
    const int channels = v.clip->channels;
    MixFrames(v, out, frames, [samples, channels](int64_t frame) { return samples + frame * channels; });
  }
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
  if (v.stream) v.stream->KeepFrom(static_cast<int64_t>(v.position));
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

void Mixer::StartStreaming() {
  std::lock_guard lock(streamerMutex_);
  if (!streamer_.joinable()) streamer_ = std::thread([this] { StreamUntilStopped(); });
}

void Mixer::StreamUntilStopped() {
  std::unique_lock lock(streamerMutex_);
  while (!stopStreaming_) {
    lock.unlock();
    FillStreams();
    lock.lock();
    streamerWake_.wait_for(lock, kStreamerSleep, [this] { return streamerWoken_ || stopStreaming_; });
    streamerWoken_ = false;
  }
}

void Mixer::WakeStreamer() {
  {
    std::lock_guard lock(streamerMutex_);
    streamerWoken_ = true;
  }
  streamerWake_.notify_one();
}

void Mixer::FillStreams() {
  std::lock_guard fill(fillMutex_);
  {
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_) {
      if (v.alive && v.stream && !v.stream->failed()) filling_.push_back(v.stream);
    }
  }
  for (const std::shared_ptr<StreamBuffer>& buffer : filling_) FillStream(*buffer);
  filling_.clear();  // may free the buffer of a voice destroyed meanwhile: here, never on the device's thread
}

void Mixer::FillStream(StreamBuffer& buffer) {
  const WavStream& source = buffer.source();
  const int64_t length = source.frames();
  fillSamples_.resize(static_cast<size_t>(kStreamReadFrames * 2));
  // Bounded, so a voice that plays as fast as this reads cannot keep the thread here.
  for (int64_t filled = 0; filled < kStreamBufferFrames;) {
    int64_t from = 0, room = 0;
    {
      std::lock_guard lock(mutex_);
      from = buffer.FillFrom();
      room = buffer.Room();
    }
    if (room == 0) return;
    const int64_t count = std::min({room, kStreamReadFrames, length - from});
    std::string error;
    if (!source.Read(from, count, fillSamples_.data(), fillBytes_, error)) {
      {
        std::lock_guard lock(mutex_);
        buffer.Fail();
      }
      LogError("audio: " + error + "; the sound goes silent");
      return;
    }
    std::lock_guard lock(mutex_);
    buffer.Append(from, fillSamples_.data(), count);
    filled += count;
  }
}

}  // namespace ds
