#include "platform/gfx/screenshot.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

namespace ds {

Bitmap ReadFramebuffer(int width, int height) {
  Bitmap image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // GL rows start at the bottom; images start at the top.
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> row(rowBytes);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* top = image.rgba.data() + static_cast<size_t>(y) * rowBytes;
    uint8_t* bottom = image.rgba.data() + static_cast<size_t>(height - 1 - y) * rowBytes;
    std::memcpy(row.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row.data(), rowBytes);
  }
  // The window's alpha channel is whatever blending left there; a screenshot is what the player saw.
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string& error) {
  const Bitmap image = ReadFramebuffer(width, height);
  if (image.IsEmpty()) {
    error = file.string() + ": nothing to capture (the framebuffer is " + std::to_string(width) + " x " +
            std::to_string(height) + ")";
    return false;
  }
  return SavePng(file, image, error);
}

}  // namespace ds
