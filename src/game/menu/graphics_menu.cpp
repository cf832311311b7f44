/*
 * Runs the graphics window: button presses change the settings held by the GraphicsOptions
 * service, and the labels are rewritten from the result. The single-value buttons go through
 * Customise, which edits a copy of the settings, hands it to Change and calls Show; ChoosePreset
 * takes the same path with a whole preset. NextChoice does the stepping for the options with a
 * list of values. The component keeps no settings of its own, so without the service a press
 * changes nothing.
 */
#include "game/menu/graphics_menu.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/graphics_settings.h"

namespace ds {
namespace {

// The choice after `value` in `choices` that is no higher than `most`, round to the first after the last.
template <class T>
T NextChoice(T value, std::span<const T> choices, T most) {
  // The match is exact, for floats too. A value that is not in the list goes to the first choice.
  // The list must not be empty.
  const auto at = std::find(choices.begin(), choices.end(), value);
  for (auto it = at == choices.end() ? choices.begin() : std::next(at);; ++it) {
    if (it == choices.end()) it = choices.begin();
    // The first choice is returned even when it is above `most`, which is what ends the loop. With
    // choices 1, 2, 4, 8 and a most of 4, a value of 4 tries 8, passes over it, wraps and returns
    // 1.
    if (*it <= most || it == choices.begin()) return *it;
  }
}

std::string ShadowsText(int size) {
  switch (size) {
    case 0: return "Off";
    case 512: return "Low";
    case 1024: return "Medium";
    case 2048: return "High";
    // Any size not listed above reads "Very high", so a new smaller size needs a case of its own.
    default: return "Very high";
  }
}

// Rounds to the nearest whole metre: 59.6 reads "60 m".
std::string Metres(float metres) { return std::to_string(static_cast<int>(std::lround(metres))) + " m"; }

std::string FilteringText(int taps) { return taps <= 1 ? "Off" : std::to_string(taps) + "×"; }

std::string AntiAliasingText(int samples) { return samples <= 0 ? "Off" : std::to_string(samples) + "× MSAA"; }

std::string Percent(float scale) { return std::to_string(static_cast<int>(std::lround(scale * 100.0f))) + "%"; }

std::string FrameCapText(int cap) { return cap <= 0 ? "Unlimited" : std::to_string(cap) + " fps"; }

void SetText(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->text = std::move(text);
}

}  // namespace

DS_DEFINE_COMPONENT(GraphicsMenu)
void GraphicsMenu::Describe(ClassBuilder<GraphicsMenu>& c) {
  using G = GraphicsMenu;
  c.Field("settingsWindow", &G::settingsWindow)
      .Field("graphicsWindow", &G::graphicsWindow)
      .Field("presetButtons", &G::presetButtons)
      .Field("chosenColor", &G::chosenColor)
      .Field("normalColor", &G::normalColor)
      .Field("shadowsValue", &G::shadowsValue)
      .Field("shadowDistanceValue", &G::shadowDistanceValue)
      .Field("filteringValue", &G::filteringValue)
      .Field("drawDistanceValue", &G::drawDistanceValue)
      .Field("lightingValue", &G::lightingValue)
      .Field("antiAliasingValue", &G::antiAliasingValue)
      .Field("resolutionValue", &G::resolutionValue)
      .Field("vsyncValue", &G::vsyncValue)
      .Field("frameCapValue", &G::frameCapValue)
      .Field("note", &G::note);
  c.Method("OpenGraphics", &G::OpenGraphics)
      .Method("CloseGraphics", &G::CloseGraphics)
      .Method("ChoosePreset", &G::ChoosePreset)
      .Method("NextShadows", &G::NextShadows)
      .Method("NextShadowDistance", &G::NextShadowDistance)
      .Method("NextFiltering", &G::NextFiltering)
      .Method("NextDrawDistance", &G::NextDrawDistance)
      .Method("NextLighting", &G::NextLighting)
      .Method("NextAntiAliasing", &G::NextAntiAliasing)
      .Method("NextResolution", &G::NextResolution)
      .Method("ToggleVsync", &G::ToggleVsync)
      .Method("NextFrameCap", &G::NextFrameCap);
}

// May be null; each caller checks before using it.
GraphicsOptions* GraphicsMenu::Options() const { return world().Service<GraphicsOptions>(); }

void GraphicsMenu::OnEnable() { CloseGraphics(); }

void GraphicsMenu::OpenGraphics() {
  if (GameObject* window = settingsWindow.get()) window->SetActive(false);
  if (GameObject* window = graphicsWindow.get()) window->SetActive(true);
  // Show otherwise runs only after a change made through this menu, so the labels are brought up
  // to date at each opening.
  Show();
}

void GraphicsMenu::CloseGraphics() {
  if (GameObject* window = graphicsWindow.get()) window->SetActive(false);
  if (GameObject* window = settingsWindow.get()) window->SetActive(true);
}

void GraphicsMenu::ChoosePreset(int preset) {
  GraphicsOptions* options = Options();
  if (options == nullptr) return;
  // Checked before the cast, so that only numbers from 0 up to Custom become a GraphicsPreset.
  if (preset < 0 || preset > static_cast<int>(GraphicsPreset::Custom)) {
    LogError("graphics: no preset " + std::to_string(preset) + "; the settings stay as they were");
    return;
  }
  // The current settings are passed in as the base on which the preset is applied.
  options->Change(ApplyPreset(options->settings(), static_cast<GraphicsPreset>(preset)));
  Show();
}

// `change` receives a copy of the settings and the renderer's limits. Nothing reaches the service
// until Change is called, so a step can edit several values and still be stored as one change.
template <class Change>
void GraphicsMenu::Customise(Change change, bool makesCustom) {
  GraphicsOptions* options = Options();
  if (options == nullptr) return;
  GraphicsSettings s = options->settings();
  change(s, options->limits());
  // Set after `change` has run, so the choice ends as Custom whatever the step did to the preset.
  if (makesCustom) s.preset = GraphicsPreset::Custom;
  options->Change(s);
  Show();
}

void GraphicsMenu::NextShadows() {
  Customise([](GraphicsSettings& s, const GraphicsLimits&) {
    // INT32_MAX means no upper limit: every listed size may be chosen. The float options pass
    // INFINITY for the same reason.
    s.shadowMapSize = NextChoice<int32_t>(s.shadowMapSize, kShadowMapSizes, INT32_MAX);
  });
}

void GraphicsMenu::NextShadowDistance() {
  Customise([](GraphicsSettings& s, const GraphicsLimits&) {
    s.shadowDistance = NextChoice<float>(s.shadowDistance, kShadowDistances, INFINITY);
  });
}

void GraphicsMenu::NextFiltering() {
  Customise([](GraphicsSettings& s, const GraphicsLimits& limits) {
    // The stored value is capped first, so stepping starts from one within the renderer's limit:
    // 16 stored with a limit of 4 steps on from 4. NextAntiAliasing does the same with maxMsaa.
    s.anisotropy =
        NextChoice<int32_t>(std::min(s.anisotropy, limits.maxAnisotropy), kAnisotropies, limits.maxAnisotropy);
  });
}

void GraphicsMenu::NextDrawDistance() {
  Customise([](GraphicsSettings& s, const GraphicsLimits&) {
    s.drawDistance = NextChoice<float>(s.drawDistance, kDrawDistances, INFINITY);
  });
}

void GraphicsMenu::NextLighting() {
  Customise([](GraphicsSettings& s, const GraphicsLimits&) { s.fullLighting = !s.fullLighting; });
}

void GraphicsMenu::NextAntiAliasing() {
  Customise([](GraphicsSettings& s, const GraphicsLimits& limits) {
    s.msaa = NextChoice<int32_t>(std::min(s.msaa, limits.maxMsaa), kMsaaSamples, limits.maxMsaa);
  });
}

void GraphicsMenu::NextResolution() {
  Customise([](GraphicsSettings& s, const GraphicsLimits&) {
    s.resolutionScale = NextChoice<float>(s.resolutionScale, kResolutionScales, INFINITY);
  });
}

void GraphicsMenu::ToggleVsync() {
  // Passing false keeps the preset, so switching vsync under High leaves High chosen.
  Customise([](GraphicsSettings& s, const GraphicsLimits&) { s.vsync = !s.vsync; }, false);
}

void GraphicsMenu::NextFrameCap() {
  // Unlimited (0) comes last, after 120.
  Customise(
      [](GraphicsSettings& s, const GraphicsLimits&) {
        const auto at = std::find(std::begin(kFrameCaps), std::end(kFrameCaps), s.frameCap);
        // Both the last entry and a cap missing from the list lead to the first entry; std::next
        // is taken only once `at` is known to be inside the list.
        s.frameCap =
            at == std::end(kFrameCaps) || std::next(at) == std::end(kFrameCaps) ? kFrameCaps[0] : *std::next(at);
      },
      false);
}

void GraphicsMenu::Show() {
  const GraphicsOptions* options = Options();
  if (options == nullptr) return;
  const GraphicsLimits& limits = options->limits();
  // The labels show the settings as Effective returns them for these limits, which may differ from
  // the stored ones. Nothing is written back here.
  const GraphicsSettings s = Effective(options->settings(), limits);
  // Button i stands for the preset numbered i, so the order of presetButtons must follow the enum.
  // Empty entries are skipped.
  for (size_t i = 0; i < presetButtons.size(); ++i) {
    if (Image* button = presetButtons[i].get())
      button->color = static_cast<int>(i) == static_cast<int>(s.preset) ? chosenColor : normalColor;
  }
  SetText(shadowsValue, ShadowsText(s.shadowMapSize));
  SetText(shadowDistanceValue, Metres(s.shadowDistance));
  SetText(filteringValue, FilteringText(s.anisotropy));
  SetText(drawDistanceValue, Metres(s.drawDistance));
  SetText(lightingValue, s.fullLighting ? "Full" : "Simple");
  SetText(antiAliasingValue, AntiAliasingText(s.msaa));
  // Under Low the label ignores resolutionScale; under any other preset a scale of 0.75 reads
  // "75%".
  SetText(resolutionValue, s.preset == GraphicsPreset::Low ? "Up to 720p" : Percent(s.resolutionScale));
  SetText(vsyncValue, s.vsync ? "On" : "Off");
  SetText(frameCapValue, FrameCapText(s.frameCap));
  // The empty text clears a note left from an earlier call.
  SetText(note, limits.software ? "Drawn without a graphics card: anti-aliasing and texture filtering stay off." : "");
}

}  // namespace ds
