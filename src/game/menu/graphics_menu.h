#pragma once
// The graphics window of the settings panel: the Low, Medium and High presets, each value on its own (changing one
// makes the choice Custom), vsync and the frame-rate cap. Every press stores the settings at once, through the
// GraphicsOptions service, and the desktop host applies them before it draws the frame. Choices the renderer cannot
// use (anti-aliasing and anisotropic filtering on a software renderer) are not offered.
//
// It lives on the settings panel, so showing the panel again shows the audio and controls window with the graphics
// window closed.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/widgets.h"

namespace ds {

class GraphicsOptions;
struct GraphicsSettings;

class GraphicsMenu : public Component {
  DS_COMPONENT(GraphicsMenu)
 public:
  ObjectRef settingsWindow;  // the panel's audio and controls window
  ObjectRef graphicsWindow;
  std::vector<Ref<Image>> presetButtons;  // Low, Medium, High, Custom
  Color chosenColor{0.12f, 0.56f, 1.0f, 1.0f};
  Color normalColor{0.17f, 0.21f, 0.27f, 1.0f};
  // The value shown on each option's button.
  Ref<Text> shadowsValue;
  Ref<Text> shadowDistanceValue;
  Ref<Text> filteringValue;
  Ref<Text> drawDistanceValue;
  Ref<Text> lightingValue;
  Ref<Text> antiAliasingValue;
  Ref<Text> resolutionValue;
  Ref<Text> vsyncValue;
  Ref<Text> frameCapValue;
  Ref<Text> note;  // what the renderer leaves out, if anything

  void OnEnable() override;

  void OpenGraphics();
  void CloseGraphics();
  // 0 Low, 1 Medium, 2 High; 3 Custom keeps the values as they are.
  void ChoosePreset(int preset);
  // Each steps its value to the next choice, round to the first after the last.
  void NextShadows();
  void NextShadowDistance();
  void NextFiltering();
  void NextDrawDistance();
  void NextLighting();
  void NextAntiAliasing();
  void NextResolution();
  void ToggleVsync();
  void NextFrameCap();

 private:
  GraphicsOptions* Options() const;
  // Applies `change` to the settings as a Custom choice (or, for vsync and the cap, under the same preset).
  template <class Change>
  void Customise(Change change, bool makesCustom = true);
  void Show();
};

}  // namespace ds
