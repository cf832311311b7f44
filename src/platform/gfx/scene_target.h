#pragma once
// Where the 3D scene is drawn: straight into the window's framebuffer, or, for multisampling, a resolution scale
// below 1 or a window without a depth buffer, into an offscreen framebuffer that is then resolved and stretched onto
// the window, under the UI, which is always drawn at the window's own resolution (and needs no depth). The stretch is
// a draw of its own, not a framebuffer blit: on a software renderer the blit compiles the driver's own shaders, which
// cost a few MB of resident memory. Needs a current OpenGL 3.3 core or ES 3.0 context for its life.
#include <glm/vec2.hpp>

#include "platform/gfx/gl_object.h"

namespace ds {

class SceneTarget {
 public:
  // `windowDepth`: the window's framebuffer has a depth buffer, so a scene at its full size can be drawn into it.
  explicit SceneTarget(bool windowDepth = true) : windowDepth_(windowDepth) {}
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // `samples` per pixel (0: none; brought down to what the driver offers) and `scale` of the window's pixels (0.25
  // to 1), used from the next Begin.
  void Configure(int samples, float scale);
  // Binds the framebuffer the scene is drawn into this frame and returns its size in pixels.
  glm::ivec2 Begin(glm::ivec2 windowPixels);
  // Puts the scene drawn since Begin onto the window's framebuffer and leaves that bound.
  void End();

  int Samples() const { return samples_; }
  float Scale() const { return scale_; }
  // The most samples the driver allows for a colour renderbuffer.
  static int MaxSamples();

 private:
  struct Buffers {
    GlFramebuffer framebuffer;
    GlRenderbuffer samples, depth;  // colour in `samples` when multisampled, else in `picture`
    GlTexture picture;
  };
  bool Offscreen() const { return !direct_ && (samples_ > 0 || scale_ < 1.0f || !windowDepth_); }
  // `filter` is how a picture (not multisampled) is stretched.
  static bool Make(Buffers& buffers, glm::ivec2 size, int samples, bool withDepth, GLint filter);
  bool MakeStretch();

  bool windowDepth_;
  int samples_ = 0;
  float scale_ = 1.0f;
  bool direct_ = false;             // the buffers could not be made: drawn straight into the window
  glm::ivec2 window_{0}, size_{0};  // what the buffers were made for
  Buffers scene_;                   // drawn into: multisampled when samples_ > 0
  Buffers resolved_;                // the multisampled scene resolved at its own size
  bool made_ = false;
  GlProgram stretch_;         // draws a picture over the whole viewport
  GlVertexArray noVertices_;  // the stretch makes its one triangle from the vertex index
};

}  // namespace ds
