#pragma once
// A traffic sign board's trigger volume: when the player's car drives in, every guidance panel is hidden and the
// explanation of the board's sign is shown. The board's own tag names the sign (see kSignBoards).
#include "platform/core/component.h"

namespace ds {

class TrafficBoardsGuidance : public Component {
  DS_COMPONENT(TrafficBoardsGuidance)
 public:
  void OnTriggerEnter(GameObject& other) override;
};

}  // namespace ds
