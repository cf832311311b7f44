/*
 * Places UI objects on the canvas and turns pointer input into hover, press, drag and click.
 * Rectangles are computed afresh on each request by walking up to the Canvas, and hit testing
 * walks down from the canvas roots using those rectangles. The scripted presses and UiPointer
 * share this hit test, then climb from the object hit to the control that owns it. UiPointer keeps
 * component ids between events and looks them up each time, checking for null before use.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"

namespace ds {

CanvasSize CanvasForWindow(int windowWidth, int windowHeight) {
  const float s = CanvasScale(windowWidth, windowHeight);
  return {windowWidth * s, windowHeight * s};
}

float CanvasScale(int windowWidth, int windowHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return 1.0f;
  // The tighter axis sets the scale: a 1280×720 window gives 1.5 and a 1920×1080 canvas, while
  // 2560×1080 gives 1 and a canvas 2560 wide.
  return 1.0f / std::min(windowWidth / 1920.0f, windowHeight / 1080.0f);
}

namespace {

// Layout of `o` in canvas pixels, with the scales of the object and its ancestors applied about their pivots.
bool Layout(const GameObject& o, CanvasSize canvas, UiRect& out) {
  // The walk up ends at the nearest Canvas, which fills the whole canvas whatever its own rect or
  // scale.
  if (o.GetComponent<Canvas>()) {
    out = {0, 0, canvas.width, canvas.height};
    return true;
  }
  const GameObject* parent = o.parent();
  if (!parent) return false;
  UiRect p;
  if (!Layout(*parent, canvas, p)) return false;
  const UIRect* r = o.GetComponent<UIRect>();
  if (!r) {
    out = p;  // objects without a rect fill their parent
  } else {
    const float ax0 = p.x + r->anchorMin.x * p.w, ax1 = p.x + r->anchorMax.x * p.w;
    const float ay0 = p.y + r->anchorMin.y * p.h, ay1 = p.y + r->anchorMax.y * p.h;
    // `size` is added to the anchor span. In a parent 1000 wide at x 0, anchors 0 to 1, size -20
    // and pivot 0.5 give a width of 980 around 500, so x is 10; a scale of 0.5 makes that 490 and
    // 255.
    const float w = (ax1 - ax0) + r->size.x, h = (ay1 - ay0) + r->size.y;
    const float refX = ax0 + (ax1 - ax0) * r->pivot.x, refY = ay0 + (ay1 - ay0) * r->pivot.y;
    const float px = refX + r->position.x, py = refY + r->position.y;  // pivot point
    const Vec3 s = o.transform().localScale;
    out.w = w * s.x;
    out.h = h * s.y;
    out.x = px - r->pivot.x * out.w;
    out.y = py - r->pivot.y * out.h;
  }
  return true;
}

// A slider takes hits without an image of its own; a disabled image, or one with raycastTarget
// off, lets the pointer through.
bool IsRaycastTarget(const GameObject& o) {
  if (const Image* img = o.GetComponent<Image>(); img && img->enabled() && img->raycastTarget) return true;
  if (const Slider* s = o.GetComponent<Slider>(); s && s->enabled()) return true;
  return false;
}

// Draw order is pre-order; the last hit in draw order is on top.
void HitWalk(GameObject& o, CanvasSize canvas, Vec2 point, GameObject*& top) {
  // An inactive object hides its whole subtree from the pointer.
  if (!o.activeInHierarchy()) return;
  if (IsRaycastTarget(o)) {
    UiRect r;
    if (ComputeRect(o, canvas, r) && r.Contains(point)) top = &o;
  }
  // Children are visited even when the point misses their parent, so a child reaching outside its
  // parent can still be hit.
  for (int i = 0; i < o.childCount(); ++i) HitWalk(*o.GetChild(i), canvas, point, top);
}

// The nearest T on `o` itself or above it, so a hit on an image inside a button finds the button.
// A null `o` gives null, so the result of a hit test can be passed straight in.
template <class T>
T* FindUp(GameObject* o) {
  for (; o; o = o->parent())
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace

bool ComputeRect(const GameObject& object, CanvasSize canvas, UiRect& out) { return Layout(object, canvas, out); }

GameObject* HitTest(World& world, CanvasSize canvas, Vec2 point) {
  // Canvases stack by sort order, and within one order as they stand (scene roots, then keep-alive roots): the
  // topmost hit is the last in that order. Found in one pass with no list, as the pointer moves every frame.
  GameObject* top = nullptr;
  int topOrder = std::numeric_limits<int>::min();
  auto visit = [&](const std::vector<std::unique_ptr<GameObject>>& roots) {
    for (auto& r : roots) {
      const Canvas* c = r->GetComponent<Canvas>();
      // Only roots that carry a Canvas are searched. An equal order is let through, so of two
      // canvases at order 5 the later one wins if it is hit, and the earlier keeps its hit if not.
      if (!c || !r->activeInHierarchy() || c->sortOrder < topOrder) continue;
      GameObject* hit = nullptr;
      HitWalk(*r, canvas, point, hit);
      if (hit) {
        top = hit;
        topOrder = c->sortOrder;
      }
    }
  };
  visit(world.sceneRoots());
  visit(world.keepAliveRoots());
  return top;
}

bool PressButton(World& world, CanvasSize canvas, Button& button, std::string& error) {
  GameObject& o = button.gameObject();
  if (!o.activeInHierarchy()) {
    error = o.path() + " is hidden";
    return false;
  }
  if (!button.interactable || !button.enabled()) {
    error = o.path() + " is not interactable";
    return false;
  }
  UiRect r;
  if (!ComputeRect(o, canvas, r)) {
    error = o.path() + " is not on a canvas";
    return false;
  }
  GameObject* hit = HitTest(world, canvas, r.center());
  // A hit on a child of the button counts as the button; any other control on top at the centre
  // blocks the press.
  if (FindUp<Button>(hit) != &button) {
    error = o.path() + " is covered by " + (hit ? hit->path() : std::string("nothing (it has no raycast target)"));
    return false;
  }
  button.Click();
  return true;
}

// Unlike PressButton, this looks at neither position nor covering, so a slider under another
// widget can still be moved.
bool SlideSlider(World&, Slider& slider, float value, std::string& error) {
  GameObject& o = slider.gameObject();
  if (!o.activeInHierarchy()) {
    error = o.path() + " is hidden";
    return false;
  }
  if (!slider.interactable || !slider.enabled()) {
    error = o.path() + " is not interactable";
    return false;
  }
  slider.SetValueFromPlayer(value);
  return true;
}

// ---- Pointer --------------------------------------------------------------------------------------------------------

void UiPointer::SetHover(World&, GameObject* hit) {
  Button* b = FindUp<Button>(hit);
  // The cast relies on hoveredButton_ being given only Button ids; the other stored ids follow the
  // same rule for their types.
  Button* old = static_cast<Button*>(ComponentTable().Get(hoveredButton_));
  if (old && old != b) old->hovered = false;
  if (b) b->hovered = true;
  hoveredButton_ = b ? b->id() : SlotId{};
}

namespace {
void DragSlider(Slider& s, CanvasSize canvas, Vec2 point) {
  UiRect r;
  if (!ComputeRect(s.gameObject(), canvas, r) || r.w <= 0) return;
  // Clamped, so dragging past an end holds the end value. On a slider 200 wide at x 100 with
  // values 0 to 10, a pointer at 150 gives t 0.25 and the value 2.5.
  const float t = std::clamp((point.x - r.x) / r.w, 0.0f, 1.0f);
  s.SetValueFromPlayer(s.minValue + t * (s.maxValue - s.minValue));
}

void FollowPointer(PointerTarget& t, CanvasSize canvas, Vec2 point) {
  t.pointer = point;
  UiRect r;
  if (ComputeRect(t.gameObject(), canvas, r)) {
    // The offset is measured from the centre and not clamped, so it can exceed `extent`, the half
    // size, once the pointer leaves the target. Without a rect both keep their last values, and
    // the listener is still told.
    t.offset = point - r.center();
    t.extent = {r.w * 0.5f, r.h * 0.5f};
  }
  if (WidgetListener* listener = WidgetListenerOf(t)) listener->Dragged(t);
}

void LetGo(PointerTarget& t) {
  // Cleared first, so the listener sees the target as released.
  t.held = false;
  if (WidgetListener* listener = WidgetListenerOf(t)) listener->Dragged(t);
}

void SetPressed(Button& b, bool pressed) {
  b.pressed = pressed;
  if (WidgetListener* listener = WidgetListenerOf(b)) listener->Held(b);
}

}  // namespace

void UiPointer::Move(World& world, CanvasSize canvas, Vec2 point) {
  if (PointerTarget* t = static_cast<PointerTarget*>(ComponentTable().Get(heldTarget_))) {
    if (t->isActiveAndEnabled()) {
      FollowPointer(*t, canvas, point);
      return;
    }
    LetGo(*t);  // hidden while held: it lets go
    heldTarget_ = {};
  }
  if (Slider* s = static_cast<Slider*>(ComponentTable().Get(draggedSlider_))) {
    if (s->isActiveAndEnabled() && s->interactable) DragSlider(*s, canvas, point);
    // A drag keeps the pointer until Up, even while the slider is hidden or not interactable, so
    // nothing else is hovered meanwhile.
    return;
  }
  SetHover(world, HitTest(world, canvas, point));
}

void UiPointer::Down(World& world, CanvasSize canvas, Vec2 point) {
  GameObject* hit = HitTest(world, canvas, point);
  SetHover(world, hit);
  // The order sets who gets the press: an enabled PointerTarget at or above the hit wins over a
  // slider, and a slider over a button. Each branch returns, so one press holds one control.
  if (PointerTarget* t = FindUp<PointerTarget>(hit); t && t->enabled()) {
    heldTarget_ = t->id();
    t->held = true;
    FollowPointer(*t, canvas, point);
    return;
  }
  if (Slider* s = FindUp<Slider>(hit); s && s->interactable) {
    draggedSlider_ = s->id();
    DragSlider(*s, canvas, point);
    return;
  }
  if (Button* b = FindUp<Button>(hit); b && b->interactable) {
    SetPressed(*b, true);
    pressedButton_ = b->id();
  }
}

void UiPointer::Up(World& world, CanvasSize canvas, Vec2 point) {
  draggedSlider_ = {};
  if (PointerTarget* t = static_cast<PointerTarget*>(ComponentTable().Get(heldTarget_))) LetGo(*t);
  heldTarget_ = {};
  Button* pressed = static_cast<Button*>(ComponentTable().Get(pressedButton_));
  // Forgotten before SetPressed and Click run their handlers, so capturing() no longer counts this
  // press by then.
  pressedButton_ = {};
  if (!pressed) return;
  SetPressed(*pressed, false);
  GameObject* hit = HitTest(world, canvas, point);
  // The state is tested again at release, since the button may have been disabled or hidden during
  // the press; releasing elsewhere cancels the click.
  if (FindUp<Button>(hit) == pressed && pressed->interactable && pressed->isActiveAndEnabled()) pressed->Click();
}

bool UiPointer::capturing() const {
  // Of controls merely hovered, only buttons count; sliders and pointer targets count while held.
  return ComponentTable().Get(pressedButton_) || ComponentTable().Get(draggedSlider_) ||
         ComponentTable().Get(heldTarget_) || ComponentTable().Get(hoveredButton_);
}

}  // namespace ds
