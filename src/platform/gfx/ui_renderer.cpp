/*
 * Turns drawing calls in window coordinates into vertices of one ImGui draw list, which the
 * backend then draws with two textures, the glyphs and the sprites. Create makes the ImGui context
 * first, then the backend, the font atlas and the sprites. In each frame BeginFrame opens the
 * list, the Draw and Push/Pop calls add to it or turn what it holds, and Render closes what is
 * still open and submits it. Outside that span drawList is null and the drawing calls return
 * without effect. Clip and rotation depths are counted so that unbalanced calls stay harmless.
 */
#include "platform/gfx/ui_renderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/common.hpp>

#include "platform/core/log.h"
#include "platform/gfx/gl_info.h"
#include "platform/gfx/text_layout.h"
#include "platform/gfx/ui_backend.h"
#include "platform/gfx/ui_fonts.h"
#include "platform/gfx/ui_sprites.h"

namespace ds {
namespace {

// A NaN would pass through std::clamp unchanged, so it is caught first. Infinities become 0 too,
// even the positive one.
float Unit(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

// Each channel is clamped on its own and stored in 8 bits, so 0.5 becomes 128.
ImU32 ToImColor(glm::vec4 c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(Unit(c.r), Unit(c.g), Unit(c.b), Unit(c.a)));
}

// The shared guard of the rectangle, image and clip calls: NaN, infinite, zero and negative sizes
// all fail it.
bool IsDrawable(const ScreenRect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
         r.width > 0.0f && r.height > 0.0f;
}

// The largest rectangle of the sprite's shape that fits `outer`, centred in it.
ScreenRect FitAspect(const ScreenRect& outer, glm::vec2 shape) {
  // A shape without area would divide by zero below, so the outer rectangle is used as it is.
  if (shape.x <= 0.0f || shape.y <= 0.0f) return outer;
  // The tighter side decides: a 64 x 32 shape in a 100 x 100 rectangle scales by min(1.56, 3.13),
  // giving 100 x 50 placed 25 below the top.
  const float scale = std::min(outer.width / shape.x, outer.height / shape.y);
  const float width = shape.x * scale, height = shape.y * scale;
  return {outer.x + (outer.width - width) * 0.5f, outer.y + (outer.height - height) * 0.5f, width, height};
}

}  // namespace

// Everything behind the renderer, kept out of the header. The destructor's body runs before the
// members go, so the ImGui context, with its atlas and draw lists, is destroyed ahead of the
// backend and the glyph texture.
struct UiRenderer::State {
  ImGuiContext* context = nullptr;
  std::unique_ptr<UiBackend> backend;
  GlTexture glyphs;  // the fonts' atlas, one channel
  UiFonts fonts;
  UiSprites sprites;
  std::vector<std::string> problems;

  // Per frame.
  ImDrawList* drawList = nullptr;  // null outside BeginFrame .. Render
  // Taken from the widths alone: 2560 pixels over a window 1280 wide give 2.
  float pixelScale = 1.0f;         // pixels per window coordinate
  int clipDepth = 0;
  // The start is an index, not a pointer, because the vertex buffer may move as it grows.
  struct Rotation {
    int firstVertex;
    glm::vec2 centre;
    float radians;
  };
  static constexpr int kMaxRotations = 16;  // deeper pushes are counted, so pops stay balanced, but not applied
  std::array<Rotation, kMaxRotations> rotations{};
  // May exceed kMaxRotations; only entries below that limit are ever written or read.
  int rotationDepth = 0;
  std::vector<TextLine> lines;       // reused by every DrawText and MeasureText
  int drawCalls = 0, triangles = 0;  // of the last Render

  ~State() {
    if (context != nullptr) ImGui::DestroyContext(context);
  }

