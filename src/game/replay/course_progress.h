#pragma once
// How far the player has come through the course's checkpoints, read the same way by the recorder and the ghost.
#include <cstddef>

namespace ds {

// Checkpoints crossed so far (a crossed checkpoint removes itself at the end of its frame).
size_t CheckpointsCrossed();

}  // namespace ds
