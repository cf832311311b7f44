#pragma once
// A traffic sign board's trigger volume: when the player's car drives in, every guidance panel is hidden and the
// explanation of the board's sign is shown. The board's own tag names the sign (see kSignBoards).
#include <string_view>

#include "game/guidance/instructions_handle.h"
#include "platform/core/component.h"

namespace ds {

// One sign a board can carry: its tag, the panel of InstructionsHandle that explains it, and the sign post mesh
// whose plate has the sign's outline.
struct SignBoard {
  std::string_view tag;
  ObjectRef InstructionsHandle::*panel;
  std::string_view plate;
};

// The 29 board tags, in the order they are tested.
extern const SignBoard kSignBoards[29];
// The row of `tag`, or nullptr for a tag no board carries.
const SignBoard* FindSignBoard(std::string_view tag);

class TrafficBoardsGuidance : public Component {
  DS_COMPONENT(TrafficBoardsGuidance)
 public:
  void OnTriggerEnter(GameObject& other) override;
};

}  // namespace ds
