// Chapters, level buttons, the level start and the level skip.
#include "game/audio/audio_manager.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_marks.h"
#include "game/state/ad_requests.h"
#include "game/state/progress.h"
#include "game/state/reward_grant.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace ds {
namespace {

constexpr int kCourseScene = 2;
// How long the loading panel stays up before LoadNextScene runs.
constexpr float kLevelLoadSeconds = 8.0f;

// The member pointer lets one constant table name the three button lists; LevelButtonsOnStart
// applies it to the live menu.
struct ChapterButtons {
  int modeNo;
  std::vector<Ref<Button>> MenuManager::*buttons;
};
constexpr ChapterButtons kChapterButtons[] = {
    {1, &MenuManager::ChapOneLevelButton},
    {2, &MenuManager::ChapTwoLevelButton},
    {3, &MenuManager::ChapThreeLevelButton},
};

// Playable: pressable, number plate (child 0) shown, raised; locked: none of these.
void SetLevelButton(Ref<Button> ref, bool playable) {
  Button* button = ref.get();
  if (!button) return;
  button->interactable = playable;
  const ObjectRef object = button->gameObject().ref();
  SetScale(object, playable ? Vec3(1.05f, 1.15f, 1.0f) : Vec3(1.0f));
  ShowChild(object, 0, playable);
}

}  // namespace

void MenuManager::OpenModesPanel() {
  HideAllMainPanel();
  modesPanel.SetActive(true);
}

void MenuManager::SelectMode(int i) {
  SharedMenuFields(world()).modeNo = i;
  modesPanel.SetActive(false);
  mainLevelPanel.SetActive(true);
  if (!FindChapter(i)) return;  // another value leaves the lists as they are
  // Chapter n's list is child n + 1, so choosing chapter 2 shows child 3 and hides children 2 and
  // 4.
  for (int chapter = 1; chapter <= 3; ++chapter) ShowChild(mainLevelPanel, chapter + 1, chapter == i);
}

void MenuManager::LevelButtonsOnStart() {
  PrefsStore& store = prefs();
  for (const ChapterButtons& chapter : kChapterButtons) {
    std::vector<Ref<Button>>& buttons = this->*chapter.buttons;
    // Every modeNo in kChapterButtons must be known to FindChapter, because its result is used
    // directly.
    const std::string_view key = FindChapter(chapter.modeNo)->counterKey;
    // All buttons are locked first, so the method can run again at any time and still match the
    // counter. A counter of 2 then opens buttons 0, 1 and 2.
    for (Ref<Button> button : buttons) SetLevelButton(button, false);
    // Bounded by the list too: the quiz's unlock can carry chapter one's counter past its last button.
    for (int i = 0; i <= store.GetInt(key) && i < static_cast<int>(buttons.size()); ++i) {
      LogInfo(std::string(key) + ": " + std::to_string(store.GetInt(key)));
      SetLevelButton(buttons[i], true);
    }
  }
}

void MenuManager::ChooseLevel(int level) {
  // Kept in the world's record, so the choice outlives the menu when the scene changes.
  SharedMenuFields(world()).levelNo = level;
  Invoke("LoadNextScene", kLevelLoadSeconds);
  PlaySound(world(), "click");
  // This hides the loading panel as well, so it has to come before that panel is shown.
  HideAllMainPanel();
  loadingPanel.SetActive(true);
}

void MenuManager::LoadNextScene() { world().LoadScene(kCourseScene); }

void MenuManager::SkipLevel() {
  MenuSharedFields& shared = SharedMenuFields(world());
  const Chapter* chapter = FindChapter(shared.modeNo);
  // An unknown chapter or its last level ends here, before the flag is set or an ad requested.
  if (!chapter || shared.levelNo == chapter->lastLevel()) return;
  // Set before the request, so the flag is in place however soon the ad finishes.
  shared.skipLevel = true;
  RequestAds(world()).ShowRewardedAd();
}

void MenuManager::SkipLevelReward() { GrantSkipLevelReward(world()); }

}  // namespace ds
