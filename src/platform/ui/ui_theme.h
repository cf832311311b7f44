#pragma once
// How the UI looks to this player: the text scale (labels grow by it where they fit, see text_fit.h) and the
// palette of the colours that carry meaning (right and wrong, the hit warnings, the reminders), standard or safe for
// colour-blind players. Meaning is never carried by colour alone: each of these also has its shape and its words.
// A world system, so the drawer, the layout tests and the game read the same values.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace ds {

class UiTheme final : public WorldSystem {
 public:
  // The world's theme; nullptr when the host installed none (then labels keep their size and colours stay).
  static UiTheme* Of(const World& world);

  float textScale() const { return textScale_; }
  // 1 to 1.5; anything else (NaN included) is brought into that range.
  void SetTextScale(float scale);
  bool colourBlindSafe() const { return colourBlindSafe_; }
  void SetColourBlindSafe(bool safe);
  // The colour of a role in the palette in use ("right", "wrong", "hit", "lastchance", "reminder", "gate");
  // `fallback` for a role the palette does not have.
  Color RoleColor(std::string_view role, Color fallback) const;
  // Changes with every change, so whatever shows the theme knows when to look again.
  uint32_t revision() const { return revision_; }

 private:
  float textScale_ = 1.0f;
  bool colourBlindSafe_ = false;
  uint32_t revision_ = 1;
};

// Gives the Image (or, without one, the Text) on its object the colour of `role` in the palette in use, keeping
// the colour's own opacity, and follows the palette when it changes.
class ThemeColor : public Component {
  DS_COMPONENT(ThemeColor)
 public:
  std::string role;

  void Start() override;
  void Update() override;

 private:
  void Apply();
  uint32_t applied_ = 0;
};

}  // namespace ds