  // Rounds to whole pixels so glyphs land on the pixel grid.
  float Snap(float value) const { return std::round(value * pixelScale) / pixelScale; }
  void DrawImagePart(ImVec2 min, ImVec2 max, ImVec2 uvMin, ImVec2 uvMax, ImU32 tint);
};

// An early return lets `state` go, which also destroys the ImGui context. Font and sprite problems
// never stop the creation; they only gather in `problems`.
std::unique_ptr<UiRenderer> UiRenderer::Create(const std::filesystem::path& contentDir, std::string& error) {
  auto state = std::make_unique<State>();
  IMGUI_CHECKVERSION();
  state->context = ImGui::CreateContext();
  // CreateContext leaves an already current context in place, so ours has to be selected
  // explicitly.
  ImGui::SetCurrentContext(state->context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // ImGui keeps no files of ours
  io.LogFilename = nullptr;
  state->backend = UiBackend::Create(error);
  if (!state->backend) {
    error = "ui: " + error;
    return nullptr;
  }

  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  ImFontAtlas& atlas = *io.Fonts;
  // The gap keeps linear filtering from blending a glyph with its neighbour.
  atlas.TexGlyphPadding = 1;
  atlas.TexDesiredWidth = std::min(4096, static_cast<int>(largest));
  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;  // only as tall as the fonts need
  state->fonts.Add(atlas, state->problems);
  // The failed fonts must be cleared before the built-in one is added, or the second build would
  // have to bake them again.
  if (!atlas.Build()) {
    state->problems.push_back("the DejaVu fonts could not be baked; using the built-in font");
    atlas.Clear();
    state->fonts.UseBuiltIn(atlas);
    atlas.Build();
  }
  // The glyphs as one channel of coverage: a quarter of the memory of the RGBA copy ImGui would make.
  unsigned char* coverage = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsAlpha8(&coverage, &width, &height);
  state->glyphs = GlTexture::Create();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, state->glyphs.Id());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows hold one byte per pixel without padding. The default alignment of 4 would skew the
  // picture whenever the width is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
  // ImGui stores this id in its draw commands. DrawImagePart reads it back, so it must be set
  // before the first frame.
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(state->glyphs.Id())));
  // Only after the upload: `coverage` points into the memory freed here.
  atlas.ClearTexData();  // the GPU has the glyphs
  state->fonts.ReleaseFiles(atlas);

  // A software renderer keeps textures in the process's own memory, where the sprites would be its largest part.
  const bool compress = IsSoftwareRenderer() && epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  // Appends to the same list as the fonts, so the loop below logs both kinds of problem together.
  state->sprites.Load(contentDir / "sprites", largest, compress, state->problems);
  glBindTexture(GL_TEXTURE_2D, 0);
  const glm::ivec2 spriteSize = state->sprites.TextureSize();
  LogInfo("ui: fonts in a " + std::to_string(width) + " x " + std::to_string(height) + " texture, " +
          std::to_string(state->sprites.Count()) + " sprites in a " + std::to_string(spriteSize.x) + " x " +
          std::to_string(spriteSize.y) + (compress ? " compressed one" : " one"));
  for (const std::string& problem : state->problems) LogError("ui: " + problem);
  return std::unique_ptr<UiRenderer>(new UiRenderer(std::move(state)));
}

UiRenderer::UiRenderer(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here because unique_ptr can only delete State where the type is complete.
UiRenderer::~UiRenderer() = default;

const std::vector<std::string>& UiRenderer::LoadProblems() const { return state_->problems; }

// The sprite table's numbers serve directly as SpriteId: its 0 for an unknown name is
// SpriteId::None.
SpriteId UiRenderer::FindSprite(std::string_view name) const {
  return static_cast<SpriteId>(state_->sprites.Find(name));
}

glm::vec2 UiRenderer::SpriteSize(SpriteId sprite) const {
  const UiSprite* found = state_->sprites.Get(static_cast<uint32_t>(sprite));
  return found ? found->size : glm::vec2(0.0f);
}

// Selects our context again, since another one may have become current since the last frame, and
// starts with no clips or rotations open.
void UiRenderer::BeginFrame(glm::vec2 windowSize, glm::vec2 drawableSize) {
  State& s = *state_;
  ImGui::SetCurrentContext(s.context);
  // NewFrame insists that the previous frame has ended.
  if (s.drawList != nullptr) ImGui::EndFrame();  // the last frame was never rendered: drop it
  ImGuiIO& io = ImGui::GetIO();
  // Zero, negative or non-finite sizes, such as those of a minimised window, become 1, so the
  // divisions below stay finite.
  const auto positive = [](float value) { return std::isfinite(value) && value >= 1.0f ? value : 1.0f; };
  const glm::vec2 window(positive(windowSize.x), positive(windowSize.y));
  const glm::vec2 pixels(positive(drawableSize.x), positive(drawableSize.y));
  io.DisplaySize = ImVec2(window.x, window.y);
  s.pixelScale = pixels.x / window.x;
  io.DisplayFramebufferScale = ImVec2(s.pixelScale, pixels.y / window.y);
  io.DeltaTime = 1.0f / 60.0f;  // ImGui animates nothing of ours; it only must be positive
  ImGui::NewFrame();
  // This list belongs to no ImGui window, so no window has to be opened or laid out to draw into
  // it.
  s.drawList = ImGui::GetBackgroundDrawList();
  s.clipDepth = 0;
  s.rotationDepth = 0;
}

void UiRenderer::DrawRect(const ScreenRect& rect, glm::vec4 color, float cornerRadius) {
  State& s = *state_;
  if (s.drawList == nullptr || !IsDrawable(rect)) return;
  // A corner can take at most half the shorter side: a 100 x 20 rectangle limits the radius to 10.
  const float radius =
      std::isfinite(cornerRadius) ? std::clamp(cornerRadius, 0.0f, 0.5f * std::min(rect.width, rect.height)) : 0.0f;
  s.drawList->AddRectFilled(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height), ToImColor(color),
                            radius, radius > 0.0f ? ImDrawFlags_RoundCornersAll : 0);
}

