/*
 * Holds the graphics settings to fixed lists of choices and keeps them in the preferences store.
 * GraphicsOptions reads the stored keys when constructed, and Change writes them back; both pass
 * the result through Corrected, where a named preset overrides the individual values it covers.
 * Effective and SceneScale work out what to draw with from a settings value, leaving the chosen
 * settings as they are.
 */
#include "platform/render/graphics_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace ds {
namespace {

// Low is made for Mesa's llvmpipe at 1280×720, near 60 fps on a many-core machine (bench/gfx/play_bench.cpp); High is
// the full look on a GPU.
struct PresetValues {
  int32_t shadowMapSize;
  float shadowDistance;
  int32_t anisotropy;
  float drawDistance;
  int32_t msaa;
  float resolutionScale;
  bool fullLighting;
};
// Values follow the field order of PresetValues. Swapping two whole numbers would still compile,
// so a moved or added field means checking all three rows.
constexpr PresetValues kLow{1024, 45.0f, 1, 300.0f, 0, 1.0f, false};
constexpr PresetValues kMedium{2048, 45.0f, 4, 500.0f, 2, 1.0f, true};
constexpr PresetValues kHigh{2048, 60.0f, 8, 700.0f, 4, 1.0f, true};

template <class T>
T Nearest(T value, std::span<const T> choices) {
  // choices must not be empty. Only a strictly smaller distance replaces best, so a tie goes to
  // the earlier choice: 3 between 2 and 4 gives 2. Distances are taken as doubles because
  // subtracting two extreme int32_t values could overflow.
  T best = choices.front();
  for (T choice : choices) {
    if (std::abs(static_cast<double>(choice) - value) < std::abs(static_cast<double>(best) - value)) best = choice;
  }
  return best;
}

// %g drops trailing zeros, so 45.0f is logged as "45".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The stored value of `key` brought to `choices`, or `fallback` when it is missing; an error line when it had to
// change.
template <class T>
T ReadChoice(const PrefsStore& prefs, std::string_view key, T fallback, std::span<const T> choices) {
  if (!prefs.HasKey(key)) return fallback;
  constexpr PrefType kType = std::is_same_v<T, float> ? PrefType::Float : PrefType::Int;
  // The type must match exactly: a whole number stored under a float key is not converted, it
  // gives the fallback.
  if (prefs.TypeOf(key) != kType) {
    LogError("graphics: stored " + std::string(key) + " is not " +
             (kType == PrefType::Float ? "a number" : "a whole number") + "; using " + Number(fallback));
    return fallback;
  }
  T stored;
  if constexpr (kType == PrefType::Float) {
    stored = prefs.GetFloat(key);
  } else {
    stored = prefs.GetInt(key);
  }
  // The store can hold an infinity, and its distance to every choice is infinite, so Nearest would
  // just return the first one; the fallback is used instead.
  const T value = std::isfinite(static_cast<double>(stored)) ? Nearest<T>(stored, choices) : fallback;
  // Only the value in memory is corrected. The stored one stays until Change writes the key, so
  // the line comes back at the next start.
  if (value != stored) {
    LogError("graphics: stored " + std::string(key) + " " + Number(stored) + " is not a choice; using " +
             Number(value));
  }
  return value;
}

constexpr int32_t kPresetNumbers[] = {0, 1, 2, 3};
// Switches are stored as ints, so a stray 7 is brought to 1, which reads as on.
constexpr int32_t kOnOff[] = {0, 1};

// Brings every listed value to a choice; a distance or scale that is not finite takes the High
// preset's number. The preset is applied last so that it wins: Low with a draw distance of 700
// ends at 300. vsync and frameCap are not part of a preset and keep their own values.
GraphicsSettings Corrected(GraphicsSettings s) {
  s.preset = static_cast<GraphicsPreset>(Nearest<int32_t>(static_cast<int32_t>(s.preset), kPresetNumbers));
  s.shadowMapSize = Nearest<int32_t>(s.shadowMapSize, kShadowMapSizes);
  s.shadowDistance = std::isfinite(s.shadowDistance) ? Nearest<float>(s.shadowDistance, kShadowDistances) : 60.0f;
  s.anisotropy = Nearest<int32_t>(s.anisotropy, kAnisotropies);
  s.drawDistance = std::isfinite(s.drawDistance) ? Nearest<float>(s.drawDistance, kDrawDistances) : 700.0f;
  s.msaa = Nearest<int32_t>(s.msaa, kMsaaSamples);
  s.resolutionScale = std::isfinite(s.resolutionScale) ? Nearest<float>(s.resolutionScale, kResolutionScales) : 1.0f;
  s.frameCap = Nearest<int32_t>(s.frameCap, kFrameCaps);
  if (s.preset != GraphicsPreset::Custom) s = ApplyPreset(s, s.preset);
  return s;
}

}  // namespace

std::string_view PresetName(GraphicsPreset preset) {
  switch (preset) {
    case GraphicsPreset::Low: return "Low";
    case GraphicsPreset::Medium: return "Medium";
    case GraphicsPreset::High: return "High";
    case GraphicsPreset::Custom: return "Custom";
  }
  // Reached only by a number outside the enum, cast to it.
  return "Custom";
}

