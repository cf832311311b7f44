#pragma once
// The game's sound effects, one recipe each.
#include "dsp.h"

namespace sfx {

Buffer MakeClick();
Buffer MakeBackButtonClick();
Buffer MakePlayButtonClick();
Buffer MakeCarSelection();
Buffer MakeCrash();
Buffer MakeGameFailed();
Buffer MakeIndicatorTick();
// Seamless idle loop; the game pitches it with engine speed.
Buffer MakeEngine();
Buffer MakeCoin();
Buffer MakeExaminerNote();
Buffer MakeLevelComplete();
Buffer MakeHorn();
// The double beep of a warning the player must act on (signal now).
Buffer MakeWarningBeep();

}  // namespace sfx
