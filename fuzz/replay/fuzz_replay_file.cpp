// Feeds arbitrary bytes to the replay reader, as they come and with their checksum made right (so mutations reach
// the parser behind it). Whatever it accepts must write back to a file it reads the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "game/replay/replay_file.h"

namespace {

void Check(std::span<const uint8_t> bytes) {
  ds::Replay replay;
  std::string error;
  if (!ds::DecodeReplay(bytes, replay, error)) return;
  ds::Replay again;
  if (!ds::DecodeReplay(ds::EncodeReplay(replay), again, error) || again.frames.size() != replay.frames.size() ||
      again.events.size() != replay.events.size() || again.ghost.size() != replay.ghost.size())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(std::span(data, size));
  if (size < 4) return 0;
  std::vector<uint8_t> sealed(data, data + size - 4);
  const uint32_t crc = ds::Crc32(sealed);
  for (int i = 0; i < 4; ++i) sealed.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  Check(sealed);
  return 0;
}