GraphicsSettings ApplyPreset(GraphicsSettings base, GraphicsPreset preset) {
  const PresetValues* values = preset == GraphicsPreset::Low      ? &kLow
                               : preset == GraphicsPreset::Medium ? &kMedium
                               : preset == GraphicsPreset::High   ? &kHigh
                                                                  : nullptr;
  base.preset = preset;
  // Custom has no table of its own: only the preset field changes, and base keeps its values.
  if (values == nullptr) return base;
  base.shadowMapSize = values->shadowMapSize;
  base.shadowDistance = values->shadowDistance;
  base.anisotropy = values->anisotropy;
  base.drawDistance = values->drawDistance;
  base.msaa = values->msaa;
  base.resolutionScale = values->resolutionScale;
  base.fullLighting = values->fullLighting;
  return base;
}

// Limits only lower a value: 8 samples asked with a limit of 4 gives 4. The copy is changed, so
// the caller's settings keep the higher choice.
GraphicsSettings Effective(GraphicsSettings settings, const GraphicsLimits& limits) {
  settings.anisotropy = std::min(settings.anisotropy, limits.maxAnisotropy);
  settings.msaa = std::min(settings.msaa, limits.maxMsaa);
  return settings;
}

float SceneScale(const GraphicsSettings& settings, int width, int height) {
  // Widened before multiplying, so a large size cannot overflow int.
  const double pixels = static_cast<double>(width) * height;
  // Only Low has the pixel cap. An empty window has 0 pixels and returns here too, before the
  // division below.
  if (settings.preset != GraphicsPreset::Low || pixels <= kLowScenePixels) return settings.resolutionScale;
  // The root turns a ratio of areas into a scale per side: four times the allowed pixels gives
  // 0.5. The smaller value wins, so the cap never raises the chosen scale.
  return std::min(settings.resolutionScale, static_cast<float>(std::sqrt(kLowScenePixels / pixels)));
}

GraphicsOptions::GraphicsOptions(PrefsStore& prefs) : prefs_(prefs) {
  // The preset key marks that a choice was saved. Without it the other keys are not read and
  // settings_ keeps its defaults.
  chosen_ = prefs_.HasKey(keys::kGraphicsPreset);
  if (!chosen_) return;
  GraphicsSettings s;
  s.preset = static_cast<GraphicsPreset>(
      ReadChoice<int32_t>(prefs_, keys::kGraphicsPreset, static_cast<int32_t>(s.preset), kPresetNumbers));
  s.shadowMapSize = ReadChoice<int32_t>(prefs_, keys::kGraphicsShadowMapSize, s.shadowMapSize, kShadowMapSizes);
  s.shadowDistance = ReadChoice<float>(prefs_, keys::kGraphicsShadowDistance, s.shadowDistance, kShadowDistances);
  s.anisotropy = ReadChoice<int32_t>(prefs_, keys::kGraphicsAnisotropy, s.anisotropy, kAnisotropies);
  s.drawDistance = ReadChoice<float>(prefs_, keys::kGraphicsDrawDistance, s.drawDistance, kDrawDistances);
  s.msaa = ReadChoice<int32_t>(prefs_, keys::kGraphicsMsaa, s.msaa, kMsaaSamples);
  s.resolutionScale = ReadChoice<float>(prefs_, keys::kGraphicsResolutionScale, s.resolutionScale, kResolutionScales);
  s.fullLighting = ReadChoice<int32_t>(prefs_, keys::kGraphicsLighting, 1, kOnOff) != 0;
  s.vsync = ReadChoice<int32_t>(prefs_, keys::kGraphicsVsync, 1, kOnOff) != 0;
  s.frameCap = ReadChoice<int32_t>(prefs_, keys::kGraphicsFrameCap, s.frameCap, kFrameCaps);
  // A named preset means its values as this version of the game has them, whatever was stored beside it.
  settings_ = Corrected(s);
}

void GraphicsOptions::Change(const GraphicsSettings& settings) {
  // Corrected before saving, so the store receives the same values that settings_ holds.
  settings_ = Corrected(settings);
  chosen_ = true;
  // Goes up on each call, even when the new settings equal the old ones.
  ++revision_;
  const GraphicsSettings& s = settings_;
  // All keys are passed on each time; the store compares first, so unchanged ones cause no disk
  // write.
  prefs_.SetInt(keys::kGraphicsPreset, static_cast<int32_t>(s.preset));
  prefs_.SetInt(keys::kGraphicsShadowMapSize, s.shadowMapSize);
  prefs_.SetFloat(keys::kGraphicsShadowDistance, s.shadowDistance);
  prefs_.SetInt(keys::kGraphicsAnisotropy, s.anisotropy);
  prefs_.SetFloat(keys::kGraphicsDrawDistance, s.drawDistance);
  prefs_.SetInt(keys::kGraphicsMsaa, s.msaa);
  prefs_.SetFloat(keys::kGraphicsResolutionScale, s.resolutionScale);
  prefs_.SetInt(keys::kGraphicsLighting, s.fullLighting ? 1 : 0);
  prefs_.SetInt(keys::kGraphicsVsync, s.vsync ? 1 : 0);
  prefs_.SetInt(keys::kGraphicsFrameCap, s.frameCap);
}

}  // namespace ds
