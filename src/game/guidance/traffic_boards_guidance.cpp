#include "game/guidance/traffic_boards_guidance.h"

#include "game/course/track_triggers.h"
#include "game/guidance/instructions_handle.h"
#include "game/signs/sign_boards.h"
#include "platform/core/game_object.h"

namespace ds {

DS_DEFINE_COMPONENT(TrafficBoardsGuidance)
void TrafficBoardsGuidance::Describe(ClassBuilder<TrafficBoardsGuidance>&) {}

void TrafficBoardsGuidance::OnTriggerEnter(GameObject& other) {
  if (!IsPlayer(other)) return;
  InstructionsHandle* guidance = InstructionsHandle::instance.get();
  if (!guidance) return;
  // Every row is tested, without stopping at a match; a board has one tag, so at most one row applies.
  const std::string& tag = gameObject().tag();
  for (const SignBoard& row : kSignBoards) {
    if (tag != row.tag) continue;
    guidance->ShowOnlyPanel(row.panel);
  }
}

}  // namespace ds
