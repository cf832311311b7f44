#include "platform/gfx/gl_texture.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/dxt.h"

namespace ds {

namespace {

int LevelCount(const Bitmap& image) {
  int levels = 1;
  for (int side = std::max(image.width, image.height); side > 1; side /= 2) ++levels;
  return levels;
}

bool HasTextureStorage() {
  return !epoxy_is_desktop_gl() || epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
}

// Every mipmap level down to 1 × 1, halved here rather than by glGenerateMipmap: on a software renderer the driver's
// mipmap pass compiles shaders of its own on first use (17 MB resident in a bare program, some 4 MB of the game's
// peak), and HalveBitmap averages as light just as it does. Immutable storage where the driver has it: given its levels
// one by one, a mutable 128² texture took Mesa 156 KB, against 93 KB.
void UploadLevels(const Bitmap& image, bool compress) {
  const GLenum format = compress ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT : GL_SRGB8_ALPHA8;
  const bool storage = HasTextureStorage();
  if (storage) glTexStorage2D(GL_TEXTURE_2D, LevelCount(image), format, image.width, image.height);
  Bitmap smaller;
  const Bitmap* level = &image;
  for (GLint index = 0;; ++index) {
    const GLsizei width = level->width, height = level->height;
    if (compress) {
      const std::vector<uint8_t> blocks = CompressDxt5(*level);
      const auto bytes = static_cast<GLsizei>(blocks.size());
      if (storage) {
        glCompressedTexSubImage2D(GL_TEXTURE_2D, index, 0, 0, width, height, format, bytes, blocks.data());
      } else {
        glCompressedTexImage2D(GL_TEXTURE_2D, index, format, width, height, 0, bytes, blocks.data());
      }
    } else if (storage) {
      glTexSubImage2D(GL_TEXTURE_2D, index, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, level->rgba.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, index, format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level->rgba.data());
    }
    if (width == 1 && height == 1) break;
    smaller = HalveBitmap(*level);
    level = &smaller;
  }
}

}  // namespace

GlTexture CreateSurfaceTexture(const Bitmap& image, int anisotropy, bool compress) {
  GlTexture texture = GlTexture::Create();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture.Id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  UploadLevels(image, compress);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  SetSurfaceAnisotropy(texture, anisotropy);
  return texture;
}

bool CanCompressSurfaceTextures() {
  // A core profile offers the sRGB DXT formats through texture_sRGB; ES through s3tc_srgb.
  return epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc") &&
         (epoxy_has_gl_extension("GL_EXT_texture_sRGB") ||
          epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc_srgb"));
}

void SetSurfaceAnisotropy(const GlTexture& texture, int anisotropy) {
  if (!epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture.Id());
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                  static_cast<GLfloat>(std::clamp(anisotropy, 1, MaxDriverAnisotropy())));
}

GlTexture CreatePlainWhiteTexture() {
  GlTexture texture = GlTexture::Create();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture.Id());
  const unsigned char white[4] = {255, 255, 255, 255};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return texture;
}

int MaxDriverAnisotropy() {
  if (!epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) return 1;
  GLfloat most = 1.0f;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
  return std::max(1, static_cast<int>(most));
}

}  // namespace ds
