#pragma once
// The player's graphics settings: a preset (Low, Medium, High) or a mix of their own (Custom) of shadow detail and
// reach, texture filtering, draw distance, anti-aliasing, resolution and lighting, plus vsync and a frame-rate cap,
// which no preset changes. They live in the preferences store under keys of their own ("Graphics..."); a store without
// them is a first launch, and the desktop host then picks the preset its renderer holds 60 fps with.
//
// GraphicsOptions is the one place the settings are read and changed while the game runs: the settings screen
// changes them, the desktop host applies each change (it watches `revision`), the headless host just keeps them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ds {

class PrefsStore;

enum class GraphicsPreset : int32_t { Low = 0, Medium = 1, High = 2, Custom = 3 };

struct GraphicsSettings {
  GraphicsPreset preset = GraphicsPreset::High;
  int32_t shadowMapSize = 2048;  // texels a side; 0: no sun shadows
  float shadowDistance = 60.0f;  // metres of view with shadows
  int32_t anisotropy = 8;        // texture filtering taps at grazing angles; 1: off
  float drawDistance = 700.0f;   // metres
  int32_t msaa = 4;              // samples per pixel of the 3D scene; 0: off
  float resolutionScale = 1.0f;  // share of the window's pixels the 3D scene is drawn with (the UI always has all)
  bool fullLighting = true;      // physically based highlights and reflections; false: simpler, cheaper shading
  bool vsync = true;
  int32_t frameCap = 60;  // frames per second at most; 0: unlimited

  bool operator==(const GraphicsSettings&) const = default;
};

// The choices a settings screen offers for each value, smallest first. Stored values are brought to one of them.
inline constexpr int32_t kShadowMapSizes[] = {0, 512, 1024, 2048, 4096};
inline constexpr float kShadowDistances[] = {30.0f, 45.0f, 60.0f, 90.0f};
inline constexpr int32_t kAnisotropies[] = {1, 2, 4, 8, 16};
inline constexpr float kDrawDistances[] = {150.0f, 300.0f, 500.0f, 700.0f};
inline constexpr int32_t kMsaaSamples[] = {0, 2, 4, 8};
inline constexpr float kResolutionScales[] = {0.5f, 0.67f, 0.75f, 0.85f, 1.0f};
inline constexpr int32_t kFrameCaps[] = {30, 60, 120, 0};

namespace keys {
inline constexpr std::string_view kGraphicsPreset = "GraphicsPreset";
inline constexpr std::string_view kGraphicsShadowMapSize = "GraphicsShadowMapSize";
inline constexpr std::string_view kGraphicsShadowDistance = "GraphicsShadowDistance";
inline constexpr std::string_view kGraphicsAnisotropy = "GraphicsAnisotropy";
inline constexpr std::string_view kGraphicsDrawDistance = "GraphicsDrawDistance";
inline constexpr std::string_view kGraphicsMsaa = "GraphicsMsaa";
inline constexpr std::string_view kGraphicsResolutionScale = "GraphicsResolutionScale";
inline constexpr std::string_view kGraphicsLighting = "GraphicsLighting";
inline constexpr std::string_view kGraphicsVsync = "GraphicsVsync";
inline constexpr std::string_view kGraphicsFrameCap = "GraphicsFrameCap";
}  // namespace keys

// "Low", "Medium", "High", "Custom".
std::string_view PresetName(GraphicsPreset preset);

// `base` with the values of `preset` (Low, Medium or High; Custom returns `base` as it is). Vsync and the cap stay.
GraphicsSettings ApplyPreset(GraphicsSettings base, GraphicsPreset preset);

// The most pixels the Low preset draws the 3D scene with, whatever the window: 720p, what a software renderer holds
// 60 fps at. The UI keeps the window's own resolution.
inline constexpr double kLowScenePixels = 1280.0 * 720.0;

// The share of a `width` × `height` window's pixels the 3D scene is drawn with: the chosen resolution scale, under
// Low no more than kLowScenePixels allow. Custom and the other presets keep the chosen scale exactly.
float SceneScale(const GraphicsSettings& settings, int width, int height);

// What the renderer in use can do, so the settings screen offers only what takes effect. Until a host with a
// renderer says (and in the headless host), every choice is offered.
struct GraphicsLimits {
  bool software = false;  // drawn on the CPU
  int32_t maxAnisotropy = 16;
  int32_t maxMsaa = 8;
  std::string renderer;  // the driver's name, for the frame-time overlay
};

// `settings` as the renderer will really use it: anisotropy and anti-aliasing no higher than `limits` allow.
GraphicsSettings Effective(GraphicsSettings settings, const GraphicsLimits& limits);

class GraphicsOptions {
 public:
  // Reads the stored settings. A stored value that is not one of the choices becomes the nearest one, with an
  // error line naming the key (and is written back corrected with the next change).
  explicit GraphicsOptions(PrefsStore& prefs);

  const GraphicsSettings& settings() const { return settings_; }
  // False on a first launch: nothing stored yet.
  bool chosen() const { return chosen_; }
  // Stores `settings` (values off the choices are brought to the nearest) and counts one change.
  void Change(const GraphicsSettings& settings);
  // Goes up by one with every Change; the desktop host applies the settings when it moves.
  uint32_t revision() const { return revision_; }

  const GraphicsLimits& limits() const { return limits_; }
  void SetLimits(const GraphicsLimits& limits) { limits_ = limits; }

 private:
  PrefsStore& prefs_;
  GraphicsSettings settings_;
  GraphicsLimits limits_;
  bool chosen_ = false;
  uint32_t revision_ = 0;
};

}  // namespace ds