void UiRenderer::DrawFrame(const ScreenRect& rect, glm::vec4 color, float cornerRadius, float thickness) {
  State& s = *state_;
  if (s.drawList == nullptr || !IsDrawable(rect) || !std::isfinite(thickness) || thickness <= 0.0f) return;
  const float radius =
      std::isfinite(cornerRadius) ? std::clamp(cornerRadius, 0.0f, 0.5f * std::min(rect.width, rect.height)) : 0.0f;
  s.drawList->AddRect(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height), ToImColor(color),
                      radius, radius > 0.0f ? ImDrawFlags_RoundCornersAll : 0, thickness);
}

// One textured rectangle, the building block of both paths of DrawImage. Empty parts are dropped
// here, so a 9-slice with a zero border on some side needs no special case.
void UiRenderer::State::DrawImagePart(ImVec2 min, ImVec2 max, ImVec2 uvMin, ImVec2 uvMax, ImU32 tint) {
  if (max.x <= min.x || max.y <= min.y) return;
  // Drawn with the glyphs' texture id, so pictures and text of one clip rectangle stay one draw; the moved u
  // tells the shader to sample the sprites instead.
  drawList->AddImage(ImGui::GetIO().Fonts->TexID, min, max, ImVec2(uvMin.x + kSpriteUvOffset, uvMin.y),
                     ImVec2(uvMax.x + kSpriteUvOffset, uvMax.y), tint);
}

// Either one stretched or fitted picture, or nine parts. The 9-slice path ignores preserveAspect
// and uvRect.
void UiRenderer::DrawImage(const ScreenRect& rect, SpriteId spriteId, const ImageStyle& style) {
  State& s = *state_;
  const UiSprite* sprite = s.sprites.Get(static_cast<uint32_t>(spriteId));
  if (s.drawList == nullptr || sprite == nullptr || !IsDrawable(rect)) return;
  const ImU32 tint = ToImColor(style.tint);
  const auto& b = sprite->border;
  // A sprite without borders takes the plain path even when nineSlice is asked for.
  const bool sliced = style.nineSlice && (b[0] > 0 || b[1] > 0 || b[2] > 0 || b[3] > 0);

  if (!sliced) {
    const ScreenRect r = style.preserveAspect ? FitAspect(rect, sprite->size) : rect;
    // uvRect counts in fractions of the sprite, which the mixes turn into texture coordinates: (0,
    // 0, 0.5, 1) picks its left half. The clamp keeps neighbouring sprites out of the picture.
    const glm::vec4 part = glm::clamp(style.uvRect, 0.0f, 1.0f);
    const glm::vec2 uvMin = glm::mix(sprite->uvMin, sprite->uvMax, glm::vec2(part.x, part.y));
    const glm::vec2 uvMax = glm::mix(sprite->uvMin, sprite->uvMax, glm::vec2(part.z, part.w));
    s.DrawImagePart(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), ImVec2(uvMin.x, uvMin.y),
                    ImVec2(uvMax.x, uvMax.y), tint);
    return;
  }

  // Nine parts: corners keep their size, edges stretch one way, the centre both. Borders that do not fit the
  // rectangle shrink together.
  const float scale = std::isfinite(style.borderScale) && style.borderScale > 0.0f ? style.borderScale : 1.0f;
  float left = b[0] * scale, top = b[1] * scale, right = b[2] * scale, bottom = b[3] * scale;
  // Two borders of 12 in a width of 16 shrink by 16/24 to 8 each, which leaves practically nothing
  // for the centre column. Without this the columns would cross.
  if (left + right > rect.width) {
    const float shrink = rect.width / (left + right);
    left *= shrink;
    right *= shrink;
  }
  if (top + bottom > rect.height) {
    const float shrink = rect.height / (top + bottom);
    top *= shrink;
    bottom *= shrink;
  }
  // Four lines each way bound the three columns and rows; part (column, row) lies between line n
  // and line n + 1.
  const float xs[4] = {rect.x, rect.x + left, rect.x + rect.width - right, rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + top, rect.y + rect.height - bottom, rect.y + rect.height};
  // Texture coordinates per sprite pixel.
  const glm::vec2 texel = (sprite->uvMax - sprite->uvMin) / sprite->size;
  // Uses the unscaled insets: borderScale and shrinking change the size on screen, not which
  // pixels form the corners.
  const float us[4] = {sprite->uvMin.x, sprite->uvMin.x + b[0] * texel.x, sprite->uvMax.x - b[2] * texel.x,
                       sprite->uvMax.x};
  const float vs[4] = {sprite->uvMin.y, sprite->uvMin.y + b[1] * texel.y, sprite->uvMax.y - b[3] * texel.y,
                       sprite->uvMax.y};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      s.DrawImagePart(ImVec2(xs[column], ys[row]), ImVec2(xs[column + 1], ys[row + 1]), ImVec2(us[column], vs[row]),
                      ImVec2(us[column + 1], vs[row + 1]), tint);
    }
  }
}

