#pragma once
// The tabbed settings screen: tab groups (the screen's Controls, Graphics, Audio and Accessibility, and the
// Controls tab's own Keyboard, Controller and Steering), and "Reset to defaults" for the tab on show.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/widgets.h"

namespace ds {

// Shows one page at a time. Tab button i (which wears `chosenColor` while its page shows) opens page i; with
// `shoulderButtons` the controller's shoulder buttons step through the tabs while the pages are on screen.
class SettingsTabs : public Component {
  DS_COMPONENT(SettingsTabs)
 public:
  std::vector<ObjectRef> tabs;
  std::vector<ObjectRef> pages;
  bool shoulderButtons = false;
  int current = 0;
  Color chosenColor{0.96f, 0.78f, 0.15f, 1.0f};
  Color idleColor{0.16f, 0.2f, 0.26f, 1.0f};
  Color chosenTextColor{0.07f, 0.09f, 0.12f, 1.0f};
  Color idleTextColor{0.91f, 0.93f, 0.95f, 1.0f};

  void Start() override;
  void Update() override;
  // Shows page `index` (a value outside the pages changes nothing).
  void ShowTab(int index);
  GameObject* currentPage() const;
};

// On a tab button: pressing it shows its page in its group.
class TabButton : public Component {
  DS_COMPONENT(TabButton)
 public:
  Ref<SettingsTabs> group;
  int index = 0;

  void Select();
};

// On a page: what resetting it does beyond its own settings and bindings (bindings such as
// "MenuManager.SetControlls 2" for the on-screen control scheme).
class SettingsPage : public Component {
  DS_COMPONENT(SettingsPage)
 public:
  std::vector<std::string> onReset;
};

class SettingsScreen : public Component {
  DS_COMPONENT(SettingsScreen)
 public:
  Ref<SettingsTabs> tabs;

  // Every setting and binding on the tab on show back to its first-run value (all of the tab's pages).
  void ResetToDefaults();
};

}  // namespace ds
