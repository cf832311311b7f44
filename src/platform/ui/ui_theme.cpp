#include "platform/ui/ui_theme.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

constexpr Color Hex(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

struct Role {
  std::string_view name;
  Color standard;
  Color safe;  // Okabe and Ito's palette: apart for every kind of colour blindness, and in grey too
};
constexpr Role kRoles[] = {
    {"right", Hex(0x299e52), Hex(0x0072b2)},       // blue for right
    {"wrong", Hex(0xc73333), Hex(0xd55e00)},       // vermilion for wrong
    {"hit", Hex(0xe07b1f), Hex(0xe69f00)},         // orange: a hit, and what it cost
    {"lastchance", Hex(0xc62828), Hex(0xcc79a7)},  // reddish purple: one more hit ends the course
    {"reminder", Hex(0xf6a623), Hex(0xf0e442)},    // yellow: signal now
    {"gate", Hex(0x3fb6ff), Hex(0xf0e442)},        // the gates stand out from sky and road
};

}  // namespace

UiTheme* UiTheme::Of(const World& world) { return world.GetSystem<UiTheme>(); }

void UiTheme::SetTextScale(float scale) {
  scale = std::isfinite(scale) ? std::clamp(scale, 1.0f, 1.5f) : 1.0f;
  if (scale == textScale_) return;
  textScale_ = scale;
  ++revision_;
}

void UiTheme::SetColourBlindSafe(bool safe) {
  if (safe == colourBlindSafe_) return;
  colourBlindSafe_ = safe;
  ++revision_;
}

Color UiTheme::RoleColor(std::string_view role, Color fallback) const {
  for (const Role& r : kRoles)
    if (r.name == role) return colourBlindSafe_ ? r.safe : r.standard;
  return fallback;
}

DS_DEFINE_COMPONENT(ThemeColor)
void ThemeColor::Describe(ClassBuilder<ThemeColor>& c) { c.Field("role", &ThemeColor::role); }

void ThemeColor::Start() { Apply(); }

void ThemeColor::Update() {
  const UiTheme* theme = UiTheme::Of(world());
  if (theme && theme->revision() != applied_) Apply();
}

void ThemeColor::Apply() {
  const UiTheme* theme = UiTheme::Of(world());
  if (!theme) return;
  applied_ = theme->revision();
  const auto recolour = [&](Color& c) {
    const float alpha = c.a;
    c = theme->RoleColor(role, c);
    c.a = alpha;
  };
  if (Image* image = gameObject().GetComponent<Image>()) recolour(image->color);
  else if (Text* text = gameObject().GetComponent<Text>()) recolour(text->color);
}

}  // namespace ds
