#include "game/game_classes.h"
#include "game/menu/graphics_menu.h"
#include "game/menu/menu_manager.h"
#include "game/menu/quiz_menu.h"
#include "game/menu/rotator.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterMenuClasses() {
  for (const ClassInfo* c : {&MenuManager::StaticClass(), &QuizMenu::StaticClass(), &Rotator::StaticClass(),
                             &GraphicsMenu::StaticClass()})
    RegisterClass(*c);
}

}  // namespace ds
