#include "platform/gfx/ui_drawer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/vec4.hpp>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/text_fit.h"
#include "platform/ui/ui_theme.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

const glm::vec4 kFocusColour{1.0f, 0.84f, 0.2f, 1.0f};

bool Focused(const GameObject& o) {
  if (const Button* b = o.GetComponent<Button>(); b && b->focused) return true;
  const Slider* s = o.GetComponent<Slider>();
  return s && s->focused;
}

// The colour a button multiplies its image by, from its state.
glm::vec4 ButtonTint(const Button& b) {
  if (!b.enabled() || !b.interactable) return ToVec4(b.disabledColor);
  if (b.pressed) return ToVec4(b.pressedColor);
  if (b.hovered) return ToVec4(b.highlightedColor);
  return ToVec4(b.normalColor);
}

TextAlignX AlignX(const std::string& align) {
  if (align == "left") return TextAlignX::Left;
  if (align == "right") return TextAlignX::Right;
  return TextAlignX::Centre;
}

TextAlignY AlignY(const std::string& valign) {
  if (valign == "top") return TextAlignY::Top;
  if (valign == "bottom") return TextAlignY::Bottom;
  return TextAlignY::Middle;
}

// The object's own turn about z in radians (counter-clockwise on screen is positive); 0 when it has none.
float ZRotation(const Quat& q) {
  if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) return 0.0f;
  const float degrees = EulerDegreesFromQuat(q).z;
  return std::isfinite(degrees) ? glm::radians(degrees) : 0.0f;
}

}  // namespace

void UiDrawer::Draw(World& world, glm::ivec2 windowSize) {
  canvas_ = CanvasForWindow(windowSize.x, windowSize.y);
  toWindow_ = 1.0f / CanvasScale(windowSize.x, windowSize.y);
  const UiTheme* theme = UiTheme::Of(world);
  textScale_ = theme ? theme->textScale() : 1.0f;

  // Scene canvases before keep-alive ones at the same sortOrder, as the pointer's hit test orders them. (A plain
  // sort on order and place rather than a stable sort, which would take a buffer each frame.)
  canvases_.clear();
  for (const auto* roots : {&world.sceneRoots(), &world.keepAliveRoots()}) {
    for (const auto& root : *roots) {
      const Canvas* canvas = root->GetComponent<Canvas>();
      if (canvas != nullptr && canvas->enabled() && root->activeInHierarchy()) {
        canvases_.push_back({canvas->sortOrder, static_cast<int>(canvases_.size()), root.get()});
      }
    }
  }
  std::sort(canvases_.begin(), canvases_.end(), [](const CanvasInOrder& a, const CanvasInOrder& b) {
    return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.place < b.place;
  });
  for (const CanvasInOrder& c : canvases_) DrawObject(*c.root);
}

void UiDrawer::DrawObject(GameObject& object) {
  if (!object.activeInHierarchy()) return;
  UiRect r;
  if (!ComputeRect(object, canvas_, r)) return;
  const ScreenRect rect{r.x * toWindow_, r.y * toWindow_, r.w * toWindow_, r.h * toWindow_};

  const float turn = ZRotation(object.transform().localRotation);
  if (turn != 0.0f) {
    const UIRect* placement = object.GetComponent<UIRect>();
    const glm::vec2 pivot = placement ? placement->pivot : glm::vec2(0.5f);
    ui_.PushRotation({rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height}, turn);
  }

  if (const Image* image = object.GetComponent<Image>(); image && image->enabled()) {
    glm::vec4 colour = ToVec4(image->color);
    if (const Button* button = object.GetComponent<Button>()) colour *= ButtonTint(*button);
    if (image->sprite.name.empty()) {
      ui_.DrawRect(rect, colour, image->cornerRadius * toWindow_);
    } else if (const SpriteId sprite = Sprite(image->sprite.name); sprite != SpriteId::None) {
      ImageStyle style;
      style.tint = colour;
      style.nineSlice = true;  // only sprites with a border are sliced
      style.borderScale = toWindow_;
      style.preserveAspect = image->preserveAspect;
      ui_.DrawImage(rect, sprite, style);
    }
  }

  if (const Slider* slider = object.GetComponent<Slider>(); slider && slider->enabled()) {
    const float dim = slider->interactable ? 1.0f : 0.5f;
    const auto faded = [dim](const Color& c) { return glm::vec4(c.r, c.g, c.b, c.a * dim); };
    const float handle = rect.height;
    const float trackHeight = std::max(rect.height * 0.36f, 2.0f);
    // The handle sits where the pointer puts the value (the rectangle's full width), so it stays under the finger.
    const float handleX = rect.x + rect.width * slider->normalizedValue();
    const ScreenRect track{rect.x, rect.y + (rect.height - trackHeight) * 0.5f, rect.width, trackHeight};
    ui_.DrawRect(track, faded(slider->trackColor), trackHeight * 0.5f);
    ui_.DrawRect({track.x, track.y, handleX - track.x, trackHeight}, faded(slider->fillColor), trackHeight * 0.5f);
    ui_.DrawRect({handleX - handle * 0.5f, rect.y, handle, handle}, faded(slider->handleColor), handle * 0.5f);
  }

  if (const Text* text = object.GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
    TextStyle style;
    style.size = FittedFontSize(*text, r, textScale_) * toWindow_;
    style.bold = text->bold;
    style.color = ToVec4(text->color);
    style.alignX = AlignX(text->align);
    style.alignY = AlignY(text->valign);
    style.wrap = text->wrap;
    if (text->outline) {
      style.effect = TextEffect::Outline;
      style.effectColor = {0.0f, 0.0f, 0.0f, 0.8f * text->color.a};  // fades with the text
    }
    ui_.DrawText(rect, text->text, style);
  }

  for (int i = 0; i < object.childCount(); ++i) DrawObject(*object.GetChild(i));
  if (turn != 0.0f) ui_.PopRotation();
  if (Focused(object)) {
    // The controller's focus: a bright ring just outside the control, over its children.
    const float gap = 6.0f * toWindow_;
    const ScreenRect ring{rect.x - gap, rect.y - gap, rect.width + 2 * gap, rect.height + 2 * gap};
    ui_.DrawFrame(ring, kFocusColour, 18.0f * toWindow_, 6.0f * toWindow_);
  }
}

SpriteId UiDrawer::Sprite(Name name) {
  const uint32_t id = name.id();
  if (id >= sprites_.size()) sprites_.resize(id + 1, 0);  // grows only when content names a new sprite
  if (sprites_[id] == 0) sprites_[id] = static_cast<uint32_t>(ui_.FindSprite(name.str())) + 1;
  return static_cast<SpriteId>(sprites_[id] - 1);
}

}  // namespace ds
