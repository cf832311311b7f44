#pragma once
// Stored progress rules shared by the menu, the course and the quiz: first-run values, the chapters and their unlock
// step, and the shared fields that carry the player's choice from the menu into the other scenes.
#include <cstdint>
#include <string_view>

namespace ds {

class PrefsStore;
class Component;

// The five fields other scenes reach through MenuManager.instance. They are owned by the process, so they outlive
// the menu scene; every menu start makes them afresh.
struct MenuSharedFields {
  int modeNo = 0;   // chapter 1..3
  int levelNo = 0;  // level index within the chapter (the quiz uses 9, 19, 29, 39)
  bool freeCoins = false;
  bool skipLevel = false;
  bool continueLevel = false;
};
MenuSharedFields& SharedMenuFields();
void ResetSharedMenuFields();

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

// The world's preferences store, or an in-memory stand-in (with one error line) when none is installed.
PrefsStore& Prefs(const Component& component);

}  // namespace ds
