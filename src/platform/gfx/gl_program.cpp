/*
 * Turns two shader sources into one linked program. BuildProgram sends each source through
 * CompileStage, links the results and reads the link status; whichever step fails puts the
 * driver's log, fetched by InfoLog, into `error`. On success `error` is left untouched, so callers
 * should judge by the returned program and not by the text.
 */
#include "platform/gfx/gl_program.h"

#include <vector>

namespace ds {
namespace {

// Default precisions for ES; desktop GLSL accepts and ignores the same statements.
constexpr std::string_view kPrecision =
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length counts the closing NUL, so "abc" gives 4. One zeroed byte is kept even for
  // length 0, so that reading the buffer as a C string finds its end.
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, log.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  std::string text(log.data());
  if (text.empty()) text = "(the driver gave no log)";
  return text;
}

// Returns the shader, or 0 with `error` set.
GLuint CompileStage(std::string_view name, GLenum stage, std::string_view source, GlslDialect dialect,
                    std::string& error) {
  const std::string_view version = GlslVersionLine(dialect);
  // The order matters: GLSL wants #version first, and the precisions must precede the code that
  // relies on them. #line restarts the numbering, so the driver's messages count lines from
  // `source` and not from the prepended text.
  const char* parts[] = {version.data(), kPrecision.data(), "#line 1\n", source.data()};
  const GLint lengths[] = {static_cast<GLint>(version.size()), static_cast<GLint>(kPrecision.size()), 8,
                           static_cast<GLint>(source.size())};
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 4, parts, lengths);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = "shader " + std::string(name) + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " +
            InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlslDialect CurrentGlslDialect() { return epoxy_is_desktop_gl() ? GlslDialect::Desktop330 : GlslDialect::Es300; }

std::string_view GlslVersionLine(GlslDialect dialect) {
  return dialect == GlslDialect::Es300 ? "#version 300 es\n" : "#version 330 core\n";
}

GlProgram BuildProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                       GlslDialect dialect, std::string& error) {
  const GLuint vertex = CompileStage(name, GL_VERTEX_SHADER, vertexSource, dialect, error);
  if (vertex == 0) return {};
  const GLuint fragment = CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource, dialect, error);
  // The stages are bare ids without an owner, so the vertex shader has to be deleted by hand here.
  if (fragment == 0) {
    glDeleteShader(vertex);
    return {};
  }
  GlProgram program(glCreateProgram());
  glAttachShader(program.Id(), vertex);
  glAttachShader(program.Id(), fragment);
  glLinkProgram(program.Id());
  // A linked program needs its shaders no more; detached, the driver frees their compiled text at once.
  glDetachShader(program.Id(), vertex);
  glDetachShader(program.Id(), fragment);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program.Id(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log must be read before returning, since leaving the function deletes the failed
    // program.
    error = "shader " + std::string(name) + " (link): " + InfoLog(program.Id(), true);
    return {};
  }
  return program;
}

}  // namespace ds
