// Content checks that need no GPU: the sprite list, image files and edges, materials and their catalogue, meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/gpu_mesh.h"
#include "platform/gfx/material.h"
#include "platform/render/asset_catalog.h"
#include "platform/render/sprite_manifest.h"
#include "test_meshes.h"

namespace ds {
namespace {

// Ten of the twelve entries break one rule each, and a bad entry costs only itself: entries 0 and
// 1 load although ten others fail. Errors come in list order, so the expected texts below run from
// entry 2 to entry 11. The two borders that are hardest to tell apart are "negative", with one
// value below zero, and "too wide", where 5 + 4 = 9 is more than the 8 pixels of the sprite.
TEST(SpriteManifest, ReadsGoodEntriesAndNamesEachBadOne) {
  const SpriteManifest manifest = ParseSpriteManifest(R"([
    {"name": "button", "file": "button.png", "w": 64, "h": 32, "border": [8, 8, 8, 8]},
    {"name": "coin", "file": "coin.png", "w": 16, "h": 16},
    {"name": "", "file": "x.png", "w": 1, "h": 1},
    {"name": "nofile", "w": 1, "h": 1},
    {"name": "zero", "file": "z.png", "w": 0, "h": 4},
    {"name": "fraction", "file": "f.png", "w": 2.5, "h": 4},
    {"name": "short border", "file": "b.png", "w": 8, "h": 8, "border": [1, 2, 3]},
    {"name": "negative", "file": "b.png", "w": 8, "h": 8, "border": [1, -2, 3, 0]},
    {"name": "too wide", "file": "b.png", "w": 8, "h": 8, "border": [5, 0, 4, 0]},
    {"name": "coin", "file": "again.png", "w": 16, "h": 16},
    {"name": "escape", "file": "../../secret.png", "w": 1, "h": 1},
    "not an object"
  ])",
                                                      "sprites.json");
  // An assertion that stops the test, since the next lines index both sprites.
  ASSERT_EQ(manifest.sprites.size(), 2u);
  EXPECT_EQ(manifest.sprites[0].name, "button");
  EXPECT_EQ(manifest.sprites[0].border, (std::array<int, 4>{8, 8, 8, 8}));
  // The coin entry gives no border, which reads as four zeros and not as an error.
  EXPECT_EQ(manifest.sprites[1].border, (std::array<int, 4>{0, 0, 0, 0}));

  // Each text is a part of one message and holds the entry's index, and for a border value its own
  // index too: border[1] is the -2. The second "coin" is the one refused, so the first user of a
  // name keeps it.
  const char* expected[] = {"sprites.json[2].name",
                            "sprites.json[3].file",
                            "sprites.json[4].w",
                            "sprites.json[5].w",
                            "sprites.json[6].border",
                            "sprites.json[7].border[1]",
                            "sprites.json[8].border",
                            "sprites.json[9].name: \"coin\" is already used",
                            "sprites.json[10].file: \"../../secret.png\" must be a relative path inside",
                            "sprites.json[11]: expected an object"};
  // One error for each bad entry, no more; it also keeps errors[i] in range in the loop.
  ASSERT_EQ(manifest.errors.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_NE(manifest.errors[i].find(expected[i]), std::string::npos) << manifest.errors[i];
  }
}

// Four texts that give no list: nothing at all, an object, a list cut off after its first entry,
// and a bare number. Each must give no sprites and exactly one error, even the cut-off list that
// began well.
TEST(SpriteManifest, RejectsWholeFilesThatAreNotAList) {
  for (const char* text : {"", "{\"name\": 1}", "[{\"name\": \"a\",", "42"}) {
    const SpriteManifest manifest = ParseSpriteManifest(text, "bad.json");
    EXPECT_TRUE(manifest.sprites.empty()) << text;
    ASSERT_EQ(manifest.errors.size(), 1u) << text;
    // rfind with start position 0 can match only at the very beginning, so this means "starts with
    // the file's name".
    EXPECT_EQ(manifest.errors[0].rfind("bad.json: ", 0), 0u) << manifest.errors[0];
  }
  // A file that cannot be opened is reported through the same error list, with its full path.
  const SpriteManifest missing = LoadSpriteManifest("/nonexistent/sprites.json");
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_NE(missing.errors[0].find("/nonexistent/sprites.json"), std::string::npos);
}

