/*
 * Registers the SplashLoader component class with the engine.
 */
#include "game/game_classes.h"
#include "game/state/splash_loader.h"

namespace ds {

void RegisterStateClasses() { RegisterClass(SplashLoader::StaticClass()); }

}  // namespace ds
