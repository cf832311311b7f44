#pragma once
// Software mixer: voices that each play one clip, summed into a stereo float stream at the device rate.
//
// Threads: every call except Render may come from the main thread while Render runs on the audio device's thread.
// One short mutex guards the voices; Render holds it while mixing and never allocates or frees. Clips are released
// on the calling (main) thread only, outside the lock. A streamed clip's voice reads from a buffer that a streaming
// thread of the mixer's own keeps filled from disk; the device thread never waits on the disk, only on that lock,
// which the streaming thread holds just to copy decoded frames in. Until a buffer catches up its voice plays silence
// and moves on in time.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/stream_buffer.h"

namespace ds {

// Names one voice of a Mixer. `{}` is null; an id whose voice was destroyed reads as gone even after its slot is
// reused, because the generation no longer matches.
struct VoiceId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never a live generation

  bool IsNull() const { return generation == 0; }
  friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

class Mixer {
 public:
  static constexpr int kDefaultSampleRate = 48000;
  // Volume changes on a playing voice glide over this long, so sliders never click.
  static constexpr double kVolumeRampSeconds = 0.005;
  // Accepted playback-rate range; 1 plays the clip at its own pitch.
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 8.0f;

  // `sampleRate` is clamped to 8000..384000.
  explicit Mixer(int sampleRate = kDefaultSampleRate);
  // Stops the streaming thread. No device may still be rendering.
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Output rate in frames per second.
  int sampleRate() const { return sampleRate_; }

  // Makes a silent, stopped voice with no clip, volume 1, pitch 1, no loop.
  VoiceId CreateVoice();
  // Stops and removes the voice; later calls with its id do nothing.
  void DestroyVoice(VoiceId id);
  // Gives the voice a clip (null clears it) and stops it. Returns false for a stale id or a clip that is empty or
  // not mono/stereo with a positive rate; the voice then keeps its old clip.
  bool SetClip(VoiceId id, std::shared_ptr<const AudioClipData> clip);
  // Looping voices wrap to the start instead of stopping at the end.
  void SetLoop(VoiceId id, bool loop);
  // Sets the gain, clamped to 0..1. Returns false (and changes nothing) for NaN or a stale id.
  bool SetVolume(VoiceId id, float volume);
  // Sets the playback rate (2 = twice as fast and an octave up), clamped to kMinPitch..kMaxPitch. Returns false
  // (and changes nothing) for NaN or a stale id.
  bool SetPitch(VoiceId id, float pitch);
  // Starts the clip from its beginning, also when the voice is already playing. Does nothing without a clip.
  void Play(VoiceId id);
  // Stops the voice; the next Play starts from the beginning.
  void Stop(VoiceId id);
  // True while the voice is playing its clip.
  bool IsPlaying(VoiceId id) const;
  // The gain of the whole mix (the master volume, 0 while muted), clamped to 0..1 and glided like a voice's; NaN is
  // refused.
  void SetMasterVolume(float volume);
  float masterVolume() const;

  // Mixes `frames` stereo frames (interleaved left, right) into `stereoOut`, replacing what was there, and advances
  // the voices. The sum is soft-limited to -1..1. Audio thread; never allocates.
  void Render(float* stereoOut, int frames);
  // Advances the voices by `frames` with no output, so play positions and IsPlaying follow time with no device.
  void Advance(int frames);

  // Starts the thread that keeps streamed voices' buffers filled (once a device renders; without one nothing is
  // heard, so nothing is read). Calling it again does nothing.
  void StartStreaming();
  // Fills every streamed voice's buffer up from its file: what the streaming thread does each time it wakes. Any
  // thread but the device's; a test calls it to have the buffers full before it renders.
  void FillStreams();

 private:
  struct Voice {
    uint32_t generation = 0;
    bool alive = false;
    bool playing = false;
    bool loop = false;
    float volume = 1.0f;         // target gain
    float currentVolume = 1.0f;  // gain being applied, gliding toward `volume`
    float pitch = 1.0f;
    double position = 0.0;  // in clip frames, fractional
    std::shared_ptr<const AudioClipData> clip;
    std::shared_ptr<StreamBuffer> stream;  // a streamed clip's frames ahead of `position`
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  double Step(const Voice& v) const;
  void MixVoice(Voice& v, float* out, int frames) const;
  template <typename FrameAt>
  void MixFrames(Voice& v, float* out, int frames, const FrameAt& frameAt) const;
  void AdvanceVoice(Voice& v, int frames) const;
  void FillStream(StreamBuffer& buffer);
  void WakeStreamer();
  void StreamUntilStopped();

  const int sampleRate_;
  const float rampPerFrame_;    // largest gain change per output frame
  float master_ = 1.0f;         // target gain of the mix
  float currentMaster_ = 1.0f;  // gain being applied, gliding toward master_
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::vector<uint32_t> freeSlots_;

  // The streaming thread and what it works with; `fillMutex_` lets one fill run at a time.
  std::mutex fillMutex_;
  std::vector<std::shared_ptr<StreamBuffer>> filling_;
  std::vector<int16_t> fillSamples_;
  std::vector<uint8_t> fillBytes_;
  std::mutex streamerMutex_;
  std::condition_variable streamerWake_;
  bool streamerWoken_ = false;
  bool stopStreaming_ = false;
  std::thread streamer_;
};

}  // namespace ds
