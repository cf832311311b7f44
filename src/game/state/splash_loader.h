#pragma once
// The start-up scene's splash: after ten seconds of game time the menu scene replaces it.
#include "platform/core/component.h"

namespace ds {

class SplashLoader : public Component {
  DS_COMPONENT(SplashLoader)
 public:
  void Start() override;

 private:
  void LoadNextScene();
};

}  // namespace ds
