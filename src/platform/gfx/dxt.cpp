/*
 * Cuts a picture into 4 × 4 blocks, left to right and top to bottom, and has stb_dxt pack each
 * into 16 bytes.
 */
#include "platform/gfx/dxt.h"

#include <stb_dxt.h>

#include <algorithm>
#include <cstring>

namespace ds {

std::vector<uint8_t> CompressDxt5(const Bitmap& image) {
  constexpr size_t kBlockBytes = 16;
  // Rounds up: a width of 10 gives 13 / 4 = 3 blocks, the last one half filled by repeats.
  const int across = (image.width + kDxtBlock - 1) / kDxtBlock;
  const int down = (image.height + kDxtBlock - 1) / kDxtBlock;
  std::vector<uint8_t> blocks(static_cast<size_t>(across) * down * kBlockBytes);
  uint8_t* out = blocks.data();
  uint8_t block[kDxtBlock * kDxtBlock * 4];
  for (int y = 0; y < image.height; y += kDxtBlock) {
    for (int x = 0; x < image.width; x += kDxtBlock, out += kBlockBytes) {
      for (int row = 0; row < kDxtBlock; ++row) {
        for (int column = 0; column < kDxtBlock; ++column) {
          const uint8_t* pixel =
              image.PixelAt(std::min(x + column, image.width - 1), std::min(y + row, image.height - 1));
          std::memcpy(block + (row * kDxtBlock + column) * 4, pixel, 4);
        }
      }
      // The 1 asks for alpha, which makes the output 16 bytes instead of 8, matching kBlockBytes.
      stb_compress_dxt_block(out, block, 1, STB_DXT_NORMAL);
    }
  }
  return blocks;
}

}  // namespace ds
