/*
 * Holds the frames as a sliding window over a ring: KeepFrom moves the front forward and Append
 * adds at the back, so samples stay where they were written.
 */
#include "platform/audio/stream_buffer.h"

#include <algorithm>
#include <cstring>

namespace ds {

StreamBuffer::StreamBuffer(std::shared_ptr<const WavStream> source)
    : source_(std::move(source)),
      channels_(source_->channels()),
      length_(source_->frames()),
      ring_(static_cast<size_t>(kStreamBufferFrames * channels_)) {}

void StreamBuffer::KeepFrom(int64_t frame) {
  int64_t offset = frame - start_;
  // The kept frame may lie past the clip's seam: with length_ 100000 and start_ 99990, frame 5
  // gives -99985, which becomes offset 15.
  if (offset < 0) offset += length_;
  if (offset <= count_) {
    head_ = (head_ + offset) % kStreamBufferFrames;
    count_ -= offset;
  } else {
    count_ = 0;
  }
  start_ = frame;
}

void StreamBuffer::Append(int64_t from, const int16_t* samples, int64_t count) {
  if (failed_ || from != FillFrom()) return;
  count = std::min(count, Room());
  // The ring may wrap inside the new frames: copy up to its end, then the rest from its start.
  const int64_t at = (head_ + count_) % kStreamBufferFrames;
  const int64_t first = std::min(count, kStreamBufferFrames - at);
  std::memcpy(&ring_[static_cast<size_t>(at * channels_)], samples,
              static_cast<size_t>(first * channels_) * sizeof(int16_t));
  std::memcpy(ring_.data(), samples + first * channels_,
              static_cast<size_t>((count - first) * channels_) * sizeof(int16_t));
  count_ += count;
}

void StreamBuffer::Fail() {
  failed_ = true;
  // With no frames counted, Frame returns null for every request, and failed_ keeps Append from
  // refilling the ring.
  count_ = 0;
}

}  // namespace ds
