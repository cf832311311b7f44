/*
 * Registers the menu's component classes with the reflection system, one RegisterClass call for
 * each entry in a list. A new menu component has to be added to that list to be registered here.
 */
#include "game/game_classes.h"
#include "game/menu/car_tile_marks.h"
#include "game/menu/daily_reward_payout.h"
#include "game/menu/graphics_menu.h"
#include "game/menu/level_progress.h"
#include "game/menu/menu_manager.h"
#include "game/menu/quiz_menu.h"
#include "game/menu/refusal_hint.h"
#include "game/menu/rotator.h"
#include "game/menu/shop_item_looks.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterMenuClasses() {
  // The list holds pointers because an initializer list cannot hold references.
  for (const ClassInfo* c :
       {&MenuManager::StaticClass(), &QuizMenu::StaticClass(), &Rotator::StaticClass(), &LevelProgress::StaticClass(),
        &RefusalHint::StaticClass(), &CarTileMarks::StaticClass(), &ShopItemLooks::StaticClass(),
        &DailyRewardPayout::StaticClass(), &GraphicsMenu::StaticClass()})
    RegisterClass(*c);
}

}  // namespace ds
