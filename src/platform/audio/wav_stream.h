#pragma once
// A WAV file played from disk instead of held decoded: checked whole once when opened, then read a block of frames
// at a time by the mixer's streaming thread. The file stays open, so the sound keeps playing if it is moved or
// deleted; one that shrinks under it makes a read fail, never a crash.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/wav_layout.h"

namespace ds {

class WavStream {
 public:
  // Opens and checks `path` (the same checks, and the same errors, as decoding it whole). Null with `error` (naming
  // the file) on failure.
  static std::shared_ptr<const WavStream> Open(const std::filesystem::path& path, std::string& error);
  ~WavStream();
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  int sampleRate() const { return static_cast<int>(layout_.format.sampleRate); }
  int channels() const { return layout_.format.channels; }
  int64_t frames() const { return layout_.frames(); }
  const std::filesystem::path& path() const { return path_; }

  // Decodes `count` frames from frame `first` (both within the file) into `out`, `count` × channels samples, using
  // `raw` for the file's bytes. False with `error` when the file can no longer be read. Safe from any thread.
  bool Read(int64_t first, int64_t count, int16_t* out, std::vector<uint8_t>& raw, std::string& error) const;

 private:
  WavStream(std::filesystem::path path, int fd);
  bool ReadBytes(uint64_t offset, uint8_t* out, size_t size) const;

  std::filesystem::path path_;
  int fd_;
  WavLayout layout_;  // found once the file is open
};

}  // namespace ds
