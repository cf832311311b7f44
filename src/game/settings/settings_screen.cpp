/*
 * Switches the settings pages and resets the one on show. Tab buttons and the controller's
 * shoulder buttons both end in ShowTab, which keeps `current`, the active page and the tab colours
 * in step. ResetToDefaults asks the tabs for the current page, gathers what to reset from the
 * widgets found under it, stores the defaults and then applies them. The widgets are not told of
 * the reset; sliders and choices pick it up from the store in their own Update.
 */
#include "game/settings/settings_screen.h"

#include "game/settings/binding_widgets.h"
#include "game/settings/setting_widgets.h"
#include "game/settings/settings.h"
#include "game/state/progress.h"
#include "platform/core/binding.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ds {
namespace {

// Every object under `root`, shown or not, root first.
template <class F>
void Walk(GameObject& root, F each) {
  // Children are reached by index through the whole subtree, so `each` must not add or remove
  // objects during the walk.
  each(root);
  for (int i = 0; i < root.childCount(); ++i) Walk(*root.GetChild(i), each);
}

}  // namespace

// ---- SettingsTabs ---------------------------------------------------------------------------------------------------

DS_DEFINE_COMPONENT(SettingsTabs)
void SettingsTabs::Describe(ClassBuilder<SettingsTabs>& c) {
  c.Field("tabs", &SettingsTabs::tabs)
      .Field("pages", &SettingsTabs::pages)
      .Field("shoulderButtons", &SettingsTabs::shoulderButtons)
      .Field("current", &SettingsTabs::current)
      .Field("chosenColor", &SettingsTabs::chosenColor)
      .Field("idleColor", &SettingsTabs::idleColor)
      .Field("chosenTextColor", &SettingsTabs::chosenTextColor)
      .Field("idleTextColor", &SettingsTabs::idleTextColor)
      .Method("ShowTab", &SettingsTabs::ShowTab);
}

void SettingsTabs::Start() {
  if (tabs.size() != pages.size())
    LogError(gameObject().path() + ": SettingsTabs: " + std::to_string(tabs.size()) + " tabs for " +
             std::to_string(pages.size()) + " pages");
  const int first = current >= 0 && current < static_cast<int>(pages.size()) ? current : 0;
  // ShowTab ignores the tab that is already current, so this is cleared first; otherwise the
  // starting page would be neither activated nor marked.
  current = -1;
  ShowTab(first);
}

void SettingsTabs::Update() {
  if (!shoulderButtons || pages.empty()) return;
  const Input& input = world().input();
  const int n = static_cast<int>(pages.size());
  if (input.GetUiAction(UiAction::NextTab)) ShowTab((current + 1) % n);
  // Adding n keeps the left side of the remainder from going negative: with three pages, going
  // back from 0 gives (0 + 3 - 1) % 3 = 2.
  if (input.GetUiAction(UiAction::PreviousTab)) ShowTab((current + n - 1) % n);
}

void SettingsTabs::ShowTab(int index) {
  // An index without a page is ignored and the present page stays; with no pages at all, `current`
  // remains -1 after Start.
  if (index < 0 || index >= static_cast<int>(pages.size()) || index == current) return;
  current = index;
  for (size_t i = 0; i < pages.size(); ++i) pages[i].SetActive(static_cast<int>(i) == index);
  // Tabs are walked apart from pages, so unequal counts do no harm here, and an empty tab
  // reference is skipped.
  for (size_t i = 0; i < tabs.size(); ++i)
    if (GameObject* tab = tabs[i].get())
      ShowChosen(*tab, static_cast<int>(i) == index, chosenColor, idleColor, chosenTextColor, idleTextColor);
}

GameObject* SettingsTabs::currentPage() const {
  return current >= 0 && current < static_cast<int>(pages.size()) ? pages[current].get() : nullptr;
}

// ---- TabButton, SettingsPage ----------------------------------------------------------------------------------------

DS_DEFINE_COMPONENT(TabButton)
void TabButton::Describe(ClassBuilder<TabButton>& c) {
  c.Field("group", &TabButton::group).Field("index", &TabButton::index).Method("Select", &TabButton::Select);
}

void TabButton::Select() {
  if (SettingsTabs* tabs = group.get()) tabs->ShowTab(index);
}

DS_DEFINE_COMPONENT(SettingsPage)
void SettingsPage::Describe(ClassBuilder<SettingsPage>& c) { c.Field("onReset", &SettingsPage::onReset); }

// ---- SettingsScreen -------------------------------------------------------------------------------------------------

DS_DEFINE_COMPONENT(SettingsScreen)
void SettingsScreen::Describe(ClassBuilder<SettingsScreen>& c) {
  c.Field("tabs", &SettingsScreen::tabs).Method("ResetToDefaults", &SettingsScreen::ResetToDefaults);
}

void SettingsScreen::ResetToDefaults() {
  const SettingsTabs* group = tabs.get();
  GameObject* page = group ? group->currentPage() : nullptr;
  if (!page) return;
  PrefsStore& prefs = Prefs(*this);
  // A copy, so the live bindings stay as they are until every reset has been made in it.
  InputMap map = world().input().map();
  bool bindings = false;
  std::vector<std::string> extra;
  Walk(*page, [&](GameObject& o) {
    // Works from the widgets' setting names, so a setting without a control on this page keeps its
    // value. Several choice buttons of one setting just write the same first-run value again.
    if (const SettingSlider* s = o.GetComponent<SettingSlider>(); s && SettingFromName(s->setting) != Setting::Count)
      WriteSetting(prefs, SettingFromName(s->setting), InfoOf(SettingFromName(s->setting)).firstRun);
    if (const SettingChoice* c = o.GetComponent<SettingChoice>(); c && SettingFromName(c->setting) != Setting::Count)
      WriteSetting(prefs, SettingFromName(c->setting), InfoOf(SettingFromName(c->setting)).firstRun);
    if (const BindingButton* b = o.GetComponent<BindingButton>()) {
      // The reset covers the button's whole device, not only its own action and slot, so one such
      // button on the page is enough.
      map.ResetDevice(b->inputDevice());
      bindings = true;
    }
    if (const SettingsPage* p = o.GetComponent<SettingsPage>())
      extra.insert(extra.end(), p->onReset.begin(), p->onReset.end());
  });
  // Without a binding button on the page, neither the live map nor the stored bindings are
  // written.
  if (bindings) {
    world().input().SetMap(map);
    StoreBindings(prefs, map);
  }
  ApplySettings(prefs, world());
  // Run last, so these bindings find the defaults already stored and applied. One that fails is
  // logged and the rest still run.
  for (const std::string& binding : extra) {
    std::string error;
    if (!RunBinding(world(), binding, false, error)) LogError(gameObject().path() + ": " + error);
  }
}

}  // namespace ds
