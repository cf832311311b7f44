#pragma once
// What the player has achieved, on the level panel and the chapter cards: each level tile shows its best stars and
// medal (kept under keys of their own at each completion) and, locked, its number on the lock; each chapter card
// says how many of its levels are done. Read from the store whenever the panel is shown.
#include <vector>

#include "platform/core/component.h"

namespace ds {

class Button;
class Image;
class Text;

class LevelProgress : public Component {
  DS_COMPONENT(LevelProgress)
 public:
  // The level button containers of chapters one, two and three ("Level<n>" children); may be empty.
  std::vector<ObjectRef> chapters;
  // The chapter cards' "levels done" labels, chapter one first; may be empty.
  std::vector<Ref<Text>> chapterLabels;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  struct Tile {
    int modeNo = 0, levelNo = 0;
    Ref<Button> button;
    ObjectRef lockedNumber;
    Ref<Image> stars[3];
    Ref<Image> medal;
  };
  void Refresh();

  std::vector<Tile> tiles_;
};

}  // namespace ds
