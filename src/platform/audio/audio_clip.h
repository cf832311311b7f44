#pragma once
// Sound data and the loaders that make it: single WAV files, decoded whole or streamed, and the sound library manifest.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace ds {

class WavStream;

// A sound as 16-bit samples, at half the memory of floats: held whole in memory, or, for a long one such as the
// music (2.9 MB decoded), read from disk while it plays. Immutable once loaded, shared by every voice that plays it.
struct AudioClipData {
  std::string name;
  int sampleRate = 0;
  int channels = 0;                         // 1 (mono) or 2 (stereo)
  std::vector<int16_t> samples;             // interleaved by channel; full scale is 32768; empty when streamed
  std::shared_ptr<const WavStream> stream;  // set when the samples come from disk as they play

  // Sample `i` in [-1, 1).
  float Sample(size_t i) const { return static_cast<float>(samples[i]) * (1.0f / 32768.0f); }
  // The 16-bit sample nearest to `value` (clamped to full scale).
  static int16_t FromFloat(float value);

  // Number of sample frames (one sample per channel each).
  int64_t frames() const;
  // Play length at the clip's own rate.
  double lengthSeconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

// Clips by the name callers play them with.
using ClipLibrary = std::unordered_map<std::string, std::shared_ptr<const AudioClipData>>;

// Decodes a RIFF/WAVE file held in memory: PCM 8/16/24/32-bit or 32-bit float, mono or stereo.
// On failure returns null and sets `error` to what is wrong with the data.
std::shared_ptr<const AudioClipData> ParseWav(std::span<const uint8_t> bytes, std::string name, std::string& error);

// Reads and decodes a WAV file. On failure returns null and sets `error` to the file and what is wrong.
std::shared_ptr<const AudioClipData> LoadWav(const std::filesystem::path& path, std::string name, std::string& error);

// Opens a WAV file to be streamed as it plays, checked as LoadWav checks it. A sound too short to gain from
// streaming is decoded whole instead.
std::shared_ptr<const AudioClipData> OpenStreamedWav(const std::filesystem::path& path, std::string name,
                                                     std::string& error);

// Loads `dir/sounds.json` (`[{"name": "...", "file": "relative.wav", "stream": true}, ...]`; "stream" is optional)
// and every clip it lists.
// Clips that load are returned even when others fail; `error` is empty on full success and otherwise has one line
// per problem (file, entry and what is wrong).
ClipLibrary LoadClipLibrary(const std::filesystem::path& dir, std::string& error);

}  // namespace ds
