/*
 * Gives the scene a framebuffer of its own when the window's will not do, then paints the result
 * over the window. Configure only records settings; Begin makes the buffers when the settings or
 * the window size changed; End averages the samples, if there are any, and draws the picture with
 * one textured triangle. Each frame needs Begin, the scene's drawing and End in that order. When
 * the buffers cannot be made, direct_ makes Begin hand out the window itself and End do nothing.
 */
#include "platform/gfx/scene_target.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>

#include "platform/core/log.h"
#include "platform/gfx/gl_program.h"

namespace ds {
namespace {

// One triangle over the whole viewport, its picture's corners at the viewport's.
const char* const kStretchVertex = R"(
out vec2 vUv;
void main() {
  vUv = vec2(gl_VertexID == 1 ? 2.0 : 0.0, gl_VertexID == 2 ? 2.0 : 0.0);
  gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kStretchFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uPicture;
void main() { fragColor = textureLod(uPicture, vUv, 0.0); }
)";

}  // namespace

int SceneTarget::MaxSamples() {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  return std::max(most, 0);
}

void SceneTarget::Configure(int samples, float scale) {
  samples = std::clamp(samples, 0, MaxSamples());
  // clamp lets NaN through, and NaN never equals itself, so the test below would see a change at
  // every call and have the buffers made again.
  scale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
  if (samples == samples_ && scale == scale_) return;
  samples_ = samples;
  scale_ = scale;
  // A failed Begin left 0 samples and scale 1, so asking again for the settings that failed counts
  // as a change and gets a new try.
  direct_ = false;
  made_ = false;  // made again, at the new count and size, by the next Begin
}

bool SceneTarget::Make(Buffers& buffers, glm::ivec2 size, int samples, bool withDepth, GLint filter) {
  buffers = Buffers{};
  buffers.framebuffer = GlFramebuffer::Create();
  glBindFramebuffer(GL_FRAMEBUFFER, buffers.framebuffer.Id());
  if (samples > 0) {
    buffers.samples = GlRenderbuffer::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, buffers.samples.Id());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers.samples.Id());
  } else {
    buffers.picture = GlTexture::Create();
    glBindTexture(GL_TEXTURE_2D, buffers.picture.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffers.picture.Id(), 0);
  }
  if (withDepth) {
    buffers.depth = GlRenderbuffer::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, buffers.depth.Id());
    // The sample count must match the colour's or the framebuffer is incomplete. With 0 samples
    // this is plain single-sampled storage, so one call serves both cases.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers.depth.Id());
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool SceneTarget::MakeStretch() {
  if (stretch_) return true;
  std::string error;
  stretch_ = BuildProgram("scene stretch", kStretchVertex, kStretchFragment, CurrentGlslDialect(), error);
  if (!stretch_) {
    LogError("graphics: " + error);
    return false;
  }
  glUseProgram(stretch_.Id());
  glUniform1i(glGetUniformLocation(stretch_.Id(), "uPicture"), 0);
  glUseProgram(0);
  // A core profile refuses to draw with no vertex array bound, even when the shader reads no
  // attributes.
  noVertices_ = GlVertexArray::Create();
  return true;
}

glm::ivec2 SceneTarget::Begin(glm::ivec2 windowPixels) {
  if (!Offscreen()) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return windowPixels;
  }
  if (!made_ || windowPixels != window_) {
    window_ = windowPixels;
    // 1920 x 1080 at 0.75 gives 1440 x 810. The floor of 1 covers a window of 0 x 0, as an
    // attachment without pixels makes the framebuffer incomplete.
    size_ = glm::max(glm::ivec2(glm::round(glm::vec2(windowPixels) * scale_)), glm::ivec2(1));
    const GLint filter = size_ == window_ ? GL_NEAREST : GL_LINEAR;
    // The stretch program comes first, as without it the buffers could not be shown. The resolve
    // target is made only for multisampling and has no depth, since End copies only colour into
    // it.
    made_ = MakeStretch() && Make(scene_, size_, samples_, true, filter) &&
            (samples_ == 0 || Make(resolved_, size_, 0, false, filter));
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
  const Buffers* shown = &scene_;
  if (samples_ > 0) {
    // Samples are only averaged by a blit, at the buffer's own size.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.framebuffer.Id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.framebuffer.Id());
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    shown = &resolved_;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window_.x, window_.y);
  // State left on by the scene's drawing could drop parts of the picture or mix it with the
  // window's old content. It stays off after End, so whoever draws next must set what it needs.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(stretch_.Id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shown->picture.Id());
  glBindVertexArray(noVertices_.Id());
  // The vertices land at (-1, -1), (3, -1) and (-1, 3) with uvs (0, 0), (2, 0) and (0, 2), so the
  // viewport shows exactly uv 0 to 1.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace ds
