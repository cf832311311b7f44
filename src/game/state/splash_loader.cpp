/*
 * Schedules the menu scene's load by handler name; the string given to Invoke must match the one
 * Describe registers, or the handler is not found.
 */
#include "game/state/splash_loader.h"

#include "platform/core/world.h"

namespace ds {

namespace {
constexpr float kSplashSeconds = 10.0f;
constexpr int kMenuScene = 1;
}  // namespace

DS_DEFINE_COMPONENT(SplashLoader)
void SplashLoader::Describe(ClassBuilder<SplashLoader>& c) { c.Handler("LoadNextScene", &SplashLoader::LoadNextScene); }

void SplashLoader::Start() { Invoke("LoadNextScene", kSplashSeconds); }

void SplashLoader::LoadNextScene() { world().LoadScene(kMenuScene); }

}  // namespace ds
