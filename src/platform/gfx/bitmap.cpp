/*
 * Moves pixels between PNG files and memory through stb, and derives or repairs pictures held in
 * memory. The functions share no mutable state; each works on the Bitmap its caller passes in.
 * HalveBitmap returns a new picture, while BleedTransparentEdges rewrites the given one in place,
 * so bleeding has to come before halving if the smaller picture is to carry the bled colours.
 */
#include "platform/gfx/bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace ds {

bool LoadPng(const std::filesystem::path& file, Bitmap& image, std::string& error) {
  int width = 0, height = 0, channels = 0;
  // The 4 makes stb deliver four channels whatever the file holds, so the copy below counts 4 and
  // not `channels`. The deleter frees stb's buffer on both returns.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(file.c_str(), &width, &height, &channels, 4),
                                                   stbi_image_free);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    error = file.string() + ": cannot read image (" + (reason ? reason : "unknown reason") + ")";
    return false;
  }
  image.width = width;
  image.height = height;
  image.rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 4);
  return true;
}

bool SavePng(const std::filesystem::path& file, const Bitmap& image, std::string& error) {
  // stb reads width × height × 4 bytes from the bare pointer, so a buffer of another size must not
  // reach it.
  if (image.IsEmpty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    error = file.string() + ": no image to write";
    return false;
  }
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = file.string() + ": cannot write PNG";
    return false;
  }
  return true;
}

Bitmap HalveBitmap(const Bitmap& image) {
  // Filled on the first call; spares a pow for each channel read.
  static const std::array<float, 256> kLinear = [] {
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = std::pow(static_cast<float>(i) / 255.0f, 2.2f);
    return table;
  }();
  Bitmap half;
  half.width = std::max(1, (image.width + 1) / 2);
  half.height = std::max(1, (image.height + 1) / 2);
  half.rgba.resize(static_cast<size_t>(half.width) * half.height * 4);
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          // At an odd edge the clamp counts the last pixel twice: width 5 gives 3 columns, and x =
          // 2 reads column 4 both times. Four samples are summed either way, so dividing by 4
          // holds.
          const uint8_t* p =
              image.PixelAt(std::min(2 * x + dx, image.width - 1), std::min(2 * y + dy, image.height - 1));
          for (int c = 0; c < 3; ++c) sum[c] += kLinear[p[c]];
          sum[3] += p[3];
        }
      }
      uint8_t* out = half.PixelAt(x, y);
      for (int c = 0; c < 3; ++c) {
        // Two black and two white pixels average to 0.5 in light, which is stored as 186, not 128.
        out[c] = static_cast<uint8_t>(std::lround(std::pow(sum[c] / 4.0f, 1.0f / 2.2f) * 255.0f));
      }
      out[3] = static_cast<uint8_t>(std::lround(sum[3] / 4.0f));
    }
  }
  return half;
}

bool IsOpaque(const Bitmap& image) {
  // Starts at the first alpha byte; an empty image counts as opaque.
  for (size_t i = 3; i < image.rgba.size(); i += 4) {
    if (image.rgba[i] != 255) return false;
  }
  return true;
}

// Each pass reaches one pixel further, diagonals included. Alpha is never written, so the picture
// looks the same unfiltered.
void BleedTransparentEdges(Bitmap& image, int passes) {
  const size_t count = static_cast<size_t>(image.width) * image.height;
  // `known` marks pixels whose colour means something: visible ones, then the ones bled in earlier passes.
  std::vector<uint8_t> known(count), next(count);
  for (size_t i = 0; i < count; ++i) known[i] = image.rgba[i * 4 + 3] != 0;
  for (int pass = 0; pass < passes; ++pass) {
    // Pixels filled in this pass are marked only in `next`. Marking them in `known` would let
    // colour run right and down across the picture in a single pass.
    next = known;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const size_t index = static_cast<size_t>(y) * image.width + x;
        if (known[index]) continue;
        int sum[3] = {0, 0, 0};
        int found = 0;
        for (int ny = std::max(0, y - 1); ny <= std::min(image.height - 1, y + 1); ++ny) {
          for (int nx = std::max(0, x - 1); nx <= std::min(image.width - 1, x + 1); ++nx) {
            const size_t n = static_cast<size_t>(ny) * image.width + nx;
            if (!known[n]) continue;
            for (int c = 0; c < 3; ++c) sum[c] += image.rgba[n * 4 + c];
            ++found;
          }
        }
        if (found == 0) continue;
        for (int c = 0; c < 3; ++c) image.rgba[index * 4 + c] = static_cast<uint8_t>(sum[c] / found);
        next[index] = 1;
      }
    }
    known.swap(next);
  }
}

}  // namespace ds
