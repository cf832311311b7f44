#pragma once
// GLSL programs from source text. Every shader is written once for both OpenGL 3.3 core and OpenGL ES 3.00; only the
// first line (the version header) differs. Compile and link failures come back with the shader's name and the full
// driver log, never as a silent black screen.
#include <string>
#include <string_view>

#include "platform/gfx/gl_object.h"

namespace ds {

enum class GlslDialect { Desktop330, Es300 };

// The dialect the current context speaks.
GlslDialect CurrentGlslDialect();

// The first line of every shader in `dialect`, with a newline.
std::string_view GlslVersionLine(GlslDialect dialect);

// Compiles `vertexSource` and `fragmentSource` (without version line; it is prepended) and links them. On failure
// returns an empty program and sets `error` to "shader <name> (<stage>): <log>".
GlProgram BuildProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                       GlslDialect dialect, std::string& error);

}  // namespace ds
