/*
 * Turns WAV data into 16-bit clips and builds the table of clips by name from a JSON manifest.
 * LoadClipLibrary checks each manifest entry, then hands its file to LoadWav or, when the entry
 * asks for streaming, to OpenStreamedWav, which falls back to LoadWav for short sounds. LoadWav
 * reads the whole file and passes the bytes to ParseWav, which locates the sample data and decodes
 * it. Errors travel up as text: LoadWav puts the path in front, LoadClipLibrary the manifest
 * entry.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "platform/audio/stream_buffer.h"
#include "platform/audio/wav_layout.h"
#include "platform/audio/wav_stream.h"
#include "platform/core/json_text.h"
#include "platform/core/text_file.h"

namespace ds {
namespace {

// Far beyond any sound this game ships; stops a bogus path from pulling a huge file into memory.
constexpr uintmax_t kMaxFileBytes = 256u << 20;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

std::shared_ptr<const AudioClipData> ParseWav(std::span<const uint8_t> bytes, std::string name, std::string& error) {
  const auto read = [bytes](uint64_t offset, std::span<uint8_t> out) {
    std::memcpy(out.data(), bytes.data() + offset, out.size());
    return true;
  };
  const std::optional<WavLayout> layout = FindWavLayout(bytes.size(), read, error);
  if (!layout) return nullptr;
  auto clip = std::make_shared<AudioClipData>();
  clip->name = std::move(name);
  clip->sampleRate = static_cast<int>(layout->format.sampleRate);
  clip->channels = layout->format.channels;
  const auto data = bytes.subspan(static_cast<size_t>(layout->dataOffset), static_cast<size_t>(layout->dataBytes));
  // Counts samples across the channels, not frames: 600 data bytes of 24-bit stereo give 600 / 3 =
  // 200 samples, which frames() reports as 100.
  clip->samples.resize(data.size() / static_cast<size_t>(layout->format.bitsPerSample / 8));
  if (!DecodeWavSamples(data, layout->format, clip->samples.data(), 0, error)) return nullptr;
  return clip;
}

int64_t AudioClipData::frames() const {
  // A streamed clip leaves `samples` empty, so its length has to come from the stream.
  if (stream) return stream->frames();
  return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
}

int16_t AudioClipData::FromFloat(float value) {
  // Clamped before narrowing because 1.0 scales to 32768, one more than int16_t holds; it becomes
  // 32767, while -1.0 fits exactly as -32768.
  return static_cast<int16_t>(std::clamp(std::lround(value * 32768.0f), -32768L, 32767L));
}

std::shared_ptr<const AudioClipData> LoadWav(const std::filesystem::path& path, std::string name, std::string& error) {
  error.clear();
  const std::string where = path.string() + ": ";
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = where + "cannot read (" + ec.message() + ")";
    return nullptr;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory; a file of
  // exactly the limit still passes.
  if (size > kMaxFileBytes) {
    error = where + "file is " + std::to_string(size) + " bytes, larger than the " + std::to_string(kMaxFileBytes) +
            "-byte limit for a sound";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = where + "cannot read";
    return nullptr;
  }
  auto clip = ParseWav(bytes, std::move(name), error);
  if (!clip) error = where + error;
  return clip;
}

std::shared_ptr<const AudioClipData> OpenStreamedWav(const std::filesystem::path& path, std::string name,
                                                     std::string& error) {
  std::shared_ptr<const WavStream> stream = WavStream::Open(path, error);
  if (!stream) return nullptr;
  // LoadWav opens the file afresh and fills `samples`; the stream opened here is dropped on
  // return.
  if (stream->frames() <= kShortestStreamedFrames) return LoadWav(path, std::move(name), error);
  auto clip = std::make_shared<AudioClipData>();
  clip->name = std::move(name);
  clip->sampleRate = stream->sampleRate();
  clip->channels = stream->channels();
  clip->stream = std::move(stream);
  return clip;
}

ClipLibrary LoadClipLibrary(const std::filesystem::path& dir, std::string& error) {
  error.clear();
  ClipLibrary library;
  const std::filesystem::path manifestPath = dir / "sounds.json";
  const std::string where = manifestPath.string();
  auto fail = [&](const std::string& what) {
    if (!error.empty()) error += '\n';
    error += what;
  };

  std::string text, readError;
  if (!ReadTextFile(manifestPath, text, readError)) {
    fail(where + ": cannot open the sound manifest");
    return library;
  }
  nlohmann::json manifest;
  std::string parseError;
  if (!ParseJson(text, manifest, parseError)) {
    fail(where + ": " + parseError);
    return library;
  }
  if (!manifest.is_array()) {
    fail(where + ": expected an array of {\"name\", \"file\"} entries");
    return library;
  }

  // Kept apart from `library` so that a name counts as listed even when its first entry failed to
  // load; a later entry with that name is then reported, not used in its place.
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < manifest.size(); ++i) {
    const nlohmann::json& entry = manifest[i];
    const std::string at = where + ": [" + std::to_string(i) + "]";
    // The order matters: operator[] on a const json must not be given a missing key, so contains()
    // is tested first.
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("file") ||
        !entry["file"].is_string()) {
      fail(at + ": expected an object with string fields \"name\" and \"file\"");
      continue;
    }
    const std::string name = entry["name"].get<std::string>();
    const std::filesystem::path file = entry["file"].get<std::string>();
    if (name.empty()) {
      fail(at + ".name: must not be empty");
      continue;
    }
    if (!seen.insert(name).second) {
      fail(at + ".name: " + Quoted(name) + " is listed twice");
      continue;
    }
    if (!IsContainedRelativePath(file)) {
      fail(at + ".file: " + Quoted(file.string()) + " must be a relative path inside " + dir.string());
      continue;
    }
    // value() below throws when the key is present with a type other than bool, so such entries
    // are turned away first.
    if (entry.contains("stream") && !entry["stream"].is_boolean()) {
      fail(at + ".stream: expected true or false");
      continue;
    }
    std::string clipError;
    const bool stream = entry.value("stream", false);
    // The loaders get their own error string, since LoadWav clears the one it is given and would
    // erase the problems collected so far.
    auto clip = stream ? OpenStreamedWav(dir / file, name, clipError) : LoadWav(dir / file, name, clipError);
    if (!clip) {
      fail(at + " " + Quoted(name) + ": " + clipError);
      continue;
    }
    library.emplace(name, std::move(clip));
  }
  return library;
}

}  // namespace ds
