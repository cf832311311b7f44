// WAV decoding: every supported encoding decodes to the right floats; broken files fail with a reason, never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "platform/audio/audio_clip.h"
#include "sound_files.h"

namespace ds {
namespace {

using test::Bytes;
using test::Chunk;
using test::FmtBody;
using test::Riff;

// Builds WAV files in memory and checks what the decoder makes of them: a clip with the right
// fields and samples, or a null pointer with an error text. One table of valid files states the
// expected floats. A second table of broken files serves both the in-memory parser and the
// streaming opener, so the two are held to the same refusals. Cutting a valid file at each length
// and corrupting one at random cover damage that no table row spells out. The last tests go
// through files on disk, where messages gain the path as a prefix.
struct DecodeCase {
  const char* what;
  Bytes file;
  int channels;
  int sampleRate;
  std::vector<float> samples;
};

Bytes Raw(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

// The expected floats are the stored integers divided by full scale. In 8-bit data 128 is silence,
// so 0 gives (0 - 128) / 128 = -1 and 64 gives -0.5. The 24-bit bytes are little-endian: 00 00 40
// is 0x400000, and 4194304 / 8388608 = 0.5.
std::vector<DecodeCase> DecodeCases() {
  return {
      {"8-bit unsigned mono",
       Riff({Chunk("fmt ", FmtBody(1, 1, 22050, 8)), Chunk("data", Raw({0, 128, 255, 64}))}),
       1,
       22050,
       {-1.0f, 0.0f, 127.0f / 128, -0.5f}},
      {"16-bit stereo",
       Riff({Chunk("fmt ", FmtBody(1, 2, 44100, 16)), Chunk("data", test::Pcm16({-32768, 32767, 0, 16384}))}),
       2,
       44100,
       {-1.0f, 32767.0f / 32768, 0.0f, 0.5f}},
      {"24-bit mono",
       Riff({Chunk("fmt ", FmtBody(1, 1, 48000, 24)),
             Chunk("data", Raw({0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}))}),
       1,
       48000,
       {-1.0f, 32767.0f / 32768, 0.5f, -1.0f / 8388608}},  // the top step of 16 bits is the highest
      {"32-bit integer mono",
       Riff({Chunk("fmt ", FmtBody(1, 1, 48000, 32)),
             Chunk("data", Raw({0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40}))}),
       1,
       48000,
       {-1.0f, 0.5f}},
      {"32-bit float mono",
       Riff({Chunk("fmt ", FmtBody(3, 1, 96000, 32)), Chunk("data", test::Float32({0.25f, -0.75f, 1.5f}))}),
       1,
       96000,
       {0.25f, -0.75f, 32767.0f / 32768}},  // beyond full scale clips
      {"extensible 16-bit stereo",
       Riff({Chunk("fmt ", test::ExtensibleFmtBody(1, 2, 48000, 16)), Chunk("data", test::Pcm16({8192, -8192}))}),
       2,
       48000,
       {0.25f, -0.25f}},
      {"extensible float mono",
       Riff({Chunk("fmt ", test::ExtensibleFmtBody(3, 1, 48000, 32)), Chunk("data", test::Float32({-0.125f}))}),
       1,
       48000,
       {-0.125f}},
      {"unknown chunks, an odd-sized one with its pad byte, around fmt",
       Riff({Chunk("LIST", Raw({1, 2, 3, 4, 5, 6})), Chunk("fmt ", FmtBody(1, 1, 8000, 16)),
             Chunk("junk", Raw({9, 9, 9})), Chunk("data", test::Pcm16({16384}))}),
       1,
       8000,
       {0.5f}},
      {"data before fmt",
       Riff({Chunk("data", test::Pcm16({-16384, 16384})), Chunk("fmt ", FmtBody(1, 1, 48000, 16))}),
       1,
       48000,
       {-0.5f, 0.5f}},
  };
}

TEST(WavDecodeTest, SupportedEncodingsDecodeToSixteenBitSamples) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto clip = ParseWav(c.file, "clip", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(clip->name, "clip");
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_EQ(clip->sampleRate, c.sampleRate);
    ASSERT_EQ(clip->samples.size(), c.samples.size());
    for (size_t i = 0; i < c.samples.size(); ++i) {
      // Half a step is a tight bound for 24-bit input: -1 / 8388608 is 1/256 of a 16-bit step, so
      // it passes when rounded to 0 but fails when a plain shift turns it into -1.
      EXPECT_NEAR(clip->Sample(i), c.samples[i], 0.5f / 32768.0f) << "sample " << i;  // to the nearest 16-bit step
    }
    // The sample count covers both channels of a stereo clip: 4 samples at 44100 Hz are 2 frames
    // and last 2 / 44100 s.
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), static_cast<double>(c.samples.size()) / c.channels / c.sampleRate);
  }
}

