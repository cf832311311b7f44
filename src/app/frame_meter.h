#pragma once
// The frame-time overlay (F3): frames per second, frame time, the main thread's share of it, draw calls and
// triangles, the graphics preset and the renderer. Figures are averaged over half a second and the text is made
// then, into a fixed buffer, so a steady frame allocates nothing.
#include <string_view>

namespace ds {

struct FrameCounts {
  int drawCalls = 0;  // scene, shadow map and UI
  int triangles = 0;
};

class FrameMeter {
 public:
  // One frame: `wallSeconds` from the start of the last frame to the start of this one, `mainThreadSeconds` of CPU
  // the main thread spent in it.
  void Add(double wallSeconds, double mainThreadSeconds, const FrameCounts& counts);
  // What the overlay shows beside the figures: "Low · llvmpipe (LLVM 15.0.6, 256 bits) · 1280 x 720".
  void SetDescription(std::string_view preset, std::string_view renderer, int width, int height);
  // The overlay's lines, "\n" between them.
  std::string_view Text() const { return text_; }

 private:
  void Refresh();

  double wall_ = 0.0, main_ = 0.0;
  long long drawCalls_ = 0, triangles_ = 0;
  int frames_ = 0;
  char description_[160] = "";
  char text_[400] = "measuring...";
};

}  // namespace ds
