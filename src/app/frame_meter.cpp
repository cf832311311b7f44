/*
 * Sums frame figures until half a second of wall time has gathered, then formats the averages into
 * the text and starts the sums again.
 */
#include "app/frame_meter.h"

#include <cstdio>

namespace ds {
namespace {

constexpr double kRefreshSeconds = 0.5;

}  // namespace

void FrameMeter::Add(double wallSeconds, double mainThreadSeconds, const FrameCounts& counts) {
  wall_ += wallSeconds;
  main_ += mainThreadSeconds;
  drawCalls_ += counts.drawCalls;
  triangles_ += counts.triangles;
  ++frames_;
  if (wall_ >= kRefreshSeconds) Refresh();
}

void FrameMeter::SetDescription(std::string_view preset, std::string_view renderer, int width, int height) {
  // A string_view need not end in a null, hence the explicit lengths; snprintf cuts what does not
  // fit.
  std::snprintf(description_, sizeof description_, "%.*s preset · %.*s · %d x %d", static_cast<int>(preset.size()),
                preset.data(), static_cast<int>(renderer.size()), renderer.data(), width, height);
}

// 30 frames in 0.5 s with 0.2 s of main-thread time read as 60 fps, 16.7 ms and 40%.
void FrameMeter::Refresh() {
  const double frames = frames_;
  std::snprintf(text_, sizeof text_,
                "%.0f fps · %.1f ms a frame · main thread %.0f%%\n%lld draw calls · %lld triangles\n%s", frames / wall_,
                wall_ * 1000.0 / frames, wall_ > 0.0 ? 100.0 * main_ / wall_ : 0.0, drawCalls_ / frames_,
                triangles_ / frames_, description_);
  wall_ = main_ = 0.0;
  drawCalls_ = triangles_ = 0;
  frames_ = 0;
}

}  // namespace ds