TEST(Bitmap, TransparentPixelsTakeTheColourOfTheirVisibleNeighbours) {
  Bitmap image;
  image.width = 4;
  image.height = 1;
  // Opaque red, then three transparent pixels whose colour is stale white.
  image.rgba = {255, 0, 0, 255, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0};
  // Each pass carries colour one pixel further: the first fills x = 1 from x = 0, the second fills
  // x = 2 from x = 1, and x = 3 would need a third.
  BleedTransparentEdges(image, 2);
  // Red with alpha still 0: only the hidden colour changes, so the pixel stays invisible.
  const uint8_t bled[] = {255, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(image.PixelAt(1, 0), bled, 4)) << "first pass";
  EXPECT_EQ(0, std::memcmp(image.PixelAt(2, 0), bled, 4)) << "second pass";
  // Green tells the two apart: 255 in the stale white, 0 in the red that spreads.
  EXPECT_EQ(image.PixelAt(3, 0)[1], 255) << "beyond the passes it is left alone";
  EXPECT_EQ(image.PixelAt(0, 0)[3], 255);
}

TEST(Bitmap, HalvingAveragesLightNotNumbersAndRoundsOddSizesUp) {
  Bitmap image;
  image.width = 3;
  image.height = 2;
  // Black and white columns, then a half-transparent red column the halved picture keeps on its own.
  image.rgba = {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 128, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 128};
  // Sizes round up: 3 wide becomes 2 and 2 high becomes 1, so the third column has no partner and
  // is averaged with itself alone.
  const Bitmap half = HalveBitmap(image);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  // Half the light of white on a 2.2 display curve is 255 * 0.5^(1/2.2), about 186.
  EXPECT_NEAR(half.PixelAt(0, 0)[0], 186, 1) << "half the light of white, not the number 128";
  EXPECT_EQ(half.PixelAt(0, 0)[3], 255);
  EXPECT_EQ(half.PixelAt(1, 0)[0], 255);
  EXPECT_EQ(half.PixelAt(1, 0)[1], 0);
  EXPECT_EQ(half.PixelAt(1, 0)[3], 128);
}

