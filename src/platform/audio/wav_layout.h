#pragma once
// Where a RIFF/WAVE file keeps its samples and how they are encoded, found from the chunk headers alone, and the
// decoding of those samples to 16 bits: shared by clips decoded whole and by clips streamed from disk, so both accept
// and refuse the same files with the same words.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace ds {

struct WavFormat {
  uint16_t code = 0;  // 1 PCM, 3 float
  int channels = 0;
  uint32_t sampleRate = 0;
  int blockAlign = 0;  // bytes per frame
  int bitsPerSample = 0;
};

struct WavLayout {
  WavFormat format;
  uint64_t dataOffset = 0;  // where the first frame starts in the file
  uint64_t dataBytes = 0;   // a whole, non-zero number of frames

  int64_t frames() const { return static_cast<int64_t>(dataBytes / static_cast<uint64_t>(format.blockAlign)); }
};

// Fills `out` with the file's bytes at `offset`; false when they cannot be read. Never asked past the file's end.
using WavByteReader = std::function<bool(uint64_t offset, std::span<uint8_t> out)>;

// Walks the chunks of a file of `fileSize` bytes. On failure returns nothing and sets `error` to what is wrong.
std::optional<WavLayout> FindWavLayout(uint64_t fileSize, const WavByteReader& read, std::string& error);

// Decodes whole frames of `raw` data in `format` into `out`, one 16-bit sample for each of theirs. `firstSample`
// numbers the samples in errors; false with `error` at the first sample that is not a finite number.
bool DecodeWavSamples(std::span<const uint8_t> raw, const WavFormat& format, int16_t* out, uint64_t firstSample,
                      std::string& error);

}  // namespace ds
