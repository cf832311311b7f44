#pragma once
// The traffic sign boards a level can put beside the road, by tag: what the level files, the course's builder, the
// guidance panels and anything that reads signs look up. Course-neutral: plain data, no component.
#include <string_view>

namespace ds {

// One sign a board can carry: its tag, the field of InstructionsHandle whose panel explains it, and the sign post
// mesh whose plate has the sign's outline.
struct SignBoard {
  std::string_view tag;
  std::string_view panel;
  std::string_view plate;
};

// The 29 board tags, in the order they are tested.
extern const SignBoard kSignBoards[29];
// The row of `tag`, or nullptr for a tag no board carries.
const SignBoard* FindSignBoard(std::string_view tag);

}  // namespace ds
