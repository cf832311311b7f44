#include "platform/gfx/scene_target.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "platform/core/log.h"

namespace ds {

int SceneTarget::MaxSamples() {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  return std::max(most, 0);
}

void SceneTarget::Configure(int samples, float scale) {
  samples = std::clamp(samples, 0, MaxSamples());
  scale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
  if (samples == samples_ && scale == scale_) return;
  samples_ = samples;
  scale_ = scale;
  direct_ = false;
  made_ = false;  // made again, at the new count and size, by the next Begin
}

bool SceneTarget::Make(Buffers& buffers, glm::ivec2 size, int samples, bool withDepth) {
  buffers = Buffers{};
  buffers.framebuffer = GlFramebuffer::Create();
  glBindFramebuffer(GL_FRAMEBUFFER, buffers.framebuffer.Id());
  buffers.colour = GlRenderbuffer::Create();
  glBindRenderbuffer(GL_RENDERBUFFER, buffers.colour.Id());
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers.colour.Id());
  if (withDepth) {
    buffers.depth = GlRenderbuffer::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, buffers.depth.Id());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers.depth.Id());
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

glm::ivec2 SceneTarget::Begin(glm::ivec2 windowPixels) {
  if (!Offscreen()) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return windowPixels;
  }
  if (!made_ || windowPixels != window_) {
    window_ = windowPixels;
    size_ = glm::max(glm::ivec2(glm::round(glm::vec2(windowPixels) * scale_)), glm::ivec2(1));
    made_ = Make(scene_, size_, samples_, true) && (samples_ == 0 || Make(resolved_, size_, 0, false));
    if (!made_) {
      // Drawing straight into the window still works; only the smoothing or the scaling is lost (and, in a window
      // without a depth buffer, the order of surfaces).
      LogError("graphics: cannot make a " + std::to_string(size_.x) + " x " + std::to_string(size_.y) + ", " +
               std::to_string(samples_) + "-sample scene buffer; drawing without it");
      samples_ = 0;
      scale_ = 1.0f;
      direct_ = true;
      scene_ = Buffers{};
      resolved_ = Buffers{};
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return windowPixels;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer.Id());
  return size_;
}

void SceneTarget::End() {
  if (!Offscreen() || !made_) return;
  GLuint source = scene_.framebuffer.Id();
  if (samples_ > 0) {
    // A multisampled buffer resolves only at its own size and, on some drivers, only into its own format: resolve
    // into a plain buffer first, then copy that to the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.framebuffer.Id());
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = resolved_.framebuffer.Id();
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, window_.x, window_.y, GL_COLOR_BUFFER_BIT,
                    size_ == window_ ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace ds
