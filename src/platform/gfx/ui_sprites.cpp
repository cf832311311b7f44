/*
 * Packs the pictures named in sprites.json into one texture and remembers where each one went.
 * Load makes two passes: the first reads only the image sizes and plans the places, the second
 * decodes, pads and uploads one picture at a time. The lists of definitions, sizes and places
 * share one index, so a picture rejected in the first pass enters none of them. One that fails in
 * the second leaves its place unused and gets no id. Ids are positions in sprites_ plus one, which
 * keeps 0 free for "no sprite".
 */
#include "platform/gfx/ui_sprites.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dxt.h"
#include "platform/render/sprite_manifest.h"
#include "platform/render/sprite_packer.h"

namespace ds {
namespace {

// Edge pixels repeated around each sprite, so bilinear filtering at its border never picks up a neighbour.
constexpr int kPadding = 2;
// The width aimed for; Load lowers it to the driver's limit.
constexpr int kAtlasWidth = 4096;
constexpr int kBlock = kDxtBlock;  // places and padded sizes are whole compressed blocks

// With blocks of 4, 33 becomes 36 and 36 stays.
int RoundUpToBlock(int value) { return (value + kBlock - 1) / kBlock * kBlock; }

// A picture 30 wide needs 34 with its padding and takes 36 in blocks of 4.
glm::ivec2 PaddedSize(glm::ivec2 size) {
  return {RoundUpToBlock(size.x + 2 * kPadding), RoundUpToBlock(size.y + 2 * kPadding)};
}

// `picture` with its edge pixels repeated all round, kPadding or a little more to fill whole blocks.
Bitmap Padded(const Bitmap& picture) {
  // The picture must be at least 1 x 1, or the clamps below would have an upper bound under their
  // lower one.
  Bitmap out;
  const glm::ivec2 size = PaddedSize({picture.width, picture.height});
  out.width = size.x;
  out.height = size.y;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    // Clamping the source position repeats the edges: for a picture 30 high, rows 0 and 1 copy
    // source row 0, and rows 32 and up copy row 29.
    const int sourceY = std::clamp(y - kPadding, 0, picture.height - 1);
    for (int x = 0; x < out.width; ++x) {
      const int sourceX = std::clamp(x - kPadding, 0, picture.width - 1);
      std::memcpy(out.PixelAt(x, y), picture.PixelAt(sourceX, sourceY), 4);
    }
  }
  return out;
}

}  // namespace