struct BrokenCase {
  const char* what;
  Bytes file;
  const char* reason;  // part of the expected error text
};

// Rows pass a block align by hand where channels * bits / 8 would not give a usable one: 12-bit
// mono gives 12 / 8 = 1 in integer division, and zero channels give 0. The declared size
// 0xFFFFFFFF reaches Chunk as a 64-bit value, so it stays positive and is not taken for the
// negative marker that means the real size.
std::vector<BrokenCase> BrokenCases() {
  const Bytes fmt16 = Chunk("fmt ", FmtBody(1, 1, 48000, 16));
  const Bytes data16 = Chunk("data", test::Pcm16({1, 2}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  return {
      {"empty file", {}, "too short"},
      {"header cut short", Raw({'R', 'I', 'F', 'F', 0, 0}), "too short"},
      {"big-endian RIFX",
       [&] {
         Bytes b = Riff({fmt16, data16});
         // Only the fourth byte changes and the sizes stay little-endian, so the refusal has to
         // come from the tag itself.
         b[3] = 'X';
         return b;
       }(),
       "not a RIFF/WAVE"},
      {"RIFF of another form", Riff({fmt16, data16}, "AVI "), "not a RIFF/WAVE"},
      {"text file", Raw({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '\n'}), "not a RIFF/WAVE"},
      {"no fmt chunk", Riff({data16}), "no fmt chunk"},
      {"no data chunk", Riff({fmt16}), "no data chunk"},
      {"fmt chunk too small", Riff({Chunk("fmt ", Bytes(14, 0)), data16}), "fmt chunk is 14 bytes"},
      {"two fmt chunks", Riff({fmt16, fmt16, data16}), "more than one fmt"},
      {"ADPCM", Riff({Chunk("fmt ", FmtBody(2, 1, 48000, 4, 1)), data16}), "unsupported encoding"},
      {"extensible ADPCM", Riff({Chunk("fmt ", test::ExtensibleFmtBody(2, 1, 48000, 16)), data16}),
       "unsupported encoding"},
      {"extensible fmt cut short",
       Riff({Chunk("fmt ",
                   [] {
                     Bytes b = FmtBody(0xFFFE, 1, 48000, 16);
                     // The two added zero bytes stand where the extension size goes. The
                     // sub-format at offset 24 is absent, so the real encoding cannot be looked
                     // up.
                     b.resize(18);
                     return b;
                   }()),
             data16}),
       "extensible fmt chunk"},
      {"no channels", Riff({Chunk("fmt ", FmtBody(1, 0, 48000, 16, 2)), data16}), "channel count 0"},
      {"5.1 surround", Riff({Chunk("fmt ", FmtBody(1, 6, 48000, 16)), data16}), "channel count 6"},
      {"zero sample rate", Riff({Chunk("fmt ", FmtBody(1, 1, 0, 16)), data16}), "sample rate 0"},
      {"absurd sample rate", Riff({Chunk("fmt ", FmtBody(1, 1, 4000000000u, 16)), data16}), "out of range"},
      {"12-bit PCM", Riff({Chunk("fmt ", FmtBody(1, 1, 48000, 12, 2)), data16}), "sample size 12"},
      {"16-bit float", Riff({Chunk("fmt ", FmtBody(3, 1, 48000, 16)), data16}), "sample size 16 bits for float"},
      {"64-bit float", Riff({Chunk("fmt ", FmtBody(3, 1, 48000, 64)), Chunk("data", Bytes(16, 0))}), "sample size 64"},
      {"wrong block align", Riff({Chunk("fmt ", FmtBody(1, 2, 48000, 16, 2)), data16}), "block align 2"},
      {"data longer than the file", Riff({fmt16, Chunk("data", test::Pcm16({1, 2}), 400)}), "truncated"},
      {"data size of a streaming writer", Riff({fmt16, Chunk("data", test::Pcm16({1}), 0xFFFFFFFF)}), "truncated"},
      {"fmt longer than the file", Riff({Chunk("fmt ", FmtBody(1, 1, 48000, 16), 1000)}), "truncated"},
      {"half a frame of data", Riff({fmt16, Chunk("data", Raw({1, 2, 3}))}), "not a whole number"},
      {"empty data", Riff({fmt16, Chunk("data", {})}), "no audio frames"},
      {"NaN float sample", Riff({Chunk("fmt ", FmtBody(3, 1, 48000, 32)), Chunk("data", test::Float32({0, nan}))}),
       "sample 1 is not a finite number"},
      {"infinite float sample", Riff({Chunk("fmt ", FmtBody(3, 1, 48000, 32)), Chunk("data", test::Float32({inf}))}),
       "not a finite number"},
  };
}

TEST(WavDecodeTest, BrokenFilesFailWithAReason) {
  for (const BrokenCase& c : BrokenCases()) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(ParseWav(c.file, "clip", error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << "error was: " << error;
  }
}

TEST(WavDecodeTest, EveryTruncationOfAValidFileFails) {
  // data is the last chunk, so any shorter prefix has lost part of the sound.
  const Bytes file = Riff({Chunk("LIST", Raw({1, 2, 3})), Chunk("fmt ", FmtBody(1, 2, 48000, 16)),
                           Chunk("data", test::Pcm16({1, -1, 2, -2, 3, -3}))});
  std::string error;
  // The whole file has to decode first; otherwise the failures in the loop could come from a bad
  // fixture and not from the cut.
  ASSERT_NE(ParseWav(file, "whole", error), nullptr) << error;
  // The file is 68 bytes: 12 of RIFF header, 12 for LIST with its pad byte, 24 for fmt and 20 for
  // data. The loop runs from the empty prefix to 67 bytes, while the size in the RIFF header keeps
  // its full value.
  for (size_t length = 0; length < file.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(ParseWav(std::span(file.data(), length), "cut", error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

TEST(WavDecodeTest, RandomCorruptionNeverReadsOutOfBounds) {
  // Stereo 24-bit frames take 6 bytes, so data holds 20 whole frames. The 9-byte chunk before it
  // makes the parser cross a pad byte.
  const Bytes original =
      Riff({Chunk("fmt ", FmtBody(1, 2, 44100, 24)), Chunk("smpl", Bytes(9, 7)), Chunk("data", Bytes(6 * 20, 0x55))});
  // The seed is fixed and the output of mt19937 is set by the standard, so a failing round comes
  // up again on the next run.
  std::mt19937 random(1234);
  for (int round = 0; round < 3000; ++round) {
    Bytes file = original;
    // From 1 to 4 bytes are overwritten, and the copy below is also cut at a random length from 0
    // to the full size. Some rounds can leave a decodable file, so both outcomes are accepted.
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) file[random() % file.size()] = static_cast<uint8_t>(random());
    // Copy into an exact-size buffer so a read past the end is caught by the sanitizer.
    Bytes exact(file.begin(), file.begin() + static_cast<long>(random() % (file.size() + 1)));
    std::string error;
    auto clip = ParseWav(exact, "fuzz", error);
    if (clip) {
      EXPECT_EQ(clip->samples.size() % static_cast<size_t>(clip->channels), 0u);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

using WavFileTest = test::SoundFilesTest;

// A file opened to stream is checked as a whole one is decoded: the same files refused, in the same words.
TEST_F(WavFileTest, StreamedFilesAreRefusedLikeWholeOnes) {
  for (const BrokenCase& c : BrokenCases()) {
    SCOPED_TRACE(c.what);
    const auto path = Write("broken.wav", c.file);
    std::string whole, streamed;
    EXPECT_EQ(ParseWav(c.file, "clip", whole), nullptr);
    EXPECT_EQ(OpenStreamedWav(path, "clip", streamed), nullptr);
    // The comparison is exact: ParseWav is given no path, so the streaming opener's message has to
    // be the path, a colon and a space, then the same text.
    EXPECT_EQ(streamed, path.string() + ": " + whole);
  }
}

TEST_F(WavFileTest, LoadsAFileAndNamesTheFileInErrors) {
  std::string error;
  auto clip = LoadWav(Write("good.wav", test::MonoWav16({100, -100}, 22050)), "Good", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->name, "Good");
  EXPECT_EQ(clip->frames(), 2);

  struct Case {
    std::filesystem::path path;
    const char* reason;
  };
  const Case cases[] = {
      {dir_ / "missing.wav", "cannot read"},
      {dir_, "cannot read"},  // a folder, not a file
      {Write("bad.wav", Riff({Chunk("data", test::Pcm16({1}))})), "no fmt chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(LoadWav(c.path, "x", error), nullptr);
    // Searching backwards from position 0 can match only at the start, so the message has to begin
    // with the path.
    EXPECT_EQ(error.rfind(c.path.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace ds
