/*
 * Turns ImGui's draw data into OpenGL calls. Create builds the program, the vertex array and both
 * buffers once; Render then uploads each draw list into those buffers and draws its commands in
 * order, so later shapes blend over earlier ones. The fragment shader picks the texture from u
 * alone: 2.25 reads the sprites at 0.25, while anything below 1.5 reads glyph coverage as the
 * alpha of white. An ImGui context must exist before Create, which writes to its IO.
 */
#include "platform/gfx/ui_backend.h"

#include <imgui.h>

#include <cstddef>

#include "platform/gfx/gl_program.h"

namespace ds {
namespace {

constexpr GLint kGlyphUnit = 0;
constexpr GLint kSpriteUnit = 1;

const char* const kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Neither texture has mipmaps, so the lookups need no derivatives and may sit in a branch.
const char* const kFragment = R"(
in vec2 vUv;
in vec4 vColour;
out vec4 fragColor;
uniform sampler2D uGlyphs;
uniform sampler2D uSprites;
void main() {
  vec4 texel = vUv.x >= 1.5 ? textureLod(uSprites, vUv - vec2(2.0, 0.0), 0.0)
                            : vec4(1.0, 1.0, 1.0, textureLod(uGlyphs, vUv, 0.0).r);
  fragColor = vColour * texel;
}
)";

}  // namespace

std::unique_ptr<UiBackend> UiBackend::Create(std::string& error) {
  std::unique_ptr<UiBackend> backend(new UiBackend());
  backend->program_ = BuildProgram("ui", kVertex, kFragment, CurrentGlslDialect(), error);
  if (!backend->program_) return nullptr;
  const GLuint id = backend->program_.Id();
  backend->projection_ = glGetUniformLocation(id, "uProjection");
  // glUniform1i acts on the program in use. The sampler units never change afterwards, so Render
  // only has to bind textures to them.
  glUseProgram(id);
  glUniform1i(glGetUniformLocation(id, "uGlyphs"), kGlyphUnit);
  glUniform1i(glGetUniformLocation(id, "uSprites"), kSpriteUnit);
  glUseProgram(0);

  backend->vertexArray_ = GlVertexArray::Create();
  backend->vertices_ = GlBuffer::Create();
  backend->indices_ = GlBuffer::Create();
  // Bound before the index buffer, because the vertex array records that binding; each attribute
  // pointer below likewise captures the vertex buffer bound at the time of the call.
  glBindVertexArray(backend->vertexArray_.Id());
  glBindBuffer(GL_ARRAY_BUFFER, backend->vertices_.Id());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, backend->indices_.Id());
  constexpr GLsizei stride = sizeof(ImDrawVert);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // Normalised, so a colour byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);

  const int version = epoxy_gl_version();
  // epoxy gives the version as ten times the major number plus the minor, so 3.2 is 32.
  backend->baseVertex_ = version >= 32;  // OpenGL 3.2 and ES 3.2 alike
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "drivingschool";
  if (backend->baseVertex_) io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  return backend;
}

void UiBackend::Render(const ImDrawData& data, const GlTexture& glyphs, const GlTexture& sprites) {
  const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
  const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
  if (width <= 0 || height <= 0 || data.CmdListsCount == 0) return;

  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that the target's alpha builds up as coverage: 0.5 drawn over 0.5
  // leaves 0.5 + 0.5 * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);

  // Window coordinates, y down, to clip space.
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  // Column by column, as OpenGL reads it. For an 800 x 600 display at the origin, x 0 and 800 map
  // to -1 and 1, and y 0 and 600 to 1 and -1.
  const float projection[16] = {2.0f / (r - l), 0.0f, 0.0f, 0.0f,  0.0f, 2.0f / (t - b),    0.0f,
                                0.0f,           0.0f, 0.0f, -1.0f, 0.0f, (r + l) / (l - r), (t + b) / (b - t),
                                0.0f,           1.0f};
  glUseProgram(program_.Id());
  glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
  glActiveTexture(GL_TEXTURE0 + kSpriteUnit);
  glBindTexture(GL_TEXTURE_2D, sprites.Id());
  glActiveTexture(GL_TEXTURE0 + kGlyphUnit);
  glBindTexture(GL_TEXTURE_2D, glyphs.Id());
  glBindVertexArray(vertexArray_.Id());  // holds the index buffer; the vertex buffer binding is not vertex array state
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.Id());

  constexpr GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    // Each list replaces the contents of both buffers, so its commands' offsets count from the
    // start of that list.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size * sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size * sizeof(ImDrawIdx)),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& command : list.CmdBuffer) {
      if (command.ElemCount == 0) continue;
      // The clip rectangle in framebuffer pixels, y up.
      const float x0 = (command.ClipRect.x - data.DisplayPos.x) * data.FramebufferScale.x;
      const float y0 = (command.ClipRect.y - data.DisplayPos.y) * data.FramebufferScale.y;
      const float x1 = (command.ClipRect.z - data.DisplayPos.x) * data.FramebufferScale.x;
      const float y1 = (command.ClipRect.w - data.DisplayPos.y) * data.FramebufferScale.y;
      if (x1 <= x0 || y1 <= y0) continue;
      // OpenGL measures the scissor from the bottom: in a 600-pixel-high framebuffer, a clip from
      // y 100 to 150 starts at 450 and is 50 high.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(height - y1), static_cast<GLsizei>(x1 - x0),
                static_cast<GLsizei>(y1 - y0));
      // OpenGL wants a byte offset into the bound index buffer, so index 300 of a 16-bit list
      // becomes 600.
      const void* first = reinterpret_cast<const void*>(command.IdxOffset * sizeof(ImDrawIdx));
      if (baseVertex_) {
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), indexType, first,
                                 static_cast<GLint>(command.VtxOffset));
      } else {
        // No vertex offset is passed here; without the flag set in Create, ImGui leaves VtxOffset
        // at zero.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), indexType, first);
      }
    }
  }
  // Culling and depth testing stay off, and the viewport and blend factors stay as set above, so
  // whatever draws next must set those it relies on.
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glUseProgram(0);
}

}  // namespace ds