// To be called once per object: it replaces the texture but only adds to sprites_ and byName_, so
// entries of an earlier call would point into the wrong texture.
void UiSprites::Load(const std::filesystem::path& folder, int largestTexture, bool compress,
                     std::vector<std::string>& problems) {
  const std::filesystem::path listFile = folder / "sprites.json";
  SpriteManifest manifest = LoadSpriteManifest(listFile);
  problems.insert(problems.end(), manifest.errors.begin(), manifest.errors.end());

  // First the sizes alone (no decoding), to pack; then each picture decoded into its place.
  std::vector<SpriteDef> defs;
  std::vector<glm::ivec2> sizes;
  for (SpriteDef& def : manifest.sprites) {
    const std::string label = listFile.string() + ": sprite \"" + def.name + "\": ";
    const std::filesystem::path file = folder / def.file;
    int width = 0, height = 0, channels = 0;
    // Reads just the header, which is enough for packing.
    if (!stbi_info(file.c_str(), &width, &height, &channels)) {
      const char* reason = stbi_failure_reason();
      problems.push_back(label + file.string() + ": cannot read image (" + (reason ? reason : "unknown reason") + ")");
      continue;
    }
    if (width != def.width || height != def.height) {
      // The picture is the truth; the list only helps layout before loading.
      problems.push_back(label + "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                         ", the list says " + std::to_string(def.width) + " x " + std::to_string(def.height));
      // Half the real size is the limit, so opposite borders cannot overlap: a border of 16 on a
      // picture really 20 wide becomes 10.
      def.border[0] = std::min(def.border[0], width / 2);
      def.border[2] = std::min(def.border[2], width / 2);
      def.border[1] = std::min(def.border[1], height / 2);
      def.border[3] = std::min(def.border[3], height / 2);
    }
    // Both lists grow together, and only for readable pictures, to keep their indices equal.
    defs.push_back(std::move(def));
    sizes.emplace_back(width, height);
  }
  const int width = std::min(kAtlasWidth, largestTexture);
  std::vector<glm::ivec2> paddedSizes;
  for (const glm::ivec2 size : sizes) paddedSizes.push_back(PaddedSize(size));
  std::vector<PackedPlace> places;
  // At least 1, because a texture of height 0 would have no storage.
  const int height = std::max(PackPictures(paddedSizes, width, largestTexture, places), 1);

  textureSize_ = {defs.empty() ? 1 : width, defs.empty() ? 1 : height};
  texture_ = GlTexture::Create();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_.Id());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const uint8_t transparent[4] = {0, 0, 0, 0};
  // The 1 x 1 stand-by texture is no whole block, so it goes up uncompressed.
  compress = compress && !defs.empty();
  if (compress) {
    // DXT5 takes 16 bytes for each block of 4 x 4 pixels: 4096 x 1024 needs 1024 * 256 * 16 bytes,
    // 4 MiB instead of 16. The height is rounded up to whole blocks.
    const GLsizei bytes = textureSize_.x / kBlock * ((textureSize_.y + kBlock - 1) / kBlock) * 16;
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, textureSize_.x, textureSize_.y, 0, bytes,
                           nullptr);
  } else {
    // Without data this only reserves storage. What lies between the sprites stays undefined, and
    // their padding keeps filtering away from it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureSize_.x, textureSize_.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 defs.empty() ? transparent : nullptr);
  }

  const glm::vec2 texel = 1.0f / glm::vec2(textureSize_);
  for (size_t i = 0; i < defs.size(); ++i) {
    const std::string label = listFile.string() + ": sprite \"" + defs[i].name + "\": ";
    if (!places[i].placed) {
      problems.push_back(label + "no room left in a " + std::to_string(width) + " x " + std::to_string(largestTexture) +
                         " texture");
      continue;
    }
    Bitmap picture;
    std::string error;
    if (!LoadPng(folder / defs[i].file, picture, error)) {
      problems.push_back(label + error);
      continue;
    }
    // Before padding, so that the repeated edge pixels carry its result as well.
    BleedTransparentEdges(picture);
    const Bitmap padded = Padded(picture);
    if (compress) {
      const std::vector<uint8_t> blocks = CompressDxt5(padded);
      // Compressed uploads work in whole blocks, which is why PaddedSize rounds up.
      glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, places[i].x, places[i].y, padded.width, padded.height,
                                GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, static_cast<GLsizei>(blocks.size()), blocks.data());
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, 0, places[i].x, places[i].y, padded.width, padded.height, GL_RGBA,
                      GL_UNSIGNED_BYTE, padded.rgba.data());
    }
    UiSprite sprite;
    sprite.size = glm::vec2(static_cast<float>(picture.width), static_cast<float>(picture.height));
    for (size_t side = 0; side < 4; ++side) sprite.border[side] = static_cast<float>(defs[i].border[side]);
    // Skips the padding: a place at (100, 200) puts the sprite's own corner at (102, 202).
    sprite.uvMin = glm::vec2(places[i].x + kPadding, places[i].y + kPadding) * texel;
    sprite.uvMax = sprite.uvMin + sprite.size * texel;
    sprites_.push_back(sprite);
    // Taken after the push, so the size is already index + 1 and the first sprite gets id 1.
    byName_.emplace(defs[i].name, static_cast<uint32_t>(sprites_.size()));
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

uint32_t UiSprites::Find(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? 0 : found->second;
}

// The pointer leads into sprites_, so it holds only as long as Load adds nothing more.
const UiSprite* UiSprites::Get(uint32_t id) const {
  return id == 0 || id > sprites_.size() ? nullptr : &sprites_[id - 1];
}

}  // namespace ds
