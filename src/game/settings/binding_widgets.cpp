/*
 * Lets the player rebind controls and stores the result. A button hands itself to the shared
 * capture, which has the input system listen, polls it each frame, and either binds what was
 * caught or, when it is bound elsewhere, holds it pending until Swap or Cancel. Changes are made
 * on a copy of the input map, which then becomes the live map and is stored. Buttons and pedal
 * choices compare the live map with what they last showed, so they follow changes made elsewhere.
 */
#include "game/settings/binding_widgets.h"

#include "game/settings/setting_widgets.h"
#include "game/settings/settings.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ds {

// ---- BindingButton --------------------------------------------------------------------------------------------------

DS_DEFINE_COMPONENT(BindingButton)
void BindingButton::Describe(ClassBuilder<BindingButton>& c) {
  c.Field("action", &BindingButton::action)
      .Field("device", &BindingButton::device)
      .Field("slot", &BindingButton::slot)
      .Field("label", &BindingButton::label)
      .Method("Rebind", &BindingButton::Rebind);
}

void BindingButton::Start() {
  // Action::Count stands for a name that matches no action; such a button shows a dash and ignores
  // Rebind.
  if (which() == Action::Count) LogError(gameObject().path() + ": BindingButton: no action named '" + action + "'");
  Refresh();
}

std::string_view BindingButton::BoundLabel() const {
  const InputMap& map = world().input().map();
  if (which() == Action::Count) return "—";
  // The slot matters only for keys; the pad lookup goes by action alone.
  if (inputDevice() == InputDevice::Controller) return PadInputLabel(map.pad(which()));
  return KeyLabel(map.key(which(), slot));
}

void BindingButton::Update() {
  const BindingCapture* capture = BindingCapture::instance.get();
  const bool waiting = capture && capture->target() == this;
  // Comparing revisions also relabels buttons that were not the target, such as the other one in a
  // swap.
  if (waiting != waiting_ || world().input().map().revision() != shownRevision_) Refresh();
}

void BindingButton::Refresh() {
  const BindingCapture* capture = BindingCapture::instance.get();
  waiting_ = capture && capture->target() == this;
  shownRevision_ = world().input().map().revision();
  if (Text* text = label.get()) text->text = waiting_ ? "…" : std::string(BoundLabel());
}

void BindingButton::Rebind() {
  if (which() == Action::Count) return;
  if (BindingCapture* capture = BindingCapture::instance.get()) capture->Begin(*this);
}

// ---- BindingCapture -------------------------------------------------------------------------------------------------

Ref<BindingCapture> BindingCapture::instance;

DS_DEFINE_COMPONENT(BindingCapture)
void BindingCapture::Describe(ClassBuilder<BindingCapture>& c) {
  c.Field("prompt", &BindingCapture::prompt)
      .Field("promptText", &BindingCapture::promptText)
      .Field("conflict", &BindingCapture::conflict)
      .Field("conflictText", &BindingCapture::conflictText)
      .Method("Swap", &BindingCapture::Swap)
      .Method("Cancel", &BindingCapture::Cancel);
  c.Instance(&BindingCapture::instance);
}

void BindingCapture::Awake() {
  instance = Ref<BindingCapture>(this);
  prompt.SetActive(false);
  conflict.SetActive(false);
}

// Disabling in the middle of a rebind drops the target and hides both dialogs.
void BindingCapture::OnDisable() { Close(); }

void BindingCapture::Begin(BindingButton& button) {
  // Ends a rebind already under way. It has to come before the new target is set, because Close
  // clears target_.
  Close();
  target_ = Ref<BindingButton>(&button);
  const bool keyboard = button.inputDevice() == InputDevice::Keyboard;
  world().input().BeginCapture(button.inputDevice());
  if (Text* text = promptText.get())
    text->text = std::string(keyboard ? "Press a key for " : "Press a button, trigger or stick for ") +
                 std::string(ActionLabel(button.which())) + (keyboard ? "\nEsc or B cancels" : "\nEsc cancels");
  prompt.SetActive(true);
}

