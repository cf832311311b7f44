#pragma once
// The settings switch for the ghost car, kept under the stored int "GhostCar" (1 on, 0 off; on until the player
// first turns it off).
#include <string>

#include "platform/core/component.h"

namespace ds {

class PrefsStore;
class Text;

class GhostSwitch : public Component {
  DS_COMPONENT(GhostSwitch)
 public:
  Ref<Text> label;
  std::string onText = "Ghost car: ON";
  std::string offText = "Ghost car: OFF";

  static bool IsOn(const PrefsStore& prefs);
  // The switch's button: turns the ghost on or off.
  void Toggle();
  void Start() override;

 private:
  void Show();
};

}  // namespace ds
