// Packing the UI's pictures into one texture: every picture placed inside it, none overlapping, short ones beside
// tall ones rather than in rows of their own, and the ones with no room left reported as not placed.
#include "platform/render/sprite_packer.h"

#include <gtest/gtest.h>

#include <random>

namespace ds {
namespace {

// Every placed picture inside the texture and clear of every other.
void ExpectInsideAndApart(const std::vector<glm::ivec2>& sizes, const std::vector<PackedPlace>& places, int width,
                          int height) {
  ASSERT_EQ(places.size(), sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (!places[i].placed) continue;
    EXPECT_GE(places[i].x, 0);
    EXPECT_GE(places[i].y, 0);
    EXPECT_LE(places[i].x + sizes[i].x, width) << "picture " << i;
    EXPECT_LE(places[i].y + sizes[i].y, height) << "picture " << i;
    for (size_t j = i + 1; j < sizes.size(); ++j) {
      if (!places[j].placed) continue;
      const bool apart = places[i].x + sizes[i].x <= places[j].x || places[j].x + sizes[j].x <= places[i].x ||
                         places[i].y + sizes[i].y <= places[j].y || places[j].y + sizes[j].y <= places[i].y;
      EXPECT_TRUE(apart) << "pictures " << i << " and " << j << " overlap";
    }
  }
}

TEST(SpritePackerTest, ShortPicturesFillTheSpaceBesideATallOne) {
  // A 512 px steering wheel and four 256 px signs in a 1024 px texture: the signs stack two by two beside it.
  const std::vector<glm::ivec2> sizes = {{256, 256}, {512, 512}, {256, 256}, {256, 256}, {256, 256}};
  std::vector<PackedPlace> places;
  EXPECT_EQ(PackPictures(sizes, 1024, 4096, places), 512);
  ExpectInsideAndApart(sizes, places, 1024, 512);
  for (const PackedPlace& p : places) EXPECT_TRUE(p.placed);
}

TEST(SpritePackerTest, ManyPicturesOfMixedSizesNeverOverlap) {
  std::mt19937 random(7);
  std::vector<glm::ivec2> sizes;
  for (int i = 0; i < 300; ++i) {
    sizes.emplace_back(4 * (1 + static_cast<int>(random() % 40)), 4 * (1 + static_cast<int>(random() % 40)));
  }
  std::vector<PackedPlace> places;
  const int height = PackPictures(sizes, 1024, 4096, places);
  ExpectInsideAndApart(sizes, places, 1024, height);
  int64_t area = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_TRUE(places[i].placed) << "picture " << i;
    EXPECT_EQ(places[i].x % 4, 0) << "off the block grid";
    EXPECT_EQ(places[i].y % 4, 0) << "off the block grid";
    area += int64_t{sizes[i].x} * sizes[i].y;
  }
  EXPECT_LT(static_cast<double>(height) * 1024, 1.25 * static_cast<double>(area)) << "packed loosely";
}

TEST(SpritePackerTest, PicturesWithNoRoomAreNotPlaced) {
  const std::vector<glm::ivec2> sizes = {{300, 100}, {120, 100}, {100, 100}, {100, 40}, {200, 30}};
  std::vector<PackedPlace> places;
  // 256 wide and 150 tall: the first is too wide; the second and third share the bottom row, the fourth goes on top
  // of the second, and the fifth would reach past 150 wherever it went.
  const int height = PackPictures(sizes, 256, 150, places);
  ExpectInsideAndApart(sizes, places, 256, 150);
  EXPECT_FALSE(places[0].placed) << "wider than the texture";
  EXPECT_TRUE(places[1].placed);
  EXPECT_TRUE(places[2].placed);
  EXPECT_TRUE(places[3].placed);
  EXPECT_FALSE(places[4].placed) << "taller than what is left";
  EXPECT_EQ(height, 140);
}

}  // namespace
}  // namespace ds
