/*
 * Shows stored results on the level tiles and chapter cards. Awake looks up each level button's
 * parts by child name and keeps them in tiles_; OnEnable then fills in stars, medals and chapter
 * totals from the store through Refresh. Locks are handled apart from that: Update follows the
 * buttons' interactable state every frame, since it can change while the panel is up.
 */
#include "game/menu/level_progress.h"

#include <string>

#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

constexpr const char* kMedalSprites[] = {"medal_gold", "medal_silver", "medal_bronze"};

template <class T>
Ref<T> ComponentAt(GameObject* object, std::string_view path) {
  // Walks the path one child at a time: "Plate/Medal" finds Plate, then Medal inside it. A missing
  // step ends the walk and gives an empty Ref.
  for (size_t start = 0; object && start <= path.size();) {
    const size_t slash = path.find('/', start);
    const std::string_view name = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    object = object->FindChild(name);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  T* component = object ? object->GetComponent<T>() : nullptr;
  return component ? Ref<T>(component) : Ref<T>{};
}

}  // namespace

DS_DEFINE_COMPONENT(LevelProgress)
void LevelProgress::Describe(ClassBuilder<LevelProgress>& c) {
  c.Field("chapters", &LevelProgress::chapters).Field("chapterLabels", &LevelProgress::chapterLabels);
}

void LevelProgress::Awake() {
  for (int c = 0; c < static_cast<int>(chapters.size()); ++c) {
    GameObject* container = chapters[c].get();
    const Chapter* chapter = FindChapter(c + 1);
    if (!container || !chapter) continue;
    for (int level = 0; level < chapter->levelCount; ++level) {
      // Child names count from 1 while levelNo counts from 0, so level 0 is looked up as "Level1".
      // A missing button is skipped and gets no tile.
      GameObject* button = container->FindChild("Level" + std::to_string(level + 1));
      if (!button) continue;
      Tile tile;
      tile.modeNo = c + 1;
      tile.levelNo = level;
      if (Button* b = button->GetComponent<Button>()) tile.button = Ref<Button>(b);
      if (GameObject* number = button->FindChild("LockedNumber")) tile.lockedNumber = number->ref();
      for (int s = 0; s < 3; ++s) tile.stars[s] = ComponentAt<Image>(button, "Plate/Stars/Star" + std::to_string(s));
      tile.medal = ComponentAt<Image>(button, "Plate/Medal");
      tiles_.push_back(tile);
    }
  }
}

void LevelProgress::OnEnable() { Refresh(); }

// The level buttons are opened and locked by the menu (a level skip opens one while the panel is up).
void LevelProgress::Update() {
  for (Tile& tile : tiles_) {
    const Button* b = tile.button.get();
    // A tile without a Button counts as not locked, so its number is hidden.
    tile.lockedNumber.SetActive(b && !b->interactable);
  }
}

void LevelProgress::Refresh() {
  const PrefsStore& prefs = Prefs(*this);
  for (Tile& tile : tiles_) {
    // With 2 stars stored, images 0 and 1 become full and image 2 empty.
    const int stars = prefs.GetInt(keys::BestStars(tile.modeNo, tile.levelNo));
    for (int s = 0; s < 3; ++s)
      if (Image* star = tile.stars[s].get()) star->sprite = SpriteRef{Name(s < stars ? "star_full" : "star_empty")};
    // 1 is gold, 2 silver and 3 bronze, so 2 picks index 1 of kMedalSprites. Any other value hides
    // the image and never reaches the array.
    const int medal = prefs.GetInt(keys::BestMedal(tile.modeNo, tile.levelNo));
    if (Image* image = tile.medal.get()) {
      image->gameObject().SetActive(medal >= 1 && medal <= 3);
      if (medal >= 1 && medal <= 3) image->sprite = SpriteRef{Name(kMedalSprites[medal - 1])};
    }
  }
  for (int c = 0; c < static_cast<int>(chapterLabels.size()); ++c) {
    const Chapter* chapter = FindChapter(c + 1);
    Text* label = chapterLabels[c].get();
    if (!chapter || !label) continue;
    label->text =
        std::to_string(LevelsDone(prefs, *chapter)) + " of " + std::to_string(chapter->levelCount) + " levels done";
  }
  // Sets the lock numbers in the same call, without waiting for the next frame's Update.
  Update();
}

}  // namespace ds
