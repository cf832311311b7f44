#pragma once
// Layout and hit testing of the UI model: where each UI object is on the canvas, and which control a pointer hits.
#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace ds {

class World;
class GameObject;
class Button;
class Slider;

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// The canvas in reference pixels: 1920×1080 stretched to the window's aspect (the shorter side is kept at reference
// size, so anchored UI reaches the window edges).
struct CanvasSize {
  float width = 1920.0f;
  float height = 1080.0f;
};
CanvasSize CanvasForWindow(int windowWidth, int windowHeight);
// Canvas pixels per window pixel (for mapping pointer positions).
float CanvasScale(int windowWidth, int windowHeight);

// The drawn rectangle of a UI object (object scale applied about the pivot, as drawn). False when the object is not
// under a Canvas.
bool ComputeRect(const GameObject& object, CanvasSize canvas, UiRect& out);

// The topmost raycast target under `point` among active UI objects; nullptr when none.
GameObject* HitTest(World& world, CanvasSize canvas, Vec2 point);

// Presses `button` as a player would: fails (with a reason) when it is hidden, not interactable, or covered by
// another widget at its centre.
bool PressButton(World& world, CanvasSize canvas, Button& button, std::string& error);
// Moves `slider` as a player would: fails when hidden or not interactable.
bool SlideSlider(World& world, Slider& slider, float value, std::string& error);

// Pointer handling for the hosts: hover, press on down, click on release over the same button, slider drag, and
// the held pointer on a PointerTarget (it follows the pointer anywhere until release).
class UiPointer {
 public:
  void Move(World& world, CanvasSize canvas, Vec2 point);
  void Down(World& world, CanvasSize canvas, Vec2 point);
  void Up(World& world, CanvasSize canvas, Vec2 point);
  // True while the pointer is over or holding a UI control (the game then ignores it for driving).
  bool capturing() const;

 private:
  void SetHover(World& world, GameObject* hit);
  SlotId pressedButton_;
  SlotId hoveredButton_;
  SlotId draggedSlider_;
  SlotId heldTarget_;
};

}  // namespace ds
