#pragma once
// What the current OpenGL context runs on.
#include <string>

namespace ds {

// GL_RENDERER of the current context ("" when there is none).
std::string CurrentRendererName();

// True when the current context draws on the CPU: Mesa's llvmpipe, softpipe or swrast (Xvfb, CI, virtual machines,
// remote desktops, machines without a GPU driver), where every pixel's cost is paid by the processor.
bool IsSoftwareRenderer();

}  // namespace ds
