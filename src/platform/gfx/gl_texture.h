#pragma once
// Images as textures for 3D surfaces: sRGB decoded to linear by the sampler, repeating, mipmapped, anisotropic
// where the driver offers it.
#include "platform/gfx/gl_object.h"
#include "platform/gfx/bitmap.h"

namespace ds {

// Uploads `image` (which must not be empty). Leaves the texture bound to unit 0.
GlTexture CreateSurfaceTexture(const Bitmap& image);

}  // namespace ds
