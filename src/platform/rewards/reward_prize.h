#pragma once
// One prize of the rewards components: what it is counted in, how many, and its picture.
#include <string>

#include "platform/core/reflection.h"

namespace ds {

struct RewardPrize {
  DS_RECORD(RewardPrize)
  std::string unit;
  int amount = 0;
  SpriteRef sprite;
};

}  // namespace ds
