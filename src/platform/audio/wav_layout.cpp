/*
 * Turns the bytes of a WAV file into a checked layout and then into 16-bit samples. FindWavLayout
 * walks the chunk headers through the caller's reader, hands the fmt chunk to ParseFormat and
 * notes where the first data chunk lies; it returns a layout only when both were found and agree.
 * DecodeWavSamples then takes raw bytes in that format and passes each sample through a float on
 * its way to 16 bits. It does not check the format again, so it depends on the sample sizes
 * ParseFormat lets through. No state is kept between calls.
 */
#include "platform/audio/wav_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_clip.h"

namespace ds {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kLongestFmt = 40;  // WAVEFORMATEXTENSIBLE; longer fmt chunks carry nothing we read

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
bool HasId(const uint8_t* p, const char (&id)[5]) {
  return p[0] == id[0] && p[1] == id[1] && p[2] == id[2] && p[3] == id[3];
}

// `head` is the start of a fmt chunk of `size` bytes (up to kLongestFmt of them).
std::optional<WavFormat> ParseFormat(std::span<const uint8_t> head, uint64_t size, std::string& error) {
  // The fields common to all formats end at byte 16. The size tested is the one the chunk
  // declares, since the caller's array is always kLongestFmt long and zero-filled.
  if (size < 16) {
    error = "fmt chunk is " + std::to_string(size) + " bytes, needs at least 16";
    return std::nullopt;
  }
  WavFormat f;
  f.code = ReadU16(&head[0]);
  f.channels = ReadU16(&head[2]);
  f.sampleRate = ReadU32(&head[4]);
  f.blockAlign = ReadU16(&head[12]);
  f.bitsPerSample = ReadU16(&head[14]);
  if (f.code == kFormatExtensible) {
    // WAVEFORMATEXTENSIBLE: the real format code leads the sub-format GUID at offset 24.
    if (size < kLongestFmt) {
      error = "extensible fmt chunk is " + std::to_string(size) + " bytes, needs 40";
      return std::nullopt;
    }
    f.code = ReadU16(&head[24]);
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
  // Stereo 16-bit must give 2 * 16 / 8 = 4. With the channel and bit checks above, this also means
  // blockAlign is never zero, which FindWavLayout needs when it takes a remainder by it.
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) {
    error = "block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
            " channels of " + std::to_string(f.bitsPerSample) + " bits";
    return std::nullopt;
  }
  return f;
}

// Integer samples map to -1 up to just under 1, dividing by the magnitude of the most negative
// value. Float samples come back as stored, so they may lie outside that range or not be finite.
float DecodeSample(const uint8_t* p, const WavFormat& f) {
  switch (f.bitsPerSample) {
    // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
    // about 0.992.
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16: return static_cast<float>(static_cast<int16_t>(ReadU16(p))) / 32768.0f;
    case 24: {
      // Place the 24 bits at the top of an int32 so the sign comes along, then scale back down.
      const auto v = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                          (static_cast<uint32_t>(p[2]) << 24));
      // The low byte of v is zero, so the division is exact for negative values too: bytes 00 00
      // 80 give -2147483648, then -8388608, then -1.
      return static_cast<float>(v / 256) / 8388608.0f;
    }
    default: {
      // Only 32-bit samples get here, and the format code decides whether the bits are a float or
      // an integer.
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

}  // namespace

std::optional<WavLayout> FindWavLayout(uint64_t fileSize, const WavByteReader& read, std::string& error) {
  error.clear();
  uint8_t header[12];
  if (fileSize < sizeof header) {
    error = "file is " + std::to_string(fileSize) + " bytes, too short for a WAV header";
    return std::nullopt;
  }
  if (!read(0, header)) {
    error = "cannot read";
    return std::nullopt;
  }
  if (!HasId(&header[0], "RIFF") || !HasId(&header[8], "WAVE")) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }

  // Walk the chunks. The RIFF size field is often wrong in files from streaming writers, so the real file end bounds
  // the walk instead.
  std::optional<WavFormat> format;
  WavLayout layout;
  bool haveData = false;
  uint64_t at = 12;
  // `at` never exceeds fileSize, so the unsigned subtraction cannot wrap: it starts at 12 in a
  // file of at least 12 bytes, and the walk breaks before moving past the end. Fewer than 8 bytes
  // left cannot hold a chunk header and are ignored.
  while (fileSize - at >= 8) {
    if (!read(at, std::span(header, 8))) {
      error = "cannot read";
      return std::nullopt;
    }
    // Widened to 64 bits so that adding a size near 4 GB to an offset does not overflow.
    const uint64_t size = ReadU32(header + 4);
    const uint64_t bodyAt = at + 8;
    const uint64_t available = fileSize - bodyAt;
    if (HasId(header, "fmt ") || HasId(header, "data")) {
      // Only the two chunks that are used must be present in full; any other chunk that runs too
      // far just stops the walk.
      if (size > available) {
        error = "truncated: \"" + std::string(reinterpret_cast<const char*>(header), 4) + "\" chunk declares " +
                std::to_string(size) + " bytes, only " + std::to_string(available) + " present";
        return std::nullopt;
      }
      if (HasId(header, "fmt ")) {
        if (format) {
          error = "more than one fmt chunk";
          return std::nullopt;
        }
        uint8_t head[kLongestFmt] = {};
        if (!read(bodyAt, std::span(head, std::min<uint64_t>(size, kLongestFmt)))) {
          error = "cannot read";
          return std::nullopt;
        }
        // Passes the declared size, not the number of bytes read, so the length checks and their
        // messages speak of the chunk itself.
        format = ParseFormat(head, size, error);
        if (!format) return std::nullopt;
      } else if (!haveData) {
        // The first data chunk wins; later ones are stepped over, though they must still fit in
        // the file.
        layout.dataOffset = bodyAt;
        layout.dataBytes = size;
        haveData = true;
      }
    }
    // Chunks are padded to an even size; a chunk running past the end simply ends the walk.
    const uint64_t next = bodyAt + size + (size & 1);
    if (next > fileSize) break;
    at = next;
  }

  if (!format) {
    error = "no fmt chunk";
    return std::nullopt;
  }
  if (!haveData) {
    error = "no data chunk";
    return std::nullopt;
  }
  // Checked after the walk because the data chunk may come before the fmt chunk, when the frame
  // size is not yet known.
  const auto blockAlign = static_cast<uint64_t>(format->blockAlign);
  if (layout.dataBytes % blockAlign != 0) {
    error = "data chunk of " + std::to_string(layout.dataBytes) + " bytes is not a whole number of " +
            std::to_string(blockAlign) + "-byte frames";
    return std::nullopt;
  }
  if (layout.dataBytes == 0) {
    error = "data chunk holds no audio frames";
    return std::nullopt;
  }
  layout.format = *format;
  return layout;
}

bool DecodeWavSamples(std::span<const uint8_t> raw, const WavFormat& format, int16_t* out, uint64_t firstSample,
                      std::string& error) {
  const size_t bytesPerSample = static_cast<size_t>(format.bitsPerSample / 8);
  const size_t count = raw.size() / bytesPerSample;
  for (size_t i = 0; i < count; ++i) {
    const float v = DecodeSample(&raw[i * bytesPerSample], format);
    // Only float data can fail here. The samples before the bad one are already in `out` by then.
    if (!std::isfinite(v)) {
      error = "sample " + std::to_string(firstSample + i) + " is not a finite number";
      return false;
    }
    out[i] = AudioClipData::FromFloat(v);
  }
  return true;
}

}  // namespace ds
