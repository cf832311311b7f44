#include "game/state/reward_grant.h"

#include <optional>

#include "game/state/progress.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace ds {
namespace {
constexpr int kFreeCoins = 200;
}  // namespace

void GrantRewards(World& world) {
  MenuSharedFields& flags = SharedMenuFields(world);
  PrefsStore* prefs = world.Service<PrefsStore>();
  // Everything one ad grants is one transaction.
  std::optional<PrefsStore::Batch> batch;
  if (prefs) batch.emplace(*prefs);
  if (flags.continueLevel) {
    world.events().Send(RewardEarned{RewardKind::Continue});
    flags.continueLevel = false;
  }
  if (flags.freeCoins) {
    if (prefs) AddCoins(*prefs, kFreeCoins);
    world.events().Send(RewardEarned{RewardKind::FreeCoins});
    flags.freeCoins = false;
  }
  if (flags.skipLevel) {
    // The skip's unlock step holds in any scene; the menu's buttons are refreshed only while a menu is live.
    GrantSkipLevelReward(world);
    flags.skipLevel = false;
  }
}

void GrantSkipLevelReward(World& world) {
  PrefsStore* prefs = world.Service<PrefsStore>();
  MenuSharedFields& shared = SharedMenuFields(world);
  const Chapter* chapter = FindChapter(shared.modeNo);
  if (!prefs || !chapter) return;
  if (ChapterUnlockStep(*prefs, chapter->counterKey, chapter->lastLevel(), shared.levelNo))
    shared.levelNo = prefs->GetInt(chapter->counterKey);
  world.events().Send(RewardEarned{RewardKind::SkipLevel});
}

}  // namespace ds
