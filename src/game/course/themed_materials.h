#pragma once
// On an object whose MeshRenderer carries meaning by colour (the course's gates): wears `safe` instead of its own
// materials while the player has the colour-blind safe palette on, and follows the palette when it changes.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ds {

class ThemedMaterials : public Component {
  DS_COMPONENT(ThemedMaterials)
 public:
  std::vector<MaterialRef> safe;

  void Awake() override;
  void Update() override;

 private:
  void Apply();
  std::vector<MaterialRef> own_;
  uint32_t applied_ = 0;
};

}  // namespace ds
