#pragma once
// Screenshots: the frame just drawn, read back before the swap and written as PNG.
#include <filesystem>
#include <string>

#include "platform/gfx/bitmap.h"

namespace ds {

// The current framebuffer's colour, `width` × `height` pixels from the bottom-left, as an opaque image whose first
// row is the top of the screen. Call after drawing and before SwapBuffers.
Bitmap ReadFramebuffer(int width, int height);

// ReadFramebuffer, then SavePng. On failure returns false and says why in `error`.
bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string& error);

}  // namespace ds
