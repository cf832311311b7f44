// The largest text size on every screen in 4:3, 16:9 and 21:9: every control the player can press lies on the
// canvas and nothing covers it, and every label shown fits its box.
#include "settings_session.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/layout.h"
#include "platform/ui/text_fit.h"
#include "platform/ui/ui_navigator.h"
#include "platform/ui/widgets.h"

namespace ds::test {
namespace {

class TextLayoutTest : public SettingsSession {};

// The same size as the TextScale preference of 150 set below, which is in percent.
constexpr float kLargest = 1.5f;

// Walks the tree from `o` down. An inactive object ends the walk for its whole branch, and labels
// with no text or an empty box are passed over.
void CheckLabels(const GameObject& o, CanvasSize canvas, const std::string& where) {
  if (!o.activeInHierarchy()) return;
  if (const Text* t = o.GetComponent<Text>(); t && !t->text.empty()) {
    UiRect r;
    if (ComputeRect(o, canvas, r) && r.w > 0 && r.h > 0) {
      // The size is first fitted to the box, so this fails only when the text overflows even at
      // the fitted size.
      EXPECT_TRUE(TextFits(*t, FittedFontSize(*t, r, kLargest), r))
          << where << ": \"" << t->text << "\" at " << o.path();
    }
  }
  for (int i = 0; i < o.childCount(); ++i) CheckLabels(*o.GetChild(i), canvas, where);
}

TEST_F(TextLayoutTest, AtTheLargestTextEveryControlIsOnTheCanvasUncoveredAndEveryLabelFits) {
  Open(DS_CONTENT_DIR);
  SetPref("TextScale", 150);
  // Tour opens a new session when there is none, and that one starts with the stored text size.
  session.reset();
  const std::pair<const char*, CanvasSize> aspects[] = {{"4:3", CanvasForWindow(1440, 1080)},
                                                        {"16:9", CanvasForWindow(1920, 1080)},
                                                        {"21:9", CanvasForWindow(2560, 1080)}};
  Tour([&](const std::string& screen) {
    Frames(1);
    World& world = session->world();
    std::vector<GameObject*> controls;
    UiNavigator::Candidates(world, controls);
    // The controls are gathered once per screen; only their rectangles are worked out again for
    // each canvas shape.
    for (const auto& [aspect, canvas] : aspects) {
      const std::string where = screen + " (" + aspect + ")";
      for (GameObject* c : controls) {
        UiRect r;
        ASSERT_TRUE(ComputeRect(*c, canvas, r)) << where << ": " << c->path();
        // One unit of slack on each side allows for rounding.
        EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= canvas.width + 1 && r.y + r.h <= canvas.height + 1)
            << where << ": " << c->path() << " leaves the canvas";
        // The hit may be a label or icon inside the control, so the search climbs the parents
        // until it meets the control. Ending at null means something else, or nothing, was hit.
        GameObject* hit = HitTest(world, canvas, r.center());
        while (hit && hit != c) hit = hit->parent();
        EXPECT_EQ(hit, c) << where << ": " << c->path() << " is covered at its centre";
      }
      for (const auto& root : world.sceneRoots()) CheckLabels(*root, canvas, where);
    }
  });
}

}  // namespace
}  // namespace ds::test
