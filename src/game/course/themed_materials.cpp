/*
 * Swaps a MeshRenderer's materials between its own set and the `safe` set. Awake saves the
 * originals, and Update calls Apply again when the theme's revision differs from the one last
 * applied.
 */
#include "game/course/themed_materials.h"

#include "platform/core/game_object.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_theme.h"

namespace ds {

DS_DEFINE_COMPONENT(ThemedMaterials)
void ThemedMaterials::Describe(ClassBuilder<ThemedMaterials>& c) { c.Field("safe", &ThemedMaterials::safe); }

void ThemedMaterials::Awake() {
  // The copy must come before Apply, which may overwrite the renderer's list.
  if (const MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>()) own_ = renderer->materials;
  Apply();
}

void ThemedMaterials::Update() {
  const UiTheme* theme = UiTheme::Of(world());
  if (theme && theme->revision() != applied_) Apply();
}

void ThemedMaterials::Apply() {
  const UiTheme* theme = UiTheme::Of(world());
  MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>();
  // applied_ stays unchanged here, so a later Update can try again.
  if (!theme || !renderer) return;
  applied_ = theme->revision();
  // An empty `safe` list keeps the object's own materials.
  const std::vector<MaterialRef>& wanted = theme->colourBlindSafe() && !safe.empty() ? safe : own_;
  if (renderer->materials != wanted) renderer->materials = wanted;
}

}  // namespace ds
