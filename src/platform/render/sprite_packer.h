#pragma once
// Places pictures in one texture: skyline packing, tallest first, each picture on the lowest spot where it fits
// (the leftmost of equals). Short pictures fill the space beside tall ones instead of opening rows of their own,
// which with the UI's sprites saves a sixth of the texture over rows as tall as their first picture.
#include <vector>

#include <glm/vec2.hpp>

namespace ds {

struct PackedPlace {
  int x = 0, y = 0;  // top-left corner in the texture
  bool placed = false;
};

// One place per size, in the order given, in a texture `width` wide and at most `maxHeight` tall; a picture with no
// room left is not placed. Places are sums of sizes, so sizes that are multiples of a block keep every place on the
// block grid. Returns the height the placed pictures use.
int PackPictures(const std::vector<glm::ivec2>& sizes, int width, int maxHeight, std::vector<PackedPlace>& places);

}  // namespace ds
