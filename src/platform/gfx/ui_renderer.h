#pragma once
// UI drawing in window coordinates (origin top-left, y down): rectangles, sprites (tinted, 9-sliced, partial), text
// (DejaVu Sans regular and bold, baked at several pixel sizes so it stays crisp at any window scale; aligned,
// wrapped, outlined) and clip rectangles. Dear ImGui supplies only the draw lists and the font atlas, drawn by our
// own backend (ui_backend.h); the UI model lives elsewhere. The glyphs live in a one-channel texture and the sprites
// of `content/sprites/sprites.json` in an RGBA one, neither mipmapped. A steady frame allocates nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace ds {

// A sprite packed by the UI renderer. `None` draws nothing.
enum class SpriteId : uint32_t { None = 0 };

// A rectangle in window coordinates.
struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

enum class TextAlignX { Left, Centre, Right };
enum class TextAlignY { Top, Middle, Bottom };
enum class TextEffect { None, Outline, Shadow };

struct TextStyle {
  float size = 24.0f;  // line height in window coordinates
  bool bold = false;
  glm::vec4 color{1.0f};                 // RGBA 0..1 as shown
  TextAlignX alignX = TextAlignX::Left;  // each line on its own
  TextAlignY alignY = TextAlignY::Top;   // the block of lines
  bool wrap = false;                     // break lines at spaces to fit the rectangle's width
  TextEffect effect = TextEffect::None;  // for text over the 3D world
  glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.8f};
};

struct ImageStyle {
  glm::vec4 tint{1.0f};                      // multiplies the sprite's colours
  bool nineSlice = false;                    // keep the sprite's border insets unstretched (if it has any)
  float borderScale = 1.0f;                  // window coordinates per sprite pixel for the 9-slice border
  bool preserveAspect = false;               // fit inside the rectangle, centred, instead of stretching
  glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // part of the sprite to show (min u, min v, max u, max v; v down)
};

class UiRenderer {
 public:
  // Builds the font atlas, packs the sprites of `contentDir`/sprites and sets up the OpenGL backend in the current
  // context. Bad sprite entries, missing pictures or fonts are logged and listed in LoadProblems; only a failure of
  // the OpenGL backend returns null (with `error`).
  static std::unique_ptr<UiRenderer> Create(const std::filesystem::path& contentDir, std::string& error);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Problems met while loading fonts and sprites, one line each.
  const std::vector<std::string>& LoadProblems() const;

  // The sprite called `name`, or None.
  SpriteId FindSprite(std::string_view name) const;
  // A sprite's size in its own pixels; 0×0 for None.
  glm::vec2 SpriteSize(SpriteId sprite) const;

  // Starts a frame: `windowSize` in window coordinates, `drawableSize` in pixels (they differ on high-DPI screens).
  void BeginFrame(glm::vec2 windowSize, glm::vec2 drawableSize);
  void DrawRect(const ScreenRect& rect, glm::vec4 color, float cornerRadius = 0.0f);
  // The outline of a rectangle, `thickness` wide, centred on its edge.
  void DrawFrame(const ScreenRect& rect, glm::vec4 color, float cornerRadius, float thickness);
  void DrawImage(const ScreenRect& rect, SpriteId sprite, const ImageStyle& style = {});
  void DrawText(const ScreenRect& rect, std::string_view text, const TextStyle& style = {});
  // Limits later drawing to `rect` (inside any clip already pushed) until the matching PopClipRect.
  void PushClipRect(const ScreenRect& rect);
  void PopClipRect();
  // Turns everything drawn until the matching PopRotation by `radians` about `centre` (window coordinates; positive
  // is counter-clockwise on screen). Nested rotations compose, so a rotated parent carries its children round.
  void PushRotation(glm::vec2 centre, float radians);
  void PopRotation();
  // Draws the frame's commands into the current framebuffer.
  void Render();
  // Draw calls and triangles of the last Render.
  int DrawCalls() const;
  int Triangles() const;

  // Width and height of `text` as DrawText would lay it out (wrapWidth 0: no wrapping).
  glm::vec2 MeasureText(std::string_view text, float size, bool bold, float wrapWidth = 0.0f) const;

 private:
  struct State;
  explicit UiRenderer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace ds
