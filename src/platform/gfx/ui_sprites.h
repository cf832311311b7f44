#pragma once
// The UI's sprites: the sprite list and its pictures, packed into one RGBA texture without mipmaps (UI pictures are
// drawn near their own size). Each picture is decoded, copied into its place on the GPU and let go, so the CPU never
// holds more than one of them.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/gfx/gl_object.h"
#include "platform/gfx/name_map.h"

namespace ds {

struct UiSprite {
  glm::vec2 uvMin{0.0f};  // the sprite's corners in the texture
  glm::vec2 uvMax{0.0f};
  glm::vec2 size{0.0f};           // pixels
  std::array<float, 4> border{};  // 9-slice insets in pixels: left, top, right, bottom
};

class UiSprites {
 public:
  // Reads `folder`/sprites.json, packs its pictures into a texture no wider or taller than `largestTexture` and
  // uploads them, DXT5-compressed when `compress` (a quarter of the memory, for drivers that keep textures in the
  // process's own memory). Every problem (bad entry, missing or unreadable picture, size different from the list, no
  // room left) becomes a line in `problems`; the rest still loads. Needs a current OpenGL context.
  void Load(const std::filesystem::path& folder, int largestTexture, bool compress, std::vector<std::string>& problems);

  size_t Count() const { return sprites_.size(); }
  // Index + 1 of the sprite called `name`; 0 when there is none.
  uint32_t Find(std::string_view name) const;
  // The sprite for an index from Find; null for 0 or an unknown index.
  const UiSprite* Get(uint32_t id) const;
  const GlTexture& Texture() const { return texture_; }
  glm::ivec2 TextureSize() const { return textureSize_; }

 private:
  std::vector<UiSprite> sprites_;
  NameMap<uint32_t> byName_;
  GlTexture texture_;  // 1×1 transparent when there are no sprites, so it can always be bound
  glm::ivec2 textureSize_{1, 1};
};

}  // namespace ds
