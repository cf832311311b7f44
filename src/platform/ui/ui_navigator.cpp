/*
 * Moves a menu focus between buttons and sliders from UI actions, and presses or slides the
 * control it is on. Each frame Update asks whether a usable control exists and tells Input, then
 * clears or hides a focus that no longer holds. Only a move, submit or back makes it collect the
 * full candidate list, from which Neighbour, DefaultFocus and Tagged choose. Update and OnDisable
 * change focus through SetFocus, which keeps focus_, shown_ and the widgets' focused flags in
 * step.
 */
#include "platform/ui/ui_navigator.h"

#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

// Focus works on the reference canvas, as the other presses that come from keys do.
const CanvasSize kCanvas{};

Button* PressableButton(GameObject& o) {
  Button* b = o.GetComponent<Button>();
  return b && b->enabled() && b->interactable ? b : nullptr;
}

Slider* MovableSlider(GameObject& o) {
  Slider* s = o.GetComponent<Slider>();
  return s && s->enabled() && s->interactable ? s : nullptr;
}

bool Excluded(const GameObject& o) {
  // The climb starts at the object itself, and a NoNavigation counts whether or not it is enabled.
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->GetComponent<NoNavigation>()) return true;
  return false;
}

// A control a player could press or move now: shown, interactable, not passed over, and on top at its centre.
bool IsCandidate(World& world, GameObject& o) {
  if (!o.activeInHierarchy() || (!PressableButton(o) && !MovableSlider(o)) || Excluded(o)) return false;
  UiRect r;
  if (!ComputeRect(o, kCanvas, r)) return false;
  // The topmost hit may be a child such as a button's label, so its ancestors are searched for the
  // object. A plain panel covering the control leads up to the root without meeting it, which
  // gives false.
  for (GameObject* hit = HitTest(world, kCanvas, r.center()); hit; hit = hit->parent()) {
    if (hit == &o) return true;
    if (hit->GetComponent<Button>() || hit->GetComponent<Slider>()) return false;  // another control is on top
  }
  return false;
}

// Visits buttons first, then sliders, and stops as soon as `each` returns true; the result says
// whether it stopped early.
template <class F>
bool ForEachControl(World& world, F each) {
  for (const ClassInfo* cls : {&Button::StaticClass(), &Slider::StaticClass()})
    for (Component* c : world.ComponentsOfType(*cls))
      if (each(c->gameObject())) return true;
  return false;
}

// Does not ask whether the widget is enabled or interactable, so a control that was switched off
// while focused still loses its flag.
void MarkFocused(GameObject* o, bool focused) {
  if (!o) return;
  if (Button* b = o->GetComponent<Button>()) b->focused = focused;
  if (Slider* s = o->GetComponent<Slider>()) s->focused = focused;
}

}  // namespace

DS_DEFINE_COMPONENT(NoNavigation)
void NoNavigation::Describe(ClassBuilder<NoNavigation>&) {}

DS_DEFINE_COMPONENT(UiNavigator)
void UiNavigator::Describe(ClassBuilder<UiNavigator>& c) {
  c.Field("mainActionTag", &UiNavigator::mainActionTag)
      .Field("backTag", &UiNavigator::backTag)
      .Field("escapeGoesBack", &UiNavigator::escapeGoesBack)
      .Field("sliderStep", &UiNavigator::sliderStep)
      .Field("focused", [](UiNavigator& n) -> ObjectRef& { return n.focus_; });
}

void UiNavigator::Candidates(World& world, std::vector<GameObject*>& out) {
  out.clear();
  ForEachControl(world, [&](GameObject& o) {
    if (IsCandidate(world, o)) out.push_back(&o);
    return false;
  });
}

