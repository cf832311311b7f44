#pragma once
// Draws Dear ImGui's draw lists with one shader over two textures: the glyphs in a single channel and the sprites in
// colour. Sprite texture coordinates are moved along u by kSpriteUvOffset, so text, shapes and pictures of one clip
// rectangle still draw in a single call. Needs a current OpenGL 3.3 core or ES 3.0 context for its life.
#include <memory>
#include <string>

#include "platform/gfx/gl_object.h"

struct ImDrawData;

namespace ds {

// Added to a sprite's u coordinates: u >= 1.5 samples the sprite texture at u - kSpriteUvOffset.
constexpr float kSpriteUvOffset = 2.0f;

class UiBackend {
 public:
  // Compiles the shader; null with `error` set when that fails. Tells ImGui whether draw lists may pass 64K
  // vertices (they may where the driver draws with a base vertex).
  static std::unique_ptr<UiBackend> Create(std::string& error);

  // Draws `data` into the current framebuffer with `glyphs` (one channel: coverage) and `sprites` (RGBA).
  void Render(const ImDrawData& data, const GlTexture& glyphs, const GlTexture& sprites);

 private:
  UiBackend() = default;
  GlProgram program_;
  GLint projection_ = -1;
  GlVertexArray vertexArray_;
  GlBuffer vertices_, indices_;
  bool baseVertex_ = false;  // glDrawElementsBaseVertex is there (OpenGL 3.2, ES 3.2)
};

}  // namespace ds
