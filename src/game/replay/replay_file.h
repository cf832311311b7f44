#pragma once
// The replay file: a compact binary form of a Replay, and its reader. A file may come from anywhere (--replay,
// `replay load`), so the reader trusts nothing: every count is bounded before anything is allocated, every value is
// checked, and a truncated, damaged or hostile file is refused with a message saying what is wrong.
//
// Layout, little-endian, counts and small numbers as LEB128 varints:
//   "DSREPLAY" | format u8 | header | widget paths | frames | events | checks | ghost | splits | CRC-32 of all before
// A frame is a byte of flags saying what changed since the frame before, then only that: a run of unchanged frames
// is one byte and a count; times on the tick grid take a varint, axes their float bits XORed with the last.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/replay/replay.h"

namespace ds {

// 2: frames hold the actions and axes the game read, not the keys (bindings and tuning replay as they were), and
// the header the traffic density the drive had.
inline constexpr uint8_t kReplayFormat = 2;
// What the reader accepts: an hour of frames at 240 Hz, and no more of anything than such a drive could hold.
inline constexpr uint32_t kMaxReplayFrames = 864'000;
inline constexpr double kMaxReplaySeconds = 3600.0;
inline constexpr uint32_t kMaxReplayWidgets = 512;
inline constexpr uint32_t kMaxWidgetPathBytes = 512;
inline constexpr uint32_t kMaxReplayEvents = 4'000'000;
inline constexpr size_t kMaxReplayFileBytes = 64u << 20;

std::vector<uint8_t> EncodeReplay(const Replay& replay);
// False with `error` when the bytes are not a whole, sound replay of this format.
bool DecodeReplay(std::span<const uint8_t> bytes, Replay& out, std::string& error);

// The game version and content that a replay must match to be played here; "" when it does. The message names why
// not, for the player.
std::string ReplayMismatch(const ReplayHeader& header, std::string_view gameVersion, uint64_t contentHash);

uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace ds