GameObject* UiNavigator::Neighbour(const std::vector<GameObject*>& candidates, const GameObject& from,
                                   UiAction direction) {
  UiRect a;
  if (!ComputeRect(from, kCanvas, a)) return nullptr;
  const bool horizontal = direction == UiAction::Left || direction == UiAction::Right;
  // Canvas y grows downward, so right and down are positive and `ahead` comes out positive for
  // controls lying in the direction asked for.
  const float sign = direction == UiAction::Right || direction == UiAction::Down ? 1.0f : -1.0f;
  // In line (the two overlap across the direction) beats nearer but off to the side; then the nearest ahead, with
  // sideways distance counting double.
  GameObject* best = nullptr;
  bool bestInLine = false;
  float bestScore = std::numeric_limits<float>::infinity();
  for (GameObject* o : candidates) {
    UiRect b;
    if (o == &from || !ComputeRect(*o, kCanvas, b)) continue;
    const Vec2 d = b.center() - a.center();
    const float ahead = sign * (horizontal ? d.x : d.y);
    const float aside = std::fabs(horizontal ? d.y : d.x);
    // Controls level with the start or behind it are no answer; the one-pixel margin keeps tiny
    // layout differences within a row from counting as up or down.
    if (ahead <= 1.0f) continue;
    const float reach = horizontal ? (a.h + b.h) * 0.5f : (a.w + b.w) * 0.5f;
    const bool inLine = aside < reach;
    const float score = ahead + 2.0f * aside;
    // Going right from a 200x80 button at (300,500), an equal one at (700,500) is in line and
    // scores 400. One at (400,600) scores 100 + 2 * 100 = 300, but its 100 aside exceeds the reach
    // of 80, so the first wins. On equal scores the earlier candidate stays.
    if ((inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
      best = o;
      bestInLine = inLine;
      bestScore = score;
    }
  }
  return best;
}

GameObject* UiNavigator::Tagged(const std::vector<GameObject*>& candidates, const std::string& tag) const {
  // The last in tree order is drawn on top: a dialog's button over the screen's.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
    if ((*it)->tag() == tag) return *it;
  return nullptr;
}

GameObject* UiNavigator::DefaultFocus(const std::vector<GameObject*>& candidates) const {
  if (GameObject* main = Tagged(candidates, mainActionTag)) return main;
  if (GameObject* back = Tagged(candidates, backTag)) return back;
  GameObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::infinity();
  for (GameObject* o : candidates) {
    UiRect r;
    if (!ComputeRect(*o, kCanvas, r)) continue;
    // One pixel down weighs as much as four to the right: a control 300 pixels further right in
    // the same row beats one 80 pixels lower, 300 against 320.
    const float score = r.y * 4.0f + r.x;  // rows first, then left to right
    if (score < bestScore) {
      best = o;
      bestScore = score;
    }
  }
  return best;
}

void UiNavigator::SetFocus(GameObject* object, bool show) {
  GameObject* old = focus_.get();
  // The old flag stays only when the same object remains shown; a destroyed old object comes back
  // as null, which MarkFocused accepts.
  if (old != object || !show) MarkFocused(old, false);
  focus_ = object ? object->ref() : ObjectRef{};
  shown_ = show && object;
  MarkFocused(object, shown_);
}

// A slider has no press, so submitting on one returns false and changes nothing.
bool UiNavigator::Press(GameObject& object) {
  Button* button = PressableButton(object);
  std::string error;
  return button && PressButton(world(), kCanvas, *button, error);
}

void UiNavigator::OnDisable() {
  // Update no longer runs to release the menu focus, so both the flag on the widget and the one in
  // Input are cleared here.
  SetFocus(nullptr, false);
  world().input().SetMenuFocus(false);
}

void UiNavigator::Update() {
  Input& input = world().input();
  if (input.capturing()) return;  // the keys and buttons being pressed are for the capture
  // Stops at the first candidate, so an idle frame need not build the whole list.
  const bool any = ForEachControl(world(), [&](GameObject& o) { return IsCandidate(world(), o); });
  input.SetMenuFocus(any);
  if (!any) {
    SetFocus(nullptr, false);
    return;
  }
  GameObject* focus = focus_.get();
  if (focus && !IsCandidate(world(), *focus)) focus = nullptr;
  // The object stays remembered but hidden, and since moves look at shown_, the next one starts
  // from DefaultFocus.
  if (input.pointerMoved() && shown_) SetFocus(focus, false);  // the mouse has the screen again

  UiAction move = UiAction::Count;
  // One move a frame: with several directions at once the last in this list wins, so up and right
  // together go right.
  for (UiAction a : {UiAction::Up, UiAction::Down, UiAction::Left, UiAction::Right})
    if (input.GetUiAction(a)) move = a;
  const bool submit = input.GetUiAction(UiAction::Submit) || input.GetActionDown(Action::MainAction);
  const bool back = input.GetUiAction(UiAction::Back) || (escapeGoesBack && input.GetKeyDown(Key::Escape));
  if (move == UiAction::Count && !submit && !back) {
    // The focused control has gone or stopped being usable; its flag must not linger while no key
    // is pressed.
    if (!focus) SetFocus(nullptr, false);
    return;
  }
  Candidates(world(), candidates_);
  if (move != UiAction::Count) {
    Slider* slider = focus && shown_ ? MovableSlider(*focus) : nullptr;
    if (slider && (move == UiAction::Left || move == UiAction::Right)) {
      // The step keeps the sign of the range, so right always heads for maxValue: a range of 10 to
      // 0 gives -0.5 at the default sliderStep.
      const float step = (slider->maxValue - slider->minValue) * sliderStep;
      std::string error;
      SlideSlider(world(), *slider, slider->value + (move == UiAction::Right ? step : -step), error);
    } else if (focus && shown_) {
      if (GameObject* next = Neighbour(candidates_, *focus, move)) focus = next;
    } else {
      focus = DefaultFocus(candidates_);  // the first move shows where the focus is
    }
    SetFocus(focus, true);
  }
  // Comes after the move, so a submit in the same frame acts on the newly focused control.
  if (submit) {
    GameObject* target = focus && shown_ ? focus : DefaultFocus(candidates_);
    if (target) Press(*target);
  }
  if (back)
    if (GameObject* target = Tagged(candidates_, backTag)) Press(*target);
}

}  // namespace ds
