#include "game/ads/reward_grant.h"

#include <optional>

#include "game/course/game_manager.h"
#include "game/menu/menu_manager.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace ds {
namespace {
constexpr int kFreeCoins = 200;
}  // namespace

void GrantRewards(World& world) {
  MenuSharedFields& flags = SharedMenuFields();
  PrefsStore* prefs = world.Service<PrefsStore>();
  // Everything one ad grants is one transaction.
  std::optional<PrefsStore::Batch> batch;
  if (prefs) batch.emplace(*prefs);
  if (flags.continueLevel) {
    if (GameManager* course = GameManager::instance.get()) course->ContinueGameByWatchingAd();
    flags.continueLevel = false;
  }
  if (flags.freeCoins) {
    if (prefs) AddCoins(*prefs, kFreeCoins);
    flags.freeCoins = false;
  }
  if (flags.skipLevel) {
    // The skip's unlock step holds in any scene; the menu's buttons are refreshed only while a menu is live.
    if (prefs) GrantSkipLevelReward(*prefs);
    flags.skipLevel = false;
  }
}

}  // namespace ds