// Unlike the other shapes, text accepts a rectangle of zero size, which then acts as an anchor
// point for the alignment.
void UiRenderer::DrawText(const ScreenRect& rect, std::string_view text, const TextStyle& style) {
  State& s = *state_;
  if (s.drawList == nullptr || text.empty() || !std::isfinite(style.size) || style.size <= 0.0f ||
      !std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) || !std::isfinite(rect.height)) {
    return;
  }
  // Picked by real pixels but drawn at the window size: size 24 at pixelScale 2 asks for 48 and
  // gets the font baked at 52.
  ImFont* font = s.fonts.Pick(style.size * s.pixelScale, style.bold);
  LayoutText(*font, style.size, text, style.wrap ? rect.width : 0.0f, s.lines);

  // Each line is exactly `size` high: three lines of 20 take 60, so Middle starts them 20 below
  // the top of a rectangle 100 high. A block that is too tall sticks out evenly for Middle, and
  // above the top for Bottom.
  const float blockHeight = style.size * static_cast<float>(s.lines.size());
  float y = rect.y;
  if (style.alignY == TextAlignY::Middle) y += (rect.height - blockHeight) * 0.5f;
  if (style.alignY == TextAlignY::Bottom) y += rect.height - blockHeight;

  const ImU32 colour = ToImColor(style.color);
  const ImU32 effectColour = ToImColor(style.effectColor);
  // At least one real pixel, so the effect stays visible on small text: size 24 at scale 1 gives
  // 1.5, size 12 gives 1 instead of 0.75.
  const float reach = std::max(1.0f / s.pixelScale, style.size / 16.0f);  // outline and shadow width
  for (const TextLine& line : s.lines) {
    float x = rect.x;
    if (style.alignX == TextAlignX::Centre) x += (rect.width - line.width) * 0.5f;
    if (style.alignX == TextAlignX::Right) x += rect.width - line.width;
    // Only the drawing position is rounded; y itself advances unrounded, so rounding errors do not
    // add up from line to line.
    const ImVec2 at(s.Snap(x), s.Snap(y));
    if (style.effect == TextEffect::Outline) {
      // Eight shifted copies go in first, and the text then covers their middle.
      constexpr float kDirections[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
      for (const auto& d : kDirections) {
        s.drawList->AddText(font, style.size, ImVec2(at.x + d[0] * reach, at.y + d[1] * reach), effectColour,
                            line.begin, line.end);
      }
    } else if (style.effect == TextEffect::Shadow) {
      s.drawList->AddText(font, style.size, ImVec2(at.x + reach, at.y + reach), effectColour, line.begin, line.end);
    }
    s.drawList->AddText(font, style.size, at, colour, line.begin, line.end);
    y += style.size;
  }
}

