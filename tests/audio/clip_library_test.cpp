// The sound manifest: broken manifests are reported and keep the good clips; the shipped sounds are all usable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav_stream.h"
#include "sound_files.h"

namespace ds {
namespace {

using ClipLibraryTest = test::SoundFilesTest;

// The fixture hands the test an empty dir_. One clip sits beside the manifest and one in a
// subfolder with a space in its listed name, so the key must come from "name" and not from the
// file path.
TEST_F(ClipLibraryTest, LoadsEveryListedClipUnderItsName) {
  Write("a.wav", test::MonoWav16({1000, 2000}));
  // Write opens the file without creating parent folders, so music/ has to exist before theme.wav
  // is written into it.
  std::filesystem::create_directories(dir_ / "music");
  Write("music/theme.wav", test::MonoWav16({-1000}, 44100));
  Write("sounds.json",
        R"([{"name": "Tick", "file": "a.wav"}, {"name": "Background Music", "file": "music/theme.wav"}])");

  std::string error;
  const ClipLibrary library = LoadClipLibrary(dir_, error);
  EXPECT_EQ(error, "");
  // Stops the test on a wrong count, before at() is asked for names that may not be there.
  ASSERT_EQ(library.size(), 2u);
  EXPECT_EQ(library.at("Tick")->name, "Tick");
  // Two mono samples make two frames.
  EXPECT_EQ(library.at("Tick")->frames(), 2);
  EXPECT_EQ(library.at("Background Music")->name, "Background Music");
  EXPECT_EQ(library.at("Background Music")->sampleRate, 44100);
}

// Each case starts from a rebuilt folder with the same good and bad clips, so the manifest is what
// differs between cases. Loading has to do two things at once: describe the problem in error and
// still return the entries that are fine.
TEST_F(ClipLibraryTest, BrokenManifestsAreReportedAndKeepTheGoodClips) {
  struct Case {
    const char* what;
    const char* manifest;  // null: no sounds.json at all
    // How many clips must survive. Wherever this is not zero, the surviving entry is named "Ok",
    // which the loop relies on.
    size_t loaded;
    std::vector<std::string> reasons;  // each must appear in the error
  };
  // The brackets balance, so the nesting depth is what gets this text refused, not a syntax error.
  // The string must outlive the table, because the case keeps a bare pointer from c_str().
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  const Case cases[] = {
      {"no manifest", nullptr, 0, {"sounds.json", "cannot open the sound manifest"}},
      {"nested too deeply", deep.c_str(), 0, {"sounds.json: nested deeper than 64 levels at line 1"}},
      {"bad JSON", R"([{"name": "Tick", "file": )", 0, {"sounds.json", "not valid JSON"}},
      {"not a list", R"({"name": "Tick", "file": "a.wav"})", 0, {"expected an array"}},
      {"entry without a file",
       R"([{"name": "Tick"}, {"name": "Ok", "file": "a.wav"}])",
       1,
       {"[0]: expected an object with string fields"}},
      {"entry of the wrong type", R"([42, {"name": "Ok", "file": "a.wav"}])", 1, {"[0]: expected an object"}},
      {"file missing",
       R"([{"name": "Ok", "file": "a.wav"}, {"name": "Gone", "file": "gone.wav"}])",
       1,
       {"[1] \"Gone\"", "gone.wav", "cannot read"}},
      {"corrupt clip",
       R"([{"name": "Ok", "file": "a.wav"}, {"name": "Bad", "file": "bad.wav"}])",
       1,
       {"[1] \"Bad\"", "bad.wav", "not a RIFF/WAVE"}},
      {"name listed twice",
       R"([{"name": "Ok", "file": "a.wav"}, {"name": "Ok", "file": "a.wav"}])",
       1,
       {"[1].name", "listed twice"}},
      {"empty name", R"([{"name": "", "file": "a.wav"}])", 0, {"[0].name: must not be empty"}},
      {"stream not a flag", R"([{"name": "S", "file": "a.wav", "stream": "yes"}])", 0, {"[0].stream: expected true"}},
      {"corrupt streamed clip",
       R"([{"name": "Ok", "file": "a.wav"}, {"name": "Bad", "file": "bad.wav", "stream": true}])",
       1,
       {"[1] \"Bad\"", "bad.wav", "not a RIFF/WAVE"}},
      {"path out of the folder", R"([{"name": "Up", "file": "../a.wav"}])", 0, {"[0].file", "relative path inside"}},
      {"absolute path", R"([{"name": "Abs", "file": "/etc/hostname"}])", 0, {"[0].file", "relative path inside"}},
      {"two problems",
       R"([{"name": "A", "file": "gone1.wav"}, {"name": "B", "file": "gone2.wav"}])",
       0,
       {"gone1.wav", "\n", "gone2.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's sounds.json too; without this the "no manifest" case could pick
    // up a leftover one if the table were reordered.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Write("a.wav", test::MonoWav16({1000, 2000}));
    // Plain text with no RIFF header, used by both the whole and the streamed corrupt-clip cases.
    Write("bad.wav", "this is not audio");
    if (c.manifest) Write("sounds.json", c.manifest);

    std::string error;
    const ClipLibrary library = LoadClipLibrary(dir_, error);
    EXPECT_EQ(library.size(), c.loaded);
    if (c.loaded) {
      EXPECT_TRUE(library.count("Ok"));
    }
    // Fragments are searched for separately, so their order is not checked. In "two problems" the
    // "\n" fragment requires a line break somewhere in the combined message.
    for (const std::string& reason : c.reasons) EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

// A shipped clip's samples, read whole also when the game streams it.
std::shared_ptr<const AudioClipData> Whole(const std::shared_ptr<const AudioClipData>& clip) {
  // A clip without a stream already holds its samples and is returned as it is.
  if (!clip->stream) return clip;
  std::string error;
  // Reads the streamed clip's own file again under the same name, so the caller's name check still
  // holds. A failed read is recorded here and comes back as null, which callers must test before
  // use.
  auto whole = LoadWav(clip->stream->path(), clip->name, error);
  EXPECT_NE(whole, nullptr) << error;
  return whole;
}

TEST(ShippedSoundsTest, EverySoundLoadsAndIsAudibleWithoutClipping) {
  std::string error;
  const ClipLibrary library = LoadClipLibrary(std::filesystem::path(DS_CONTENT_DIR) / "sounds", error);
  // A manifest with problems still yields its good clips, so the message, not the library, shows
  // that something was dropped.
  ASSERT_EQ(error, "");
  // A set stream pointer marks a clip played from disk; the sample checks below therefore go
  // through Whole.
  EXPECT_NE(library.at("Background Music")->stream, nullptr) << "the music plays from disk, not from memory";
  // Every name the game plays a sound by.
  const char* names[] = {"Background Music", "click", "BackButtonClick", "PlayButtonClick",
                         "CarSelection",     "Crash", "Game Failed",     "IndicatorTick",
                         "Engine",           "Coin",  "LevelComplete",   "Horn"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // Fails with the missing name from the trace instead of going on to at().
    ASSERT_TRUE(library.count(name));
    const auto whole = Whole(library.at(name));
    ASSERT_NE(whole, nullptr);
    const AudioClipData& clip = *whole;
    EXPECT_EQ(clip.name, name);
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.sampleRate, 48000);
    // Also guards the division by the sample count below.
    ASSERT_GT(clip.frames(), 0);
    float peak = 0;
    // Summed in double: the music alone has over a million samples (24 s at 48000 Hz is
    // 1,152,000), and a float total would lose the small squares.
    double energy = 0;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
      const float s = clip.Sample(i);
      peak = std::max(peak, std::fabs(s));
      energy += static_cast<double>(s) * s;
    }
    const double rms = std::sqrt(energy / static_cast<double>(clip.samples.size()));
    EXPECT_LT(peak, 0.99f) << "clips";
    EXPECT_GT(peak, 0.2f) << "too quiet";
    // Peak alone can mislead: one sample of 0.5 in a second of silence passes the peak checks, but
    // its RMS is 0.5 / sqrt(48000), about 0.002, and fails here.
    EXPECT_GT(rms, 0.01) << "nearly silent";
  }
  const double musicSeconds = library.at("Background Music")->lengthSeconds();
  EXPECT_GE(musicSeconds, 24.0);
  EXPECT_LE(musicSeconds, 40.0);
}

// Compares the step across the loop seam with the steps near it, so the limit follows the sound
// itself. Neighbouring samples are treated as neighbouring frames, which holds for the mono clips
// the test above requires.
TEST(ShippedSoundsTest, LoopedSoundsWrapWithoutAClick) {
  std::string error;
  const ClipLibrary library = LoadClipLibrary(std::filesystem::path(DS_CONTENT_DIR) / "sounds", error);
  for (const char* name : {"Background Music", "Engine"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(library.count(name)) << error;
    const auto whole = Whole(library.at(name));
    ASSERT_NE(whole, nullptr);
    const AudioClipData& clip = *whole;
    std::vector<float> s(clip.samples.size());
    for (size_t i = 0; i < s.size(); ++i) s[i] = clip.Sample(i);
    // The jump from the last sample back to the first is no bigger than the sound's ordinary motion around the seam
    // (RMS of the sample-to-sample steps within 256 samples either side); a cut-off tail stands out several times.
    constexpr size_t kWindow = 256;
    // Both windows must fit without overlapping; on a shorter clip the iterator arithmetic below
    // could leave the vector.
    ASSERT_GT(s.size(), 2 * kWindow);
    // Lays the clip's end before its start, as a loop plays them: index 255 is the last sample and
    // index 256 the first.
    std::vector<float> around(s.end() - kWindow, s.end());
    around.insert(around.end(), s.begin(), s.begin() + kWindow);
    double squares = 0;
    for (size_t i = 1; i < around.size(); ++i) {
      // Skips the step from 255 to 256, which is the seam itself; otherwise a click would raise
      // the limit it is measured against.
      if (i != kWindow) squares += std::pow(around[i] - around[i - 1], 2);
    }
    // 512 samples give 511 steps, and leaving out the seam makes 510, hence size minus 2.
    const double typicalStep = std::sqrt(squares / static_cast<double>(around.size() - 2));
    // With a typical step of 0.01, a seam jump of 0.015 passes and one of 0.05 fails.
    EXPECT_LE(std::fabs(s.front() - s.back()), 2.0 * typicalStep);
  }
}

}  // namespace
}  // namespace ds
