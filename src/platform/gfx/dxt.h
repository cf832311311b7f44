#pragma once
// Pictures as DXT5 (S3TC) blocks, for drivers that keep textures in the process's own memory: a quarter of RGBA8,
// with a smooth alpha.
#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace ds {

inline constexpr int kDxtBlock = 4;  // the blocks are 4 × 4 pixels

// `image` as DXT5 blocks, row by row. A size that is not a whole number of blocks (a small mipmap level) has its
// last row and column repeated to fill the blocks, as the format asks.
std::vector<uint8_t> CompressDxt5(const Bitmap& image);

}  // namespace ds