// Uses the font choice and layout of DrawText, so the two agree for the same pixelScale, which is
// that of the latest BeginFrame, or 1 before the first. Although const, it overwrites the shared
// `lines`.
glm::vec2 UiRenderer::MeasureText(std::string_view text, float size, bool bold, float wrapWidth) const {
  State& s = *state_;
  if (!std::isfinite(size) || size <= 0.0f) return glm::vec2(0.0f);
  ImFont* font = s.fonts.Pick(size * s.pixelScale, bold);
  LayoutText(*font, size, text, std::isfinite(wrapWidth) ? wrapWidth : 0.0f, s.lines);
  float width = 0.0f;
  for (const TextLine& line : s.lines) width = std::max(width, line.width);
  return {width, size * static_cast<float>(s.lines.size())};
}

void UiRenderer::PushClipRect(const ScreenRect& rect) {
  State& s = *state_;
  if (s.drawList == nullptr) return;
  const ScreenRect r = IsDrawable(rect) ? rect : ScreenRect{};  // a bad rectangle hides, it does not leak
  // The last argument intersects the new rectangle with the current clip, so a child cannot draw
  // outside its parent.
  s.drawList->PushClipRect(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), true);
  ++s.clipDepth;
}

void UiRenderer::PopClipRect() {
  State& s = *state_;
  if (s.drawList == nullptr || s.clipDepth == 0) return;  // unbalanced pops are ignored, not fatal
  s.drawList->PopClipRect();
  --s.clipDepth;
}

// Only notes where the vertices start; the turning happens in PopRotation. Unusable values are
// stored as angle 0, so the matching pop still finds its entry.
void UiRenderer::PushRotation(glm::vec2 centre, float radians) {
  State& s = *state_;
  if (s.drawList == nullptr) return;
  if (s.rotationDepth < State::kMaxRotations) {
    const bool usable = std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(radians);
    s.rotations[s.rotationDepth] = {s.drawList->VtxBuffer.Size, centre, usable ? radians : 0.0f};
  }
  ++s.rotationDepth;
}

// Inner rotations are popped first, and the outer pop then turns their vertices again, which is
// how nesting composes. Clip rectangles are not vertices and stay upright.
void UiRenderer::PopRotation() {
  State& s = *state_;
  if (s.drawList == nullptr || s.rotationDepth == 0) return;  // unbalanced pops are ignored, not fatal
  --s.rotationDepth;
  // This push was beyond the limit and stored nothing.
  if (s.rotationDepth >= State::kMaxRotations) return;
  const State::Rotation& r = s.rotations[s.rotationDepth];
  if (r.radians == 0.0f) return;
  // Turns the vertices drawn since the push; y points down, so counter-clockwise on screen is a negative angle.
  const float c = std::cos(r.radians), sn = std::sin(r.radians);
  ImDrawVert* vertices = s.drawList->VtxBuffer.Data;
  for (int i = r.firstVertex; i < s.drawList->VtxBuffer.Size; ++i) {
    const float dx = vertices[i].pos.x - r.centre.x, dy = vertices[i].pos.y - r.centre.y;
    // A vertex 10 to the right of the centre, turned by a quarter (c = 0, sn = 1), lands at y -
    // 10, straight above it.
    vertices[i].pos = ImVec2(r.centre.x + dx * c + dy * sn, r.centre.y - dx * sn + dy * c);
  }
}

void UiRenderer::Render() {
  State& s = *state_;
  if (s.drawList == nullptr) return;
  // Pushes left open are closed next, while the draw list can still be changed; a forgotten
  // PopRotation therefore still turns its vertices.
  ImGui::SetCurrentContext(s.context);
  while (s.clipDepth > 0) PopClipRect();
  while (s.rotationDepth > 0) PopRotation();
  // Also ends the ImGui frame, so no EndFrame is needed here.
  ImGui::Render();
  const ImDrawData* data = ImGui::GetDrawData();
  s.backend->Render(*data, s.glyphs, s.sprites.Texture());
  s.drawCalls = s.triangles = 0;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    for (const ImDrawCmd& command : data->CmdLists[i]->CmdBuffer) {
      // Commands without indices draw nothing and are left out of the count.
      if (command.ElemCount == 0) continue;
      ++s.drawCalls;
      s.triangles += static_cast<int>(command.ElemCount / 3);
    }
  }
  // Cleared last: the pops return at once on a null list, so clearing it earlier would keep the
  // loops above running forever.
  s.drawList = nullptr;
}

int UiRenderer::DrawCalls() const { return state_->drawCalls; }
int UiRenderer::Triangles() const { return state_->triangles; }

}  // namespace ds
