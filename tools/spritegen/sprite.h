#pragma once
// The sprite list: each entry names a PNG, its size, its 9-slice border and how to draw it.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "font.h"

namespace spritegen {

struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  std::array<int, 4> border{};  // 9-slice insets left, top, right, bottom in pixels; all 0 for plain sprites
  std::function<void(Canvas&)> draw;
};

using SpriteList = std::vector<Sprite>;

// Each art family adds its sprites; the fonts outlive the list.
void AddSigns(SpriteList& list, const Fonts& fonts);
void AddIcons(SpriteList& list, const Fonts& fonts);
void AddControls(SpriteList& list, const Fonts& fonts);
void AddPanels(SpriteList& list);
void AddRims(SpriteList& list);
void AddTextures(SpriteList& list);
void AddLogo(SpriteList& list, const Fonts& fonts);
// The garage's car pictures, from the car meshes and the looks in `contentDir` (materials/cars.json and
// templates/cars/); their textures are sprites already in `list`. False with `error` set when content is missing.
bool AddCarThumbnails(SpriteList& list, const std::filesystem::path& contentDir, std::string& error);

}  // namespace spritegen
