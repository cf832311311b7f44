#pragma once
// The UI's sprites: the sprite list and its pictures, packed into the same Dear ImGui atlas as the fonts, so a
// whole UI frame of text and images draws from one texture with hardly a draw call per clip rectangle.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/name_map.h"

struct ImFontAtlas;

namespace ds {

struct UiSprite {
  glm::vec2 uvMin{0.0f};           // the sprite's corners in the atlas
  glm::vec2 uvMax{0.0f};
  glm::vec2 size{0.0f};            // pixels
  std::array<float, 4> border{};   // 9-slice insets in pixels: left, top, right, bottom
};

class UiSprites {
 public:
  // Reads `folder`/sprites.json and its pictures and reserves a place for each in `atlas`, which is built after.
  // Every problem (bad entry, missing or unreadable picture, size different from the list, too large for the atlas)
  // becomes a line in `problems`; the rest still loads.
  void Load(const std::filesystem::path& folder, ImFontAtlas& atlas, std::vector<std::string>& problems);
  // Reserves the places again, for an atlas that was cleared after Load.
  void Reserve(ImFontAtlas& atlas);
  // Copies the pictures into the built atlas's RGBA pixels, notes where each landed and lets the pictures go.
  void Place(ImFontAtlas& atlas);

  size_t Count() const { return sprites_.size(); }
  // Index + 1 of the sprite called `name`; 0 when there is none.
  uint32_t Find(std::string_view name) const;
  // The sprite for an index from Find; null for 0 or an unknown index.
  const UiSprite* Get(uint32_t id) const;

 private:
  std::vector<Bitmap> pictures_;    // until Place
  std::vector<int> atlasRects_;    // ImGui custom-rect index of each picture
  std::vector<UiSprite> sprites_;
  NameMap<uint32_t> byName_;
};

}  // namespace ds
