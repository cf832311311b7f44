#pragma once
// The frames of a streamed clip just ahead of where its voice plays: a ring that the mixer's streaming thread fills
// from the file and the mixer reads, both under the mixer's lock. Frames are numbered as in the clip, and the buffer
// runs on past the clip's last frame into its first, so a looping voice crosses the seam with nothing missing.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/wav_stream.h"

namespace ds {

// Frames a stream buffer holds: 0.68 s at 48 kHz (64 KB for mono), ahead of the voice by far more than the
// streaming thread ever sleeps.
inline constexpr int64_t kStreamBufferFrames = 32768;
// Clips up to this long are decoded whole: streaming them would save little, and a buffer must be shorter than its
// clip so that every frame has one place in it.
inline constexpr int64_t kShortestStreamedFrames = 2 * kStreamBufferFrames;

class StreamBuffer {
 public:
  // `source` is longer than kShortestStreamedFrames. Starts empty, to be filled from frame 0.
  explicit StreamBuffer(std::shared_ptr<const WavStream> source);

  const WavStream& source() const { return *source_; }
  // The samples of clip frame `frame`, or null while it is not buffered (not read yet, or the file failed). Inline:
  // the mixer asks twice a sample.
  const int16_t* Frame(int64_t frame) const {
    int64_t offset = frame - start_;
    if (offset < 0) offset += length_;
    if (offset >= count_) return nullptr;
    return &ring_[static_cast<size_t>((head_ + offset) % kStreamBufferFrames * channels_)];
  }
  // Lets go of the frames before `frame`, the one the voice plays next. When `frame` is not buffered (the voice
  // restarted, or outran the streaming thread) the buffer starts over there, empty.
  void KeepFrom(int64_t frame);

  // Where the next frames read go: the clip frame after the last one buffered, and how many fit.
  int64_t FillFrom() const { return (start_ + count_) % length_; }
  int64_t Room() const { return kStreamBufferFrames - count_; }
  // Adds `count` frames read from clip frame `from`, unless the buffer started over elsewhere since they were asked
  // for. `count` is at most Room() and does not run past the clip's end.
  void Append(int64_t from, const int16_t* samples, int64_t count);
  // The file can no longer be read: the voice plays silence from here on.
  void Fail();
  bool failed() const { return failed_; }

 private:
  std::shared_ptr<const WavStream> source_;
  int channels_;
  int64_t length_;             // the clip's frames
  std::vector<int16_t> ring_;  // kStreamBufferFrames frames
  int64_t head_ = 0;           // ring frame holding clip frame start_
  int64_t start_ = 0;          // first buffered clip frame
  int64_t count_ = 0;          // frames buffered from start_ on, wrapping at the clip's end
  bool failed_ = false;
};

}  // namespace ds
