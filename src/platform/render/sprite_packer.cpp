#include "platform/render/sprite_packer.h"

#include <algorithm>
#include <numeric>

namespace ds {
namespace {

// The top edge of what is packed so far, as runs of equal height from left to right covering the whole width.
struct Run {
  int x, y, width;
};

// The height a picture `width` wide would sit at with its left edge at run `first`; -1 when it runs off the right.
int RestingHeight(const std::vector<Run>& skyline, size_t first, int width, int textureWidth) {
  const int left = skyline[first].x;
  if (left + width > textureWidth) return -1;
  int y = 0;
  for (size_t i = first; i < skyline.size() && skyline[i].x < left + width; ++i) y = std::max(y, skyline[i].y);
  return y;
}

// Raises the skyline over [x, x + width) to `top`, merging runs of equal height.
void Raise(std::vector<Run>& skyline, int x, int width, int top) {
  std::vector<Run> next;
  next.reserve(skyline.size() + 2);
  for (const Run& run : skyline) {
    const int end = run.x + run.width;
    if (end <= x || run.x >= x + width) {
      next.push_back(run);
      continue;
    }
    if (run.x < x) next.push_back({run.x, run.y, x - run.x});
    if (run.x <= x) next.push_back({x, top, width});
    if (end > x + width) next.push_back({x + width, run.y, end - x - width});
  }
  skyline.clear();
  for (const Run& run : next) {
    if (!skyline.empty() && skyline.back().y == run.y) {
      skyline.back().width += run.width;
    } else {
      skyline.push_back(run);
    }
  }
}

}  // namespace

int PackPictures(const std::vector<glm::ivec2>& sizes, int width, int maxHeight, std::vector<PackedPlace>& places) {
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return sizes[a].y != sizes[b].y ? sizes[a].y > sizes[b].y : sizes[a].x > sizes[b].x;
  });
  places.assign(sizes.size(), PackedPlace{});
  std::vector<Run> skyline{{0, 0, width}};
  int used = 0;
  for (size_t i : order) {
    const glm::ivec2 size = sizes[i];
    int bestY = -1, bestX = 0;
    for (size_t first = 0; first < skyline.size(); ++first) {
      const int y = RestingHeight(skyline, first, size.x, width);
      if (y < 0) break;  // runs further right leave even less room
      if (y + size.y <= maxHeight && (bestY < 0 || y < bestY)) {
        bestY = y;
        bestX = skyline[first].x;
      }
    }
    if (bestY < 0) continue;
    places[i] = {bestX, bestY, true};
    Raise(skyline, bestX, size.x, bestY + size.y);
    used = std::max(used, bestY + size.y);
  }
  return used;
}

}  // namespace ds
