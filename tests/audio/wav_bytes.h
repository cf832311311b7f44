#pragma once
// Builds WAV files byte by byte, so tests can make valid ones and break them in precise ways.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace ds::test {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(Bytes& b, uint32_t v) {
  for (int s = 0; s < 32; s += 8) b.push_back(static_cast<uint8_t>(v >> s));
}
inline void PutId(Bytes& b, const std::string& id) {
  for (size_t i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}

// One chunk with a declared size that may lie (`declared` < 0 means the real size); odd bodies get their pad byte.
inline Bytes Chunk(const std::string& id, const Bytes& body, int64_t declared = -1) {
  Bytes b;
  b.reserve(8 + body.size() + 1);
  PutId(b, id);
  PutU32(b, static_cast<uint32_t>(declared < 0 ? static_cast<int64_t>(body.size()) : declared));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2) b.push_back(0);
  return b;
}

// A plain 16-byte fmt body; `blockAlign` 0 means the correct one.
inline Bytes FmtBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t blockAlign = 0) {
  const uint16_t align = blockAlign ? blockAlign : static_cast<uint16_t>(channels * bits / 8);
  Bytes b;
  PutU16(b, format);
  PutU16(b, channels);
  PutU32(b, rate);
  PutU32(b, rate * align);
  PutU16(b, align);
  PutU16(b, bits);
  return b;
}

// A 40-byte WAVE_FORMAT_EXTENSIBLE body whose sub-format GUID starts with `subFormat`.
inline Bytes ExtensibleFmtBody(uint16_t subFormat, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes b = FmtBody(0xFFFE, channels, rate, bits);
  PutU16(b, 22);                     // extension size
  PutU16(b, bits);                   // valid bits
  PutU32(b, channels == 2 ? 3 : 4);  // speaker mask
  PutU16(b, subFormat);              // GUID data1 low half: the real format code
  const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  b.insert(b.end(), rest, rest + 14);
  return b;
}

// RIFF/WAVE around the given chunks.
inline Bytes Riff(std::initializer_list<Bytes> chunks, const std::string& form = "WAVE") {
  Bytes body;
  PutId(body, form);
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return Chunk("RIFF", body);
}

inline Bytes Pcm16(std::initializer_list<int16_t> samples) {
  Bytes b;
  for (int16_t s : samples) PutU16(b, static_cast<uint16_t>(s));
  return b;
}

inline Bytes Float32(std::initializer_list<float> samples) {
  Bytes b;
  for (float s : samples) {
    uint32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    PutU32(b, bits);
  }
  return b;
}

// A valid 16-bit file of interleaved `samples`.
inline Bytes Wav16(const std::vector<int16_t>& samples, uint16_t channels = 1, uint32_t rate = 48000) {
  Bytes data;
  data.reserve(2 * samples.size());
  for (int16_t s : samples) PutU16(data, static_cast<uint16_t>(s));
  return Riff({Chunk("fmt ", FmtBody(1, channels, rate, 16)), Chunk("data", data)});
}

// A valid 16-bit mono file at `rate`.
inline Bytes MonoWav16(std::initializer_list<int16_t> samples, uint32_t rate = 48000) {
  return Riff({Chunk("fmt ", FmtBody(1, 1, rate, 16)), Chunk("data", Pcm16(samples))});
}

}  // namespace ds::test
