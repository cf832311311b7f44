#pragma once
// Draws the UI model (src/platform/ui) with the UiRenderer: every active Canvas in sortOrder, each one's objects in
// tree order (later siblings on top). Images (sprite, 9-slice, aspect, tint, or a rounded rectangle), text labels
// (at the player's text scale where they fit, see text_fit.h), buttons tinting their image by state, sliders as
// track, fill and handle; objects turned about z carry their children round. Layout is the model's own
// (ComputeRect), so what is drawn is what the pointer hits.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/name.h"
#include "platform/gfx/ui_renderer.h"
#include "platform/ui/layout.h"

namespace ds {

class World;
class GameObject;

class UiDrawer {
 public:
  explicit UiDrawer(UiRenderer& ui) : ui_(ui) {}

  // The draw commands of the world's UI for a window of `windowSize` (window coordinates), between the UiRenderer's
  // BeginFrame and Render (the host may draw more of its own around them).
  void Draw(World& world, glm::ivec2 windowSize);

 private:
  void DrawObject(GameObject& object);
  SpriteId Sprite(Name name);

  UiRenderer& ui_;
  CanvasSize canvas_;
  float toWindow_ = 1.0f;          // window coordinates per canvas pixel
  float textScale_ = 1.0f;         // the player's text size (UiTheme)
  std::vector<uint32_t> sprites_;  // by Name::id(): SpriteId + 1; 0 not looked up yet
  struct CanvasInOrder {
    int sortOrder;
    int place;  // among the roots: scene first, then keep-alive
    GameObject* root;
  };
  std::vector<CanvasInOrder> canvases_;  // reused every frame
};

}  // namespace ds
