#pragma once
// Stored progress rules shared by the menu, the course and the quiz: first-run values, the chapters and their unlock
// step, and the shared fields that carry the player's choice from the menu into the other scenes.
#include <cstdint>
#include <string_view>

namespace ds {

class PrefsStore;
class Component;
class World;

// The five fields other scenes reach through MenuManager.instance. They are owned by the world, so they outlive
// the menu scene (and no other session sees them); every menu start makes them afresh.
struct MenuSharedFields {
  int modeNo = 0;   // chapter 1..3
  int levelNo = 0;  // level index within the chapter (the quiz uses 9, 19, 29, 39)
  bool freeCoins = false;
  bool skipLevel = false;
  bool continueLevel = false;
};
MenuSharedFields& SharedMenuFields(World& world);
void ResetSharedMenuFields(World& world);

struct Chapter {
  int modeNo;
  std::string_view counterKey;  // its stored unlock counter
  int levelCount;               // 25, 15, 20
  int lastLevel() const { return levelCount - 1; }
};
// The chapter of `modeNo`, or nullptr outside 1..3.
const Chapter* FindChapter(int modeNo);

// Writes the first-run value of every key that does not exist yet, in the fixed order; existing keys stay.
// `carCount` is the number of cars in the showroom list.
void PlayerPrefInitialization(PrefsStore& prefs, int carCount);

// Adds `amount` (negative: takes it) to the stored coins, held at the ends of the stored integer's range.
void AddCoins(PrefsStore& prefs, int64_t amount);

// Raises the counter under `counterKey` by one when `levelPlayed` is at or beyond it and is not `limit`.
// Returns true when it raised the counter.
bool ChapterUnlockStep(PrefsStore& prefs, std::string_view counterKey, int limit, int levelPlayed);

// The rating of a completed drive by its hits, as the completed panel shows it: stars 3 (no hit), 2, 1, and 0 from
// three hits on; medal 1 gold (up to one hit), 2 silver, 3 bronze, and 0 past three hits.
int StarsForHits(int hits);
int MedalForHits(int hits);
// Keeps the best rating of level `levelNo` of chapter `modeNo` under its keys of its own: a drive that rates
// lower never replaces a better one. Ratings of none (0) are not stored.
void KeepBestRating(PrefsStore& prefs, int modeNo, int levelNo, int hits);
// Levels of the chapter done: every level below its unlock counter, and any other with a kept rating.
int LevelsDone(const PrefsStore& prefs, const Chapter& chapter);

// The world's preferences store, or an in-memory stand-in (with one error line) when none is installed.
PrefsStore& Prefs(const Component& component);

}  // namespace ds
