/*
 * Registers the two audio components, AudioManager and SoundOnShow, as classes.
 */
#include "game/audio/audio_manager.h"
#include "game/game_classes.h"

namespace ds {

void RegisterAudioClasses() {
  RegisterClass(AudioManager::StaticClass());
  RegisterClass(SoundOnShow::StaticClass());
}

}  // namespace ds
