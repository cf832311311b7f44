/*
 * Assembles the complete WAV image in memory, a 44-byte header followed by the samples, and hands
 * it to the stream in a single write.
 */
#include "wav_writer.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

namespace sfx {
namespace {

// Low byte first through shifts, so the file is little-endian on any host: 0x1234 is stored as 34
// 12.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void PutId(std::vector<uint8_t>& out, const char (&id)[5]) { out.insert(out.end(), id, id + 4); }

}  // namespace

bool WriteWav16(const std::filesystem::path& path, const Buffer& sound, std::string& error) {
  constexpr uint16_t kChannels = 1;
  constexpr uint16_t kBits = 16;
  const auto dataBytes = static_cast<uint32_t>(sound.size() * sizeof(int16_t));
  std::vector<uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  PutId(bytes, "RIFF");
  // Leaves out the first eight bytes, the id and this field itself: 44 - 8 = 36, plus the samples.
  PutU32(bytes, 36 + dataBytes);
  PutId(bytes, "WAVE");
  PutId(bytes, "fmt ");
  PutU32(bytes, 16);
  PutU16(bytes, 1);  // PCM
  PutU16(bytes, kChannels);
  PutU32(bytes, kRate);
  PutU32(bytes, kRate * kChannels * kBits / 8);
  PutU16(bytes, kChannels * kBits / 8);
  PutU16(bytes, kBits);
  PutId(bytes, "data");
  PutU32(bytes, dataBytes);
  for (float x : sound) {
    // Clamped before the cast, since louder samples would not fit 16 bits; -1 maps to -32767, so
    // both polarities scale alike.
    const auto v = static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    PutU16(bytes, static_cast<uint16_t>(v));
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = path.string() + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace sfx
