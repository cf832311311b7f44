#include "platform/audio/wav_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace ds {
namespace {

// How much of the file the check on opening reads at a time.
constexpr size_t kCheckBytes = 64 * 1024;

}  // namespace

WavStream::WavStream(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

WavStream::~WavStream() { ::close(fd_); }

bool WavStream::ReadBytes(uint64_t offset, uint8_t* out, size_t size) const {
  while (size > 0) {
    const ssize_t got = ::pread(fd_, out, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // an error, or the file ends sooner than it did when opened
    out += got;
    offset += static_cast<uint64_t>(got);
    size -= static_cast<size_t>(got);
  }
  return true;
}

std::shared_ptr<const WavStream> WavStream::Open(const std::filesystem::path& path, std::string& error) {
  error.clear();
  const std::string where = path.string() + ": ";
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = where + "cannot read (" + ec.message() + ")";
    return nullptr;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = where + "cannot read (" + std::strerror(errno) + ")";
    return nullptr;
  }
  // Owns the descriptor from here on, so every failure below closes it.
  std::shared_ptr<WavStream> stream(new WavStream(path, fd));
  const auto read = [&](uint64_t offset, std::span<uint8_t> out) {
    return stream->ReadBytes(offset, out.data(), out.size());
  };
  const std::optional<WavLayout> layout = FindWavLayout(size, read, error);
  if (!layout) {
    error = where + error;
    return nullptr;
  }
  stream->layout_ = *layout;

  // Every sample once, as decoding the whole file would, so a bad one is refused now rather than heard later.
  std::vector<uint8_t> raw(kCheckBytes - kCheckBytes % static_cast<size_t>(layout->format.blockAlign));
  std::vector<int16_t> samples(raw.size());
  const size_t bytesPerSample = static_cast<size_t>(layout->format.bitsPerSample / 8);
  for (uint64_t done = 0; done < layout->dataBytes;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(raw.size(), layout->dataBytes - done));
    if (!stream->ReadBytes(layout->dataOffset + done, raw.data(), n)) {
      error = where + "cannot read";
      return nullptr;
    }
    if (!DecodeWavSamples(std::span(raw.data(), n), layout->format, samples.data(), done / bytesPerSample, error)) {
      error = where + error;
      return nullptr;
    }
    done += n;
  }
  return stream;
}

bool WavStream::Read(int64_t first, int64_t count, int16_t* out, std::vector<uint8_t>& raw, std::string& error) const {
  const auto blockAlign = static_cast<size_t>(layout_.format.blockAlign);
  const size_t bytes = static_cast<size_t>(count) * blockAlign;
  raw.resize(bytes);  // the streaming thread's buffer: sized by its first read, then reused
  if (!ReadBytes(layout_.dataOffset + static_cast<uint64_t>(first) * blockAlign, raw.data(), bytes)) {
    error = path_.string() + ": cannot read frames " + std::to_string(first) + " to " + std::to_string(first + count) +
            " (changed or unreadable since it was opened)";
    return false;
  }
  const uint64_t firstSample = static_cast<uint64_t>(first) * static_cast<uint64_t>(channels());
  if (!DecodeWavSamples(raw, layout_.format, out, firstSample, error)) {
    error = path_.string() + ": " + error + " (changed or unreadable since it was opened)";
    return false;
  }
  return true;
}

}  // namespace ds
