/*
 * Reads the renderer name from the current OpenGL context and recognises software rasterisers by
 * parts of that name.
 */
#include "platform/gfx/gl_info.h"

#include <epoxy/gl.h>

#include <string_view>

namespace ds {

std::string CurrentRendererName() {
  // glGetString returns null on failure, and a std::string must not be built from null.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name != nullptr ? name : "";
}

bool IsSoftwareRenderer() {
  const std::string name = CurrentRendererName();
  for (std::string_view software : {"llvmpipe", "softpipe", "swrast"}) {
    if (name.find(software) != std::string::npos) return true;
  }
  return false;
}

}  // namespace ds
