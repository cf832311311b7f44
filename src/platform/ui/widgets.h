#pragma once
// The retained UI model: rectangles laid out on a 1920×1080 reference canvas, images, text labels, buttons and
// sliders. Shared by the headless host and the desktop host; the desktop renderer only draws it.
// Canvas coordinates: origin top-left, x right, y down, in reference pixels.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace ds {

// Root of a UI tree. Canvases draw in ascending `sortOrder`; later siblings draw over earlier ones.
class Canvas : public Component {
  DS_COMPONENT(Canvas)
 public:
  int sortOrder = 0;
};

// Placement of a UI object inside its parent's rectangle (anchors 0..1, 0,0 = top-left).
class UIRect : public Component {
  DS_COMPONENT(UIRect)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0.0f};        // offset of the pivot from the anchor reference point
  Vec2 size{100.0f, 100.0f};  // added to the anchor span (for stretched anchors: a margin)
};

class Image : public Component {
  DS_COMPONENT(Image)
 public:
  SpriteRef sprite;  // empty: a plain rectangle in `color`
  Color color;
  bool raycastTarget = true;  // blocks and receives pointer presses
  bool preserveAspect = false;
  float cornerRadius = 0.0f;  // for plain rectangles
};

class Text : public Component {
  DS_COMPONENT(Text)
 public:
  std::string text;
  float fontSize = 36.0f;
  Color color;
  bool bold = false;
  std::string align = "center";   // left, center, right
  std::string valign = "middle";  // top, middle, bottom
  bool wrap = true;
  bool outline = false;  // a dark outline for text drawn over the 3D world

  // The size FittedFontSize last worked out, and what it was worked out for (see text_fit.h).
  mutable size_t fitKey = 0;
  mutable float fitSize = 0.0f;
};

// A pressable control. Presses go to `onClick` bindings ("Class.Operation arg ...", run on the class's live
// instance). The Image on the same object is tinted by state.
class Button : public Component {
  DS_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<std::string> onClick;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.92f, 0.92f, 0.92f, 1};
  Color pressedColor{0.75f, 0.75f, 0.75f, 1};
  Color disabledColor{0.55f, 0.55f, 0.55f, 0.7f};

  // Runs the bindings as a press by the player would (no checks of visibility: see PressButton).
  void Click();
  // Visual state, kept by the pointer handling (and the focus by the UiNavigator).
  bool hovered = false;
  bool pressed = false;
  bool focused = false;
};

// A horizontal value control drawn as track, fill and handle.
class Slider : public Component {
  DS_COMPONENT(Slider)
 public:
  float value = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool interactable = true;
  Color trackColor{0.15f, 0.15f, 0.18f, 0.9f};
  Color fillColor{0.2f, 0.7f, 1.0f, 1.0f};
  Color handleColor{1, 1, 1, 1};
  std::vector<std::string> onValueChanged;

  bool focused = false;  // the UiNavigator's focus is on it

  // Sets the value as the player would, clamped to the range; runs onValueChanged when it changes.
  void SetValueFromPlayer(float newValue);
  float normalizedValue() const;
};

// A widget dragged by a held pointer (an on-screen steering wheel, a joystick): the pointer handling keeps these
// while the pointer that went down on it is held, and the widget's owner reads them every frame.
class PointerTarget : public Component {
  DS_COMPONENT(PointerTarget)
 public:
  bool held = false;
  Vec2 pointer{0.0f};  // canvas position of the holding pointer
  Vec2 offset{0.0f};   // the pointer from the centre of the widget's drawn rectangle, canvas pixels (y down)
  Vec2 extent{0.0f};   // half the drawn rectangle's size
};

// Hears each change a player makes to a widget as it is made: a click, a button held or let go, a dragged widget
// moved, a slider moved (the replay recorder listens). Installed as the world's service; none by default.
class WidgetListener {
 public:
  virtual void Clicked(const Button& button) = 0;
  virtual void Held(const Button& button) = 0;            // `pressed` changed
  virtual void Dragged(const PointerTarget& target) = 0;  // `held`, `pointer`, `offset` or `extent` changed
  virtual void Slid(const Slider& slider) = 0;            // `value` changed

 protected:
  ~WidgetListener() = default;
};
// The world's widget listener, or nullptr.
WidgetListener* WidgetListenerOf(const Component& widget);

// Registers the UI classes with the reflection registry.
void RegisterUiClasses();

}  // namespace ds
