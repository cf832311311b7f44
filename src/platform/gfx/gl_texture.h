#pragma once
// Images as textures for 3D surfaces: sRGB decoded to linear by the sampler, repeating, mipmapped, anisotropic to
// the level asked for.
#include "platform/gfx/bitmap.h"
#include "platform/gfx/gl_object.h"

namespace ds {

// Uploads `image` (which must not be empty) filtered with `anisotropy` taps at most (1: trilinear only),
// DXT5-compressed when `compress` (only where CanCompressSurfaceTextures). Leaves the texture bound to unit 0.
GlTexture CreateSurfaceTexture(const Bitmap& image, int anisotropy, bool compress = false);

// The driver takes sRGB DXT5 textures.
bool CanCompressSurfaceTextures();

// Changes the anisotropic filtering of a texture made by CreateSurfaceTexture. Leaves it bound to unit 0.
void SetSurfaceAnisotropy(const GlTexture& texture, int anisotropy);

// The 1×1 white texture that untextured materials stand for: never filtered, as one texel needs no filtering.
GlTexture CreatePlainWhiteTexture();

// The most anisotropic taps the driver offers; 1 when it has no anisotropic filtering.
int MaxDriverAnisotropy();

}  // namespace ds