TEST(Bitmap, SavesAndLoadsPngAndReportsBadFiles) {
  Bitmap image;
  image.width = 3;
  image.height = 2;
  // 3 * 2 pixels of 4 bytes are 24 values from 0 to 230, all different, so a swapped channel or
  // row would show. The alphas differ too, so colours changed by their alpha on the way would also
  // be caught.
  for (int i = 0; i < 24; ++i) image.rgba.push_back(static_cast<uint8_t>(i * 10));
  const std::filesystem::path file = std::filesystem::path(DS_TEST_BINARY_DIR) / "gfx_image_round_trip.png";
  std::string error;
  ASSERT_TRUE(SavePng(file, image, error)) << error;
  Bitmap loaded;
  ASSERT_TRUE(LoadPng(file, loaded, error)) << error;
  EXPECT_EQ(loaded.width, 3);
  EXPECT_EQ(loaded.rgba, image.rgba);

  // The unnamed stream closes at the end of this statement, so the text is on disk before LoadPng
  // opens the file.
  std::ofstream(file, std::ios::binary) << "not a png at all";
  EXPECT_FALSE(LoadPng(file, loaded, error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  // Two ways for saving to fail: a folder that does not exist, and a picture without pixels.
  EXPECT_FALSE(SavePng("/nonexistent/folder/x.png", image, error));
  EXPECT_FALSE(SavePng(file, Bitmap{}, error));
}

TEST(Material, OutOfRangeValuesAreCorrectedAndNamed) {
  // `spoil` breaks one field of a default material, and `corrected` tells whether that field then
  // holds the value it should fall back to.
  struct Case {
    const char* field;
    void (*spoil)(MaterialDef&);
    bool (*corrected)(const MaterialDef&);
  };
  // Finite values outside the range move to its nearest end: roughness 3 to 1, green -1 to 0. NaN
  // and infinity have no nearest end and become 0. A uvScale of 0 becomes 1.
  const Case cases[] = {
      {"roughness", [](MaterialDef& m) { m.roughness = 3.0f; },
       [](const MaterialDef& m) { return m.roughness == 1.0f; }},
      {"metallic", [](MaterialDef& m) { m.metallic = NAN; }, [](const MaterialDef& m) { return m.metallic == 0.0f; }},
      {"baseColor.g", [](MaterialDef& m) { m.baseColor.g = -1.0f; },
       [](const MaterialDef& m) { return m.baseColor.g == 0.0f; }},
      {"emissive.b", [](MaterialDef& m) { m.emissive.b = INFINITY; },
       [](const MaterialDef& m) { return m.emissive.b == 0.0f; }},
      {"uvScale.y", [](MaterialDef& m) { m.uvScale.y = 0.0f; },
       [](const MaterialDef& m) { return m.uvScale.y == 1.0f; }},
  };
  for (const Case& c : cases) {
    MaterialDef material;
    c.spoil(material);
    const std::vector<std::string> problems = SanitizeMaterial(material);
    ASSERT_EQ(problems.size(), 1u) << c.field;
    // The message has to start with the field's name, channel included.
    EXPECT_EQ(problems[0].rfind(c.field, 0), 0u) << problems[0];
    EXPECT_TRUE(c.corrected(material)) << c.field;
  }
  // An untouched material raises no problem; otherwise the cases above would count more than one.
  MaterialDef good;
  EXPECT_TRUE(SanitizeMaterial(good).empty());
}

TEST(AssetCatalog, MaterialsTileByMeshOrWorldAndBadTilingIsNamed) {
  const std::filesystem::path content = std::filesystem::path(DS_TEST_BINARY_DIR) / "gfx_catalog_content";
  std::filesystem::create_directories(content / "materials");
  std::filesystem::create_directories(content / "sprites");
  std::filesystem::create_directories(content / "sounds");
  // The sprite and sound lists have no entries, which leaves the material entry as the only thing
  // that differs between cases.
  std::ofstream(content / "sprites" / "sprites.json") << "[]";
  std::ofstream(content / "sounds" / "sounds.json") << "[]";
  struct Case {
    const char* entry;
    bool worldTiling;
    const char* error;  // empty: loads
  };
  // Without "tiling" a material tiles by mesh. A misspelt word is quoted back after its place in
  // the file, while for a value of the wrong type only the beginning of the message is checked.
  const Case cases[] = {
      {R"({"name": "m", "uvScale": 0.3})", false, ""},
      {R"({"name": "m", "tiling": "mesh"})", false, ""},
      {R"({"name": "m", "tiling": "world", "uvScale": 0.3})", true, ""},
      {R"({"name": "m", "tiling": "wrold"})", false,
       R"(m.json: /materials/0/tiling: expected "mesh" or "world", got "wrold")"},
      {R"({"name": "m", "tiling": true})", false, "m.json: /materials/0/tiling: expected"},
  };
  for (const Case& c : cases) {
    // Opening the file again empties it, and the unnamed stream closes here, so Load sees just
    // this case's entry.
    std::ofstream(content / "materials" / "m.json") << R"({"materials": [)" << c.entry << "]}";
    // A new catalogue for each case, so a material loaded earlier cannot be found by a later one.
    AssetCatalog catalog;
    std::string error;
    const bool loaded = catalog.Load(content, error);
    if (*c.error) {
      EXPECT_FALSE(loaded) << c.entry;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.entry << " / got: " << error;
      continue;
    }
    ASSERT_TRUE(loaded) << c.entry << ": " << error;
    const MaterialAsset* material = catalog.FindMaterial(Name("m"));
    ASSERT_NE(material, nullptr) << c.entry;
    EXPECT_EQ(material->worldTiling, c.worldTiling) << c.entry;
  }
  std::filesystem::remove_all(content);
}

TEST(MeshCheck, AcceptsGoodMeshesAndSaysWhatIsWrongWithBadOnes) {
  // An empty string is the answer for a good mesh; any other text is the problem.
  EXPECT_EQ(CheckMeshData(testing::MakeTestBox(glm::vec3(1.0f))), "");
  struct Case {
    const char* problem;
    void (*spoil)(MeshData&);
  };
  // The box has 24 vertices and 36 indices. Dropping one index leaves 35, index 999 lies far past
  // vertex 23, and a part of 39 indices is still whole triangles but runs 3 past the end. 65 parts
  // is one over the limit.
  const Case cases[] = {
      {"no triangles", [](MeshData& m) { m.indices.clear(); }},
      {"multiple of 3", [](MeshData& m) { m.indices.pop_back(); }},
      {"past the last vertex", [](MeshData& m) { m.indices[4] = 999; }},
      {"not a finite number", [](MeshData& m) { m.vertices[2].position.y = NAN; }},
      {"part 0", [](MeshData& m) { m.submeshes[0].indexCount = 39; }},
      {"more than 64 parts", [](MeshData& m) { m.submeshes.resize(65); }},
  };
  for (const Case& c : cases) {
    // Built anew each time, so the damage of one case does not reach the next.
    MeshData mesh = testing::MakeTestBox(glm::vec3(1.0f));
    c.spoil(mesh);
    const std::string problem = CheckMeshData(mesh);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.problem << " / got: " << problem;
    EXPECT_NE(problem.find("test box"), std::string::npos) << "names the mesh: " << problem;
  }
}

}  // namespace
}  // namespace ds
