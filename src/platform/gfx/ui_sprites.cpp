#include "platform/gfx/ui_sprites.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "platform/render/sprite_manifest.h"

namespace ds {
namespace {

// Edge pixels repeated around each sprite, so filtering and the first mip levels never pick up a neighbour.
constexpr int kPadding = 4;
// The atlas is at most this wide; one sprite may not be wider or taller.
constexpr int kLargestSide = 4096 - 2 * kPadding;

}  // namespace

void UiSprites::Load(const std::filesystem::path& folder, ImFontAtlas& atlas, std::vector<std::string>& problems) {
  const std::filesystem::path listFile = folder / "sprites.json";
  SpriteManifest manifest = LoadSpriteManifest(listFile);
  problems.insert(problems.end(), manifest.errors.begin(), manifest.errors.end());

  for (SpriteDef& def : manifest.sprites) {
    Bitmap picture;
    std::string error;
    const std::string label = listFile.string() + ": sprite \"" + def.name + "\": ";
    if (!LoadPng(folder / def.file, picture, error)) {
      problems.push_back(label + error);
      continue;
    }
    if (picture.width > kLargestSide || picture.height > kLargestSide) {
      problems.push_back(label + "the picture is larger than " + std::to_string(kLargestSide) + " pixels a side");
      continue;
    }
    if (picture.width != def.width || picture.height != def.height) {
      // The picture is the truth; the list only helps layout before loading.
      problems.push_back(label + "the picture is " + std::to_string(picture.width) + " x " +
                         std::to_string(picture.height) + ", the list says " + std::to_string(def.width) + " x " +
                         std::to_string(def.height));
      def.border[0] = std::min(def.border[0], picture.width / 2);
      def.border[2] = std::min(def.border[2], picture.width / 2);
      def.border[1] = std::min(def.border[1], picture.height / 2);
      def.border[3] = std::min(def.border[3], picture.height / 2);
    }
    BleedTransparentEdges(picture);
    UiSprite sprite;
    sprite.size = glm::vec2(static_cast<float>(picture.width), static_cast<float>(picture.height));
    for (size_t side = 0; side < 4; ++side) sprite.border[side] = static_cast<float>(def.border[side]);
    sprites_.push_back(sprite);
    pictures_.push_back(std::move(picture));
    byName_.emplace(def.name, static_cast<uint32_t>(sprites_.size()));
  }
  Reserve(atlas);
}

void UiSprites::Reserve(ImFontAtlas& atlas) {
  atlasRects_.clear();
  for (const Bitmap& picture : pictures_) {
    atlasRects_.push_back(atlas.AddCustomRectRegular(picture.width + 2 * kPadding, picture.height + 2 * kPadding));
  }
  // As wide as any sprite may be; many sprites then make the atlas taller, never too narrow to pack.
  atlas.TexDesiredWidth = pictures_.empty() ? 0 : 4096;
}

void UiSprites::Place(ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  for (size_t i = 0; i < pictures_.size(); ++i) {
    const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(atlasRects_[i]);
    const Bitmap& picture = pictures_[i];
    if (!rect->IsPacked()) continue;
    for (int row = 0; row < rect->Height; ++row) {
      const int sourceRow = std::clamp(row - kPadding, 0, picture.height - 1);
      unsigned char* target = pixels + (static_cast<size_t>(rect->Y + row) * width + rect->X) * 4;
      for (int column = 0; column < rect->Width; ++column) {
        const int sourceColumn = std::clamp(column - kPadding, 0, picture.width - 1);
        std::memcpy(target + column * 4, picture.PixelAt(sourceColumn, sourceRow), 4);
      }
    }
    const glm::vec2 uvScale(atlas.TexUvScale.x, atlas.TexUvScale.y);
    sprites_[i].uvMin = glm::vec2(rect->X + kPadding, rect->Y + kPadding) * uvScale;
    sprites_[i].uvMax = sprites_[i].uvMin + sprites_[i].size * uvScale;
  }
  pictures_.clear();
  pictures_.shrink_to_fit();
}

uint32_t UiSprites::Find(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? 0 : found->second;
}

const UiSprite* UiSprites::Get(uint32_t id) const {
  return id == 0 || id > sprites_.size() ? nullptr : &sprites_[id - 1];
}

}  // namespace ds