void BindingCapture::Update() {
  // While the swap question is open the capture has already been collected, so polling waits for
  // Swap or Cancel.
  if (!target_.get() || Asking()) return;
  Input& input = world().input();
  if (input.capturing()) return;
  const CapturedInput caught = input.TakeCapture();
  if (!caught.done) {
    Close();  // cancelled, or the capture was taken away
    return;
  }
  const BindingButton& button = *target_.get();
  const InputMap& map = input.map();
  const BindingSlot other = caught.pad != PadInput::None ? map.FindPad(caught.pad) : map.FindKey(caught.key);
  // Pressing the input this slot already holds is no conflict. The same action's other slot does
  // count: a key held by slot 0 and pressed for slot 1 brings up the question.
  const bool elsewhere = other.bound() && (other.action != button.which() || other.slot != button.slot);
  if (!elsewhere) {
    Bind(caught);
    return;
  }
  // Kept so that Swap can bind it without a second press; target_ stays set for the same reason.
  pending_ = caught;
  prompt.SetActive(false);
  if (Text* text = conflictText.get()) {
    const std::string_view name = caught.pad != PadInput::None ? PadInputLabel(caught.pad) : KeyLabel(caught.key);
    text->text = std::string(name) + " is already " + std::string(ActionLabel(other.action)) + ".\nSwap the two?";
  }
  conflict.SetActive(true);
}

// The dialog's own active state is the record that a question is open, so hiding it also ends the
// question.
bool BindingCapture::Asking() const {
  const GameObject* dialog = conflict.get();
  return dialog && dialog->activeSelf();
}

void BindingCapture::Swap() {
  if (Asking()) Bind(pending_);
}

void BindingCapture::Cancel() {
  world().input().CancelCapture();
  // A result already caught is taken and dropped here, so it is not left for a later poll.
  world().input().TakeCapture();
  Close();
}

void BindingCapture::Bind(const CapturedInput& caught) {
  if (BindingButton* button = target_.get()) {
    InputMap map = world().input().map();
    if (caught.pad != PadInput::None) map.RebindPad(button->which(), caught.pad);
    else map.RebindKey(button->which(), button->slot, caught.key);
    world().input().SetMap(map);
    StoreBindings(Prefs(*this), map);
  }
  // Runs even when the button has gone, so the dialogs do not stay up.
  Close();
}

void BindingCapture::Close() {
  // This test needs target_, so it must come before the clearing below.
  if (target_.get() && world().input().capturing()) world().input().CancelCapture();
  target_ = {};
  pending_ = {};
  prompt.SetActive(false);
  conflict.SetActive(false);
}

// ---- PedalAxesChoice ------------------------------------------------------------------------------------------------

DS_DEFINE_COMPONENT(PedalAxesChoice)
void PedalAxesChoice::Describe(ClassBuilder<PedalAxesChoice>& c) {
  c.Field("axes", &PedalAxesChoice::axes)
      .Field("chosenColor", &PedalAxesChoice::chosenColor)
      .Field("idleColor", &PedalAxesChoice::idleColor)
      .Field("chosenTextColor", &PedalAxesChoice::chosenTextColor)
      .Field("idleTextColor", &PedalAxesChoice::idleTextColor)
      .Method("Choose", &PedalAxesChoice::Choose);
}

// Gives 2 for the triggers, 1 for both pedals on one stick's up and down, and 0 for any other
// layout. A stick counts either way round: accelerating with LeftStickDown and braking with
// LeftStickUp is still 1, while swapped triggers give 0.
int PedalAxesChoice::PedalAxes(const InputMap& map) {
  const PadInput go = map.pad(Action::Accelerate), stop = map.pad(Action::BrakeReverse);
  if (go == PadInput::RightTrigger && stop == PadInput::LeftTrigger) return 2;
  const auto pair = [&](PadInput a, PadInput b) { return (go == a && stop == b) || (go == b && stop == a); };
  if (pair(PadInput::RightStickUp, PadInput::RightStickDown) || pair(PadInput::LeftStickUp, PadInput::LeftStickDown))
    return 1;
  return 0;
}

void PedalAxesChoice::Update() {
  const int chosen = PedalAxes(world().input().map()) == axes ? 1 : 0;
  if (chosen == shown_) return;
  shown_ = chosen;
  ShowChosen(gameObject(), chosen == 1, chosenColor, idleColor, chosenTextColor, idleTextColor);
}

void PedalAxesChoice::Choose() {
  InputMap map = world().input().map();
  // Any value of axes other than 1 picks the triggers.
  const bool one = axes == 1;
  map.RebindPad(Action::Accelerate, one ? PadInput::RightStickUp : PadInput::RightTrigger);
  map.RebindPad(Action::BrakeReverse, one ? PadInput::RightStickDown : PadInput::LeftTrigger);
  world().input().SetMap(map);
  StoreBindings(Prefs(*this), map);
  // Repaints this choice at once rather than on the next frame.
  Update();
}

}  // namespace ds
