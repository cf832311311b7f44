/*
 * Describes the UI components' fields to the reflection system and carries out what a click or a
 * slide sets off. Both tell the world's WidgetListener first, if there is one, and then run the
 * widget's bindings in order. A binding that fails is logged with the object's path and the rest
 * still run. RegisterUiClasses also covers the theme and navigator components, which are defined
 * elsewhere.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/binding.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_navigator.h"
#include "platform/ui/ui_theme.h"

namespace ds {

DS_DEFINE_COMPONENT(Canvas)
void Canvas::Describe(ClassBuilder<Canvas>& c) { c.Field("sortOrder", &Canvas::sortOrder); }

DS_DEFINE_COMPONENT(UIRect)
void UIRect::Describe(ClassBuilder<UIRect>& c) {
  c.Field("anchorMin", &UIRect::anchorMin)
      .Field("anchorMax", &UIRect::anchorMax)
      .Field("pivot", &UIRect::pivot)
      .Field("position", &UIRect::position)
      .Field("size", &UIRect::size);
}

DS_DEFINE_COMPONENT(Image)
void Image::Describe(ClassBuilder<Image>& c) {
  c.Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("cornerRadius", &Image::cornerRadius);
}

DS_DEFINE_COMPONENT(Text)
void Text::Describe(ClassBuilder<Text>& c) {
  // fitKey and fitSize are not described: they are only a memory of the last fitting, worked out
  // from the other fields and the rectangle.
  c.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("bold", &Text::bold)
      .Field("align", &Text::align)
      .Field("valign", &Text::valign)
      .Field("wrap", &Text::wrap)
      .Field("outline", &Text::outline);
}

DS_DEFINE_COMPONENT(Button)
void Button::Describe(ClassBuilder<Button>& c) {
  // The hovered, pressed and focused flags are left out, as input handling sets them while
  // running.
  c.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Field("normalColor", &Button::normalColor)
      .Field("highlightedColor", &Button::highlightedColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Method("Click", &Button::Click);
}

WidgetListener* WidgetListenerOf(const Component& widget) { return widget.world().Service<WidgetListener>(); }

void Button::Click() {
  // The listener hears of the click before any binding has changed the world. Neither
  // `interactable` nor `enabled` is checked here, so that is up to the caller.
  if (WidgetListener* listener = WidgetListenerOf(*this)) listener->Clicked(*this);
  // Copy: a binding may load a scene or change this button's bindings.
  const std::vector<std::string> bindings = onClick;
  for (const std::string& b : bindings) {
    std::string error;
    if (!RunBinding(world(), b, false, error, &gameObject())) LogError(gameObject().path() + ": " + error);
  }
}

DS_DEFINE_COMPONENT(Slider)
void Slider::Describe(ClassBuilder<Slider>& c) {
  c.Field("value", &Slider::value)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("interactable", &Slider::interactable)
      .Field("trackColor", &Slider::trackColor)
      .Field("fillColor", &Slider::fillColor)
      .Field("handleColor", &Slider::handleColor)
      .Field("onValueChanged", &Slider::onValueChanged);
}

void Slider::SetValueFromPlayer(float newValue) {
  // NaN would pass through the clamp and differ from every value, so it would be stored and
  // announced. Infinities are dropped too rather than taken as an end of the range.
  if (!std::isfinite(newValue)) return;
  // std::clamp needs its low bound first, and minValue may be the larger of the two on a reversed
  // slider.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  newValue = std::clamp(newValue, lo, hi);
  // Pushing against an end is silent: at 1 in a 0 to 1 range, a request for 1.05 clamps to 1 and
  // neither listener nor bindings run.
  if (newValue == value) return;
  // Stored before the calls below, so the listener and the bindings read the new value.
  value = newValue;
  if (WidgetListener* listener = WidgetListenerOf(*this)) listener->Slid(*this);
  for (const std::string& b : onValueChanged) {
    std::string error;
    if (!RunBinding(world(), b, false, error, &gameObject())) LogError(gameObject().path() + ": " + error);
  }
}

// An empty range gives 0 instead of dividing by zero. A reversed one works because both signs
// cancel: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
float Slider::normalizedValue() const {
  const float span = maxValue - minValue;
  return span == 0.0f ? 0.0f : std::clamp((value - minValue) / span, 0.0f, 1.0f);
}

DS_DEFINE_COMPONENT(PointerTarget)
void PointerTarget::Describe(ClassBuilder<PointerTarget>& c) {
  c.Field("held", &PointerTarget::held)
      .Field("pointer", &PointerTarget::pointer)
      .Field("offset", &PointerTarget::offset)
      .Field("extent", &PointerTarget::extent);
}

void RegisterUiClasses() {
  for (const ClassInfo* c :
       {&Canvas::StaticClass(), &UIRect::StaticClass(), &Image::StaticClass(), &Text::StaticClass(),
        &Button::StaticClass(), &Slider::StaticClass(), &PointerTarget::StaticClass(), &ThemeColor::StaticClass(),
        &UiNavigator::StaticClass(), &NoNavigation::StaticClass()})
    RegisterClass(*c);
}

}  // namespace ds
