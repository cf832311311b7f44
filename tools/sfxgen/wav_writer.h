#pragma once
// Writes mono 16-bit PCM WAV files.
#include <filesystem>
#include <string>

#include "dsp.h"

namespace sfx {

// Writes `sound` (clamped to -1..1) at kRate. Returns false and sets `error` when the file cannot be written.
bool WriteWav16(const std::filesystem::path& path, const Buffer& sound, std::string& error);

}  // namespace sfx
