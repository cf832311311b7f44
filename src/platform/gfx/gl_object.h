/*
 * Ties the life of one GL object to one C++ value and makes its kind part of the type, so a buffer
 * cannot be passed where a texture is expected. Id 0 means empty throughout: a move leaves it
 * behind, Release skips it and the bool test looks for it.
 */
#pragma once
// Owning wrappers for OpenGL object names: deleted with their owner, moved but never copied. Needs a current context.
#include <epoxy/gl.h>

#include <utility>

namespace ds {

enum class GlKind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program };

template <GlKind Kind>
class GlObject {
 public:
  GlObject() = default;
  // Takes over `id`: from here on the wrapper deletes it, so no other owner may.
  explicit GlObject(GLuint id) : id_(id) {}
  GlObject(GlObject&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  GlObject& operator=(GlObject&& other) noexcept {
    // Without this test, a self-move would delete the object and end up empty.
    if (this != &other) {
      Release();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;
  ~GlObject() { Release(); }

  // Makes a fresh object of this kind (programs come from BuildProgram instead).
  static GlObject Create() {
    // No branch below matches Program, so for that kind the id stays 0 and the result is empty.
    GLuint id = 0;
    if constexpr (Kind == GlKind::Buffer) glGenBuffers(1, &id);
    if constexpr (Kind == GlKind::VertexArray) glGenVertexArrays(1, &id);
    if constexpr (Kind == GlKind::Texture) glGenTextures(1, &id);
    if constexpr (Kind == GlKind::Framebuffer) glGenFramebuffers(1, &id);
    if constexpr (Kind == GlKind::Renderbuffer) glGenRenderbuffers(1, &id);
    return GlObject(id);
  }

  GLuint Id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  void Release() {
    if (id_ == 0) return;
    if constexpr (Kind == GlKind::Buffer) glDeleteBuffers(1, &id_);
    if constexpr (Kind == GlKind::VertexArray) glDeleteVertexArrays(1, &id_);
    if constexpr (Kind == GlKind::Texture) glDeleteTextures(1, &id_);
    if constexpr (Kind == GlKind::Framebuffer) glDeleteFramebuffers(1, &id_);
    if constexpr (Kind == GlKind::Renderbuffer) glDeleteRenderbuffers(1, &id_);
    if constexpr (Kind == GlKind::Program) glDeleteProgram(id_);
    // A zeroed id turns a second Release into a no-op.
    id_ = 0;
  }

  GLuint id_ = 0;
};

using GlBuffer = GlObject<GlKind::Buffer>;
using GlVertexArray = GlObject<GlKind::VertexArray>;
using GlTexture = GlObject<GlKind::Texture>;
using GlFramebuffer = GlObject<GlKind::Framebuffer>;
using GlRenderbuffer = GlObject<GlKind::Renderbuffer>;
using GlProgram = GlObject<GlKind::Program>;

}  // namespace ds
