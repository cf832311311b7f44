#pragma once
// The game's background music, a seamless loop.
#include "dsp.h"

namespace sfx {

Buffer MakeBackgroundMusic();

}  // namespace sfx
