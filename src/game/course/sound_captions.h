#pragma once
// Subtitles for the sounds that carry meaning (the indicator ticking, the warning beep, the horn, a crash): while
// the player has subtitles on, each sound's caption shows for a moment after it plays, the latest at the bottom.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ds {

class Text;

struct SoundCaption {
  DS_RECORD(SoundCaption)
  AudioClipRef clip;
  std::string text;
};

class SoundCaptions : public Component {
  DS_COMPONENT(SoundCaptions)
 public:
  std::vector<SoundCaption> captions;
  ObjectRef box;  // shown while a caption is
  Ref<Text> label;
  float holdSeconds = 1.2f;

  void Update() override;

 private:
  std::string shown_;
  std::string next_;
  std::vector<std::pair<double, const SoundCaption*>> current_;  // reused every frame
};

}  // namespace ds
