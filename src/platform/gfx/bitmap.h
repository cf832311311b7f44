#pragma once
// RGBA8 bitmaps in memory (sprite pictures, textures, screenshots): PNG load and save, and the edge fix that keeps
// filtered sprites free of dark fringes. Not the UI's Image widget, which only names a sprite.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ds {

// Rows top to bottom, 4 bytes per pixel (R, G, B, A), no padding.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool IsEmpty() const { return width <= 0 || height <= 0; }
  // The pixel at (x, y); no bounds check.
  const uint8_t* PixelAt(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
  uint8_t* PixelAt(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// Reads a PNG (any bit depth stb_image accepts) as RGBA8. On failure returns false and says why in `error`.
bool LoadPng(const std::filesystem::path& file, Bitmap& image, std::string& error);

// Writes `image` as a PNG. On failure returns false and says why in `error`.
bool SavePng(const std::filesystem::path& file, const Bitmap& image, std::string& error);

// `image` at half its width and height (odd sizes round up), each pixel the average of the 2 × 2 it stands for,
// averaged as light (linear), not as sRGB numbers, so it keeps its brightness the way a mipmap level does.
Bitmap HalveBitmap(const Bitmap& image);

// True when every pixel is fully opaque.
bool IsOpaque(const Bitmap& image);

// Gives fully transparent pixels the colour of an opaque neighbour, so bilinear filtering and mipmaps blend towards
// the sprite's own colour instead of towards black.
void BleedTransparentEdges(Bitmap& image, int passes = 2);

}  // namespace ds
