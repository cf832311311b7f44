// The committed sprites match their manifest: every listed PNG exists with the declared size, shows
// something, stretches cleanly when it is 9-slice, and the world textures tile without a seam.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <nlohmann/json.hpp>

namespace {

const std::filesystem::path kSpriteDir = std::filesystem::path(DS_CONTENT_DIR) / "sprites";

// A decoded picture with four bytes per pixel, freed by stb_image's own function. The pixels are
// null when loading failed, and the accessors check neither that nor the range, so callers test
// `pixels` first.
struct Image {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, decltype(&stbi_image_free)> pixels{nullptr, stbi_image_free};

  // Rows follow one another without gaps: in a picture 10 wide, the alpha of (3, 2) is byte (2 *
  // 10 + 3) * 4 + 3 = 95.
  int Alpha(int x, int y) const { return pixels.get()[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
  int Channel(int x, int y, int c) const { return pixels.get()[(static_cast<size_t>(y) * width + x) * 4 + c]; }
};

Image Load(const std::filesystem::path& path) {
  Image image;
  int channels = 0;
  // The last argument asks for four channels whatever the file has, so the accessors' arithmetic
  // holds for every picture; one without alpha reads as 255. `channels` receives the file's own
  // count.
  image.pixels.reset(stbi_load(path.string().c_str(), &image.width, &image.height, &channels, 4));
  return image;
}

// The border runs left, top, right, bottom, in pixels; all zeros means the sprite is not a
// 9-slice.
struct Entry {
  std::string file;
  int width = 0, height = 0;
  int border[4] = {0, 0, 0, 0};
};

class SpritesTest : public ::testing::Test {
 protected:
  // Reads the manifest once for all the tests. A failed assertion returns at once, leaving only
  // the entries read up to then.
  static void SetUpTestSuite() {
    std::ifstream in(kSpriteDir / "sprites.json");
    ASSERT_TRUE(in) << "missing " << (kSpriteDir / "sprites.json");
    // Without exceptions, a syntax error gives a discarded value, which the array check below
    // turns down.
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(manifest.is_array()) << "sprites.json is not a JSON array";
    for (const auto& item : manifest) {
      // A missing key yields a null value, which fails its type check instead of throwing. The
      // object check comes first because value() throws on anything else.
      ASSERT_TRUE(item.is_object() && item.value("name", nlohmann::json()).is_string() &&
                  item.value("file", nlohmann::json()).is_string() &&
                  item.value("w", nlohmann::json()).is_number_integer() &&
                  item.value("h", nlohmann::json()).is_number_integer())
          << "bad entry " << item.dump();
      Entry e{item["file"], item["w"], item["h"]};
      if (item.contains("border")) {
        ASSERT_TRUE(item["border"].is_array() && item["border"].size() == 4) << "bad border in " << item.dump();
        for (int i = 0; i < 4; ++i) e.border[i] = item["border"][i];
      }
      const std::string name = item["name"];
      ASSERT_TRUE(entries().emplace(name, e).second) << "sprite listed twice: " << name;
    }
  }
  // Static, because the suite's setup has no fixture object to store the entries in.
  static std::map<std::string, Entry>& entries() {
    static std::map<std::string, Entry> all;
    return all;
  }
};

TEST_F(SpritesTest, EveryListedFileIsAVisiblePngOfTheDeclaredSize) {
  ASSERT_FALSE(entries().empty());
  uintmax_t totalBytes = 0;
  for (const auto& [name, e] : entries()) {
    SCOPED_TRACE(name);
    const auto path = kSpriteDir / e.file;
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << "missing " << path;
    totalBytes += std::filesystem::file_size(path);
    const Image image = Load(path);
    ASSERT_TRUE(image.pixels) << "not a readable PNG: " << stbi_failure_reason();
    EXPECT_EQ(image.width, e.width);
    EXPECT_EQ(image.height, e.height);
    bool visible = false;
    // Both loops stop at the first pixel that is not fully transparent.
    for (int y = 0; y < image.height && !visible; ++y) {
      for (int x = 0; x < image.width && !visible; ++x) visible = image.Alpha(x, y) > 0;
    }
    EXPECT_TRUE(visible) << "fully transparent";
  }
  EXPECT_LT(totalBytes, 4u * 1024 * 1024) << "sprites should stay small enough to ship";
}

TEST_F(SpritesTest, EverySignTagHasItsSprite) {
  const char* tags[] = {"parkinglane",   "steepahead",        "steepbelow",     "slow",         "carwash",
                        "noparking",     "busstop",           "atwork",         "parkingzone",  "dangerzone",
                        "nophone",       "nosmoking",         "speedlimit",     "trafficlight", "hospital",
                        "uturn",         "pedestrianwalk",    "lanediscipline", "nohorn",       "noentry",
                        "noovertake",    "nouturn",           "fourwayroad",    "nocycle",      "petrolpump",
                        "rightleftroad", "straightrightroad", "twowayroad",     "stop"};
  for (const char* tag : tags) EXPECT_TRUE(entries().count(std::string("sign_") + tag)) << "no sprite for sign " << tag;
}

// A 9-slice's middle band is stretched, so its outline (alpha) must not change along the stretch:
// corners and shadows have to fit inside the declared border.
TEST_F(SpritesTest, NineSliceMiddlesStretchWithoutDistortion) {
  int checked = 0;
  for (const auto& [name, e] : entries()) {
    const auto [left, top, right, bottom] = e.border;
    // Plain sprites have no middle to stretch.
    if (left + top + right + bottom == 0) continue;
    SCOPED_TRACE(name);
    ++checked;
    ASSERT_TRUE(left >= 0 && top >= 0 && right >= 0 && bottom >= 0);
    // Strictly less, so at least one column is left between the borders, and below likewise one
    // row. That also keeps the reference pixels at `left` and `top` inside the picture.
    ASSERT_LT(left + right, e.width);
    ASSERT_LT(top + bottom, e.height);
    const Image image = Load(kSpriteDir / e.file);
    ASSERT_TRUE(image.pixels);
    // Every row is compared with its own pixel at `left`, the top and bottom strips included,
    // since they stretch sideways too. With a width of 32 and borders of 12, columns 12 to 19 must
    // agree within 2 of 255.
    for (int y = 0; y < image.height; ++y) {
      for (int x = left; x < image.width - right; ++x)
        ASSERT_LE(std::abs(image.Alpha(x, y) - image.Alpha(left, y)), 2) << "row " << y << " varies at x " << x;
    }
    // The same the other way: the left and right strips stretch vertically, so every column is
    // held to its pixel at `top`.
    for (int x = 0; x < image.width; ++x) {
      for (int y = top; y < image.height - bottom; ++y)
        ASSERT_LE(std::abs(image.Alpha(x, y) - image.Alpha(x, top)), 2) << "column " << x << " varies at y " << y;
    }
  }
  // Without this the test would pass when the manifest declares no borders.
  EXPECT_GT(checked, 0) << "no 9-slice sprite listed";
}

// Opposite edges of a tiling texture must continue into each other no more abruptly than
// neighbouring pixels inside it do.
TEST_F(SpritesTest, WorldTexturesAreOpaqueAndTileSeamlessly) {
  for (const char* name : {"road_bg", "asphalt", "grass", "concrete", "lane_marking"}) {
    SCOPED_TRACE(name);
    // Checked before the lookup below, because operator[] would add an empty entry for a missing
    // name.
    ASSERT_TRUE(entries().count(name));
    const Image image = Load(kSpriteDir / entries()[name].file);
    ASSERT_TRUE(image.pixels);
    const int w = image.width, h = image.height;
    // The difference of two pixels summed over red, green and blue, from 0 to 765: (100, 100, 100)
    // against (102, 99, 100) gives 3.
    const auto step = [&](int x0, int y0, int x1, int y1) {
      double sum = 0;
      for (int c = 0; c < 3; ++c) sum += std::abs(image.Channel(x0, y0, c) - image.Channel(x1, y1, c));
      return sum;
    };
    double inside = 0, seam = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(image.Alpha(x, y), 255) << "transparent at " << x << "," << y;
        // Looking only right and down counts each pair of neighbours once.
        if (x + 1 < w) inside += step(x, y, x + 1, y);
        if (y + 1 < h) inside += step(x, y, x, y + 1);
      }
      // When tiled, the last pixel of a row lies beside the first of the same row; the loop below
      // does the same for columns.
      seam += step(w - 1, y, 0, y);
    }
    for (int x = 0; x < w; ++x) seam += step(x, h - 1, x, 0);
    // There are (w - 1) * h pairs across and w * (h - 1) down, together 2wh - w - h, and h + w
    // pairs on the seams. A 4 by 4 picture has 24 inside and 8 on the seams.
    const double insideMean = inside / (2.0 * w * h - w - h), seamMean = seam / (w + h);
    // The added 1 leaves room for a flat texture, whose inside mean is 0; with an inside mean of
    // 10 the seam must stay below 16.
    EXPECT_LT(seamMean, insideMean * 1.5 + 1.0) << "visible seam when tiled";
  }
}

}  // namespace
