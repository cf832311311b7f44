/*
 * Shows text for sounds that started a short while ago. Each update gathers the captions whose
 * clips are recent enough, puts the oldest first, joins them with line breaks and touches the
 * label and box only when the result differs from what is shown.
 */
#include "game/course/sound_captions.h"

#include <algorithm>

#include "game/settings/settings.h"
#include "game/state/progress.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace ds {

DS_DEFINE_RECORD(SoundCaption)
void SoundCaption::Describe(ClassBuilder<SoundCaption>& c) {
  c.Field("clip", &SoundCaption::clip).Field("text", &SoundCaption::text);
}

DS_DEFINE_COMPONENT(SoundCaptions)
void SoundCaptions::Describe(ClassBuilder<SoundCaptions>& c) {
  c.Field("captions", &SoundCaptions::captions)
      .Field("box", &SoundCaptions::box)
      .Field("label", &SoundCaptions::label)
      .Field("holdSeconds", &SoundCaptions::holdSeconds);
}

void SoundCaptions::Update() {
  // Cleared before the checks, so with subtitles off or no audio system the text comes out empty
  // and the box is hidden. It also drops last frame's pointers into captions.
  current_.clear();
  const AudioSystem* audio = world().GetSystem<AudioSystem>();
  if (audio && ReadFlag(Prefs(*this), Setting::Subtitles)) {
    // With holdSeconds at 2, a clip started at 10 keeps its caption up to and including 12;
    // starting it again renews the time.
    const double now = world().time().unscaledTime;
    for (const SoundCaption& c : captions)
      if (const double at = audio->LastStarted(c.clip); now - at <= holdSeconds) current_.push_back({at, &c});
  }
  std::sort(current_.begin(), current_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Built in a buffer that keeps its capacity, so a steady caption allocates nothing.
  next_.clear();
  for (const auto& [time, c] : current_) {
    if (!next_.empty()) next_ += '\n';
    next_ += c->text;
  }
  if (next_ == shown_) return;
  shown_ = next_;
  if (Text* text = label.get()) text->text = shown_;
  box.SetActive(!shown_.empty());
}

}  // namespace ds
