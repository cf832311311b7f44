#pragma once
// On-screen driving controls that keep out of the way of a player who drives with the keyboard or a game
// controller: once the driving keys or sticks have been in use for `delaySeconds`, the `groups` (the on-screen wheel,
// pedals and scheme buttons) fade out over `fadeSeconds`; the first touch or click on one of them (a button pressed,
// the wheel or stick held) brings them all back. Faded controls stay where they are and still take presses, so a
// touch lands on the control it was meant for; only their images and texts go transparent.
#include <vector>

#include "platform/core/component.h"

namespace ds {

class Button;
class Image;
class PointerTarget;
class Text;

class TouchControlsFade : public Component {
  DS_COMPONENT(TouchControlsFade)
 public:
  std::vector<ObjectRef> groups;
  float delaySeconds = 1.5f;
  float fadeSeconds = 0.4f;

  void Start() override;
  void Update() override;
  // 1 fully shown .. 0 faded out.
  float visibility() const { return shown_; }

 private:
  void Collect(GameObject& object);
  bool Touched() const;
  void ApplyVisibility();

  template <class T>
  struct Tinted {
    Ref<T> widget;
    float alpha;  // its own alpha, which the fade scales
  };
  std::vector<Tinted<Image>> images_;
  std::vector<Tinted<Text>> texts_;
  std::vector<Ref<Button>> buttons_;
  std::vector<Ref<PointerTarget>> targets_;
  float drivenSeconds_ = 0.0f;  // keyboard or controller driving since the controls were last touched
  float shown_ = 1.0f;
  float applied_ = 1.0f;
};

}  // namespace ds
