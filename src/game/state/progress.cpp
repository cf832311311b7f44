/*
 * Keeps the player's stored progress: first-run values, coins, chapter counters and best ratings
 * go through the preferences store, while the menu's choices live in a struct the world owns.
 * Unlock counters and medals are separate records, and LevelsDone joins them.
 */
#include "game/state/progress.h"

#include "game/state/prefs_keys.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace ds {

MenuSharedFields& SharedMenuFields(World& world) { return world.OwnedService<MenuSharedFields>(); }

void ResetSharedMenuFields(World& world) { SharedMenuFields(world) = MenuSharedFields{}; }

const Chapter* FindChapter(int modeNo) {
  static constexpr Chapter kChapters[] = {
      {1, keys::kChapterOneLevelUnlock, 25},
      {2, keys::kChapterTwoLevelUnlock, 15},
      {3, keys::kChapterThreeLevelUnlock, 20},
  };
  // The range check keeps the index inside the table, whose rows must stay in chapter order:
  // chapter 2 reads row 1.
  return modeNo >= 1 && modeNo <= 3 ? &kChapters[modeNo - 1] : nullptr;
}

void PlayerPrefInitialization(PrefsStore& prefs, int carCount) {
  const PrefsStore::Batch batch(prefs);  // a first run killed half-way leaves no half-made start
  auto initInt = [&](std::string_view key, int32_t value) {
    if (!prefs.HasKey(key)) prefs.SetInt(key, value);
  };
  auto initFloat = [&](std::string_view key, float value) {
    if (!prefs.HasKey(key)) prefs.SetFloat(key, value);
  };
  initInt(keys::kActiveCar, 0);
  initInt(keys::kCoins, 500);
  for (int car = 1; car < carCount; ++car) initInt(keys::Player(car), 0);
  initInt(keys::Player(0), 1);
  initInt(keys::kChapterOneLevelUnlock, 0);
  initInt(keys::kChapterTwoLevelUnlock, 0);
  initInt(keys::kChapterThreeLevelUnlock, 0);
  initFloat(keys::kSoundSliderValue, 0.5f);
  initFloat(keys::kMusicSliderValue, 0.5f);
  initInt(keys::kController, 2);
}

void AddCoins(PrefsStore& prefs, int64_t amount) {
  prefs.SetInt(keys::kCoins, SaturatingAdd(prefs.GetInt(keys::kCoins), amount));
}

// With a counter of 4 and a limit of 24, playing level 4 stores 5, playing level 3 changes
// nothing, and playing level 24 never raises it.
bool ChapterUnlockStep(PrefsStore& prefs, std::string_view counterKey, int limit, int levelPlayed) {
  const int counter = prefs.GetInt(counterKey);
  if (levelPlayed < counter || levelPlayed == limit) return false;
  prefs.SetInt(counterKey, SaturatingAdd(counter, 1));
  return true;
}

PrefsStore& Prefs(const Component& component) {
  if (PrefsStore* store = component.world().Service<PrefsStore>()) return *store;
  // Built on the first call that finds no store, so the error is logged once and later calls share
  // the same memory store.
  static std::unique_ptr<PrefsStore> fallback = [] {
    LogError("no preferences store: progress of this run is kept in memory only");
    return PrefsStore::InMemory();
  }();
  return *fallback;
}

int StarsForHits(int hits) { return hits < 0 ? 0 : hits >= 3 ? 0 : 3 - hits; }

// Three hits still earn bronze although StarsForHits gives 0 there; four hits earn neither.
int MedalForHits(int hits) { return hits < 0 || hits > 3 ? 0 : hits <= 1 ? 1 : hits; }

void KeepBestRating(PrefsStore& prefs, int modeNo, int levelNo, int hits) {
  const int stars = StarsForHits(hits), medal = MedalForHits(hits);
  const std::string starsKey = keys::BestStars(modeNo, levelNo), medalKey = keys::BestMedal(modeNo, levelNo);
  if (stars > prefs.GetInt(starsKey)) prefs.SetInt(starsKey, stars);
  const int kept = prefs.GetInt(medalKey);
  // A lower medal number is better, but 0 means none, so a kept 0 must not win the comparison: 0
  // then 3 stores 3, and 3 then 1 stores 1.
  if (medal > 0 && (kept <= 0 || medal < kept)) prefs.SetInt(medalKey, medal);
}

int LevelsDone(const PrefsStore& prefs, const Chapter& chapter) {
  const int unlocked = prefs.GetInt(chapter.counterKey);
  int done = 0;
  for (int level = 0; level < chapter.levelCount; ++level) {
    // The last level never raises the counter, so its medal is what counts it: a counter of 24
    // covers levels 0 to 23 of 25.
    if (level < unlocked || prefs.GetInt(keys::BestMedal(chapter.modeNo, level)) > 0) ++done;
  }
  return done;
}

}  // namespace ds
