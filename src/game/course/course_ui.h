#pragma once
// Null-safe writes to the course's widgets: a panel or label missing from the scene is skipped, never dereferenced.
#include <string>

#include "platform/core/handle.h"
#include "platform/ui/widgets.h"

namespace ds {

inline void SetText(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->text = std::move(text);
}

}  // namespace ds
