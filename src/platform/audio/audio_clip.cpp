#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "platform/core/json_text.h"
#include "platform/core/text_file.h"

namespace ds {
namespace {

// Far beyond any sound this game ships; stops a bogus path from pulling a huge file into memory.
constexpr uintmax_t kMaxFileBytes = 256u << 20;

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
bool HasId(const uint8_t* p, const char (&id)[5]) {
  return p[0] == id[0] && p[1] == id[1] && p[2] == id[2] && p[3] == id[3];
}

struct Format {
  uint16_t code = 0;
  int channels = 0;
  uint32_t sampleRate = 0;
  int blockAlign = 0;
  int bitsPerSample = 0;
};

std::optional<Format> ParseFormat(std::span<const uint8_t> chunk, std::string& error) {
  if (chunk.size() < 16) {
    error = "fmt chunk is " + std::to_string(chunk.size()) + " bytes, needs at least 16";
    return std::nullopt;
  }
  Format f;
  f.code = ReadU16(&chunk[0]);
  f.channels = ReadU16(&chunk[2]);
  f.sampleRate = ReadU32(&chunk[4]);
  f.blockAlign = ReadU16(&chunk[12]);
  f.bitsPerSample = ReadU16(&chunk[14]);
  if (f.code == kFormatExtensible) {
    // WAVEFORMATEXTENSIBLE: the real format code leads the sub-format GUID at offset 24.
    if (chunk.size() < 40) {
      error = "extensible fmt chunk is " + std::to_string(chunk.size()) + " bytes, needs 40";
      return std::nullopt;
    }
    f.code = ReadU16(&chunk[24]);
  }
  if (f.code != kFormatPcm && f.code != kFormatFloat) {
    error = "unsupported encoding (format code " + std::to_string(f.code) + "); only PCM and 32-bit float load";
    return std::nullopt;
  }
  if (f.channels != 1 && f.channels != 2) {
    error = "unsupported channel count " + std::to_string(f.channels) + "; only mono and stereo load";
    return std::nullopt;
  }
  if (f.sampleRate < 1000 || f.sampleRate > 384000) {
    error = "sample rate " + std::to_string(f.sampleRate) + " Hz is out of range (1000..384000)";
    return std::nullopt;
  }
  const bool pcmBitsOk =
      f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 || f.bitsPerSample == 32;
  if ((f.code == kFormatPcm && !pcmBitsOk) || (f.code == kFormatFloat && f.bitsPerSample != 32)) {
    error = "unsupported sample size " + std::to_string(f.bitsPerSample) + " bits for " +
            (f.code == kFormatPcm ? "PCM (8, 16, 24 or 32)" : "float (32)");
    return std::nullopt;
  }
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) {
    error = "block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
            " channels of " + std::to_string(f.bitsPerSample) + " bits";
    return std::nullopt;
  }
  return f;
}

float DecodeSample(const uint8_t* p, const Format& f) {
  switch (f.bitsPerSample) {
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16: return static_cast<float>(static_cast<int16_t>(ReadU16(p))) / 32768.0f;
    case 24: {
      // Place the 24 bits at the top of an int32 so the sign comes along, then scale back down.
      const auto v = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                          (static_cast<uint32_t>(p[2]) << 24));
      return static_cast<float>(v / 256) / 8388608.0f;
    }
    default: {
      const uint32_t bits = ReadU32(p);
      if (f.code == kFormatFloat) {
        float v;
        static_assert(sizeof v == sizeof bits);
        std::memcpy(&v, &bits, sizeof v);
        return v;
      }
      return static_cast<float>(static_cast<int32_t>(bits)) / 2147483648.0f;
    }
  }
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

std::shared_ptr<const AudioClipData> ParseWav(std::span<const uint8_t> bytes, std::string name, std::string& error) {
  error.clear();
  if (bytes.size() < 12) {
    error = "file is " + std::to_string(bytes.size()) + " bytes, too short for a WAV header";
    return nullptr;
  }
  if (!HasId(&bytes[0], "RIFF") || !HasId(&bytes[8], "WAVE")) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }

  // Walk the chunks. The RIFF size field is often wrong in files from streaming writers, so the real file end bounds
  // the walk instead.
  std::optional<Format> format;
  std::span<const uint8_t> data;
  bool haveData = false;
  size_t at = 12;
  while (bytes.size() - at >= 8) {
    const uint8_t* header = &bytes[at];
    const uint64_t size = ReadU32(header + 4);
    const size_t bodyAt = at + 8;
    const uint64_t available = bytes.size() - bodyAt;
    const std::string id(reinterpret_cast<const char*>(header), 4);
    if (HasId(header, "fmt ") || HasId(header, "data")) {
      if (size > available) {
        error = "truncated: " + Quoted(id) + " chunk declares " + std::to_string(size) + " bytes, only " +
                std::to_string(available) + " present";
        return nullptr;
      }
      const auto body = bytes.subspan(bodyAt, static_cast<size_t>(size));
      if (HasId(header, "fmt ")) {
        if (format) {
          error = "more than one fmt chunk";
          return nullptr;
        }
        format = ParseFormat(body, error);
        if (!format) return nullptr;
      } else if (!haveData) {
        data = body;
        haveData = true;
      }
    }
    // Chunks are padded to an even size; a chunk running past the end simply ends the walk.
    const uint64_t next = bodyAt + size + (size & 1);
    if (next > bytes.size()) break;
    at = static_cast<size_t>(next);
  }

  if (!format) {
    error = "no fmt chunk";
    return nullptr;
  }
  if (!haveData) {
    error = "no data chunk";
    return nullptr;
  }
  const size_t blockAlign = static_cast<size_t>(format->blockAlign);
  if (data.size() % blockAlign != 0) {
    error = "data chunk of " + std::to_string(data.size()) + " bytes is not a whole number of " +
            std::to_string(blockAlign) + "-byte frames";
    return nullptr;
  }
  if (data.empty()) {
    error = "data chunk holds no audio frames";
    return nullptr;
  }

  auto clip = std::make_shared<AudioClipData>();
  clip->name = std::move(name);
  clip->sampleRate = static_cast<int>(format->sampleRate);
  clip->channels = format->channels;
  const size_t bytesPerSample = static_cast<size_t>(format->bitsPerSample / 8);
  const size_t count = data.size() / bytesPerSample;
  clip->samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const float v = DecodeSample(&data[i * bytesPerSample], *format);
    if (!std::isfinite(v)) {
      error = "sample " + std::to_string(i) + " is not a finite number";
      return nullptr;
    }
    clip->samples[i] = AudioClipData::FromFloat(v);
  }
  return clip;
}

int16_t AudioClipData::FromFloat(float value) {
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

  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < manifest.size(); ++i) {
    const nlohmann::json& entry = manifest[i];
    const std::string at = where + ": [" + std::to_string(i) + "]";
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
    std::string clipError;
    auto clip = LoadWav(dir / file, name, clipError);
    if (!clip) {
      fail(at + " " + Quoted(name) + ": " + clipError);
      continue;
    }
    library.emplace(name, std::move(clip));
  }
  return library;
}

}  // namespace ds
