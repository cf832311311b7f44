#pragma once
// The desktop host: the game in an SDL window with OpenGL drawing and SDL sound. Each frame: SDL events to the
// game's input, one world frame, the 3D scene and the UI drawn, the frame shown. `--script FILE` runs console
// commands first (their frames drawn at the fixed --dt, so scripted runs repeat exactly); `--screenshot FILE`
// writes the last drawn frame as a PNG and exits. The graphics settings are applied as they change; on a first
// launch the preset is chosen from the renderer (Low on a software renderer, High on a GPU). F3 shows frame times.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "app/frame_meter.h"
#include "app/frame_pacer.h"
#include "platform/host/session.h"
#include "platform/render/graphics_settings.h"

namespace ds {

class AudioDevice;
class DesktopInput;
class Renderer;
class SceneDrawer;
class SceneTarget;
class UiDrawer;
class UiRenderer;
class Window;

class DesktopHost {
 public:
  // Opens the game session (`setup` installs the game), the window (size from DS_WINDOW_SIZE="WIDTHxHEIGHT", else
  // 1280×720; its buffers as the stored graphics settings need them), the renderers and the sound output. Null with
  // a readable `error` when any but the sound fails.
  static std::unique_ptr<DesktopHost> Create(const HostOptions& options, const std::function<void(GameSession&)>& setup,
                                             std::string& error);
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Handles pending events, runs one world frame of `dt` seconds, draws it and shows it. False once the window was
  // closed or the game quit.
  bool Step(double dt);
  // Draws the game as it is now (no frame runs) and writes that picture to `file`.
  bool Screenshot(const std::filesystem::path& file, std::string& error);
  // The whole run: script, screenshot, then frames at the display's pace until the player closes the window.
  // Returns the process exit code.
  int Run();

  GameSession& session() { return *session_; }
  Window& window() { return *window_; }
  Renderer& renderer() { return *renderer_; }
  // Whether the frame-time overlay (F3) is showing.
  bool overlayShown() const { return overlay_; }
  // Holds the player's run to the frame-rate cap.
  FramePacer& pacer() { return pacer_; }

 private:
  DesktopHost() = default;
  void PumpEvents();
  void Draw();
  void DrawOverlay();
  int RunScript();
  // Hands the graphics settings to the renderer, the scene target, the swap and the frame pacing.
  void ApplyGraphics();

  // Destroyed bottom up: sound before the game (the device pulls from the game's mixer), the game before the
  // drawing (a clean shutdown may still log), the renderers before the window (they need its GL context).
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<SceneTarget> sceneTarget_;
  std::unique_ptr<UiRenderer> uiRenderer_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<SceneDrawer> sceneDrawer_;
  std::unique_ptr<UiDrawer> uiDrawer_;
  std::unique_ptr<DesktopInput> input_;
  std::unique_ptr<AudioDevice> audio_;
  bool closed_ = false;            // the player closed the window
  bool scripted_ = false;          // a script is running: player input is not passed on
  uint32_t graphicsRevision_ = 0;  // of the settings last applied
  GraphicsSettings applied_;       // as the renderer uses them
  glm::ivec2 sceneWindow_{0};      // the window size the scene target was last configured for
  FramePacer pacer_;
  bool overlay_ = false;
  FrameMeter meter_;
  double lastFrameStart_ = 0.0, lastThreadTime_ = 0.0;
};

// The desktop game as main() runs it, with the game installed (RegisterAllClasses must have run first).
// Defined in desktop_main.cpp, beside main, so that ds_desktop itself needs none of the game.
int RunDesktop(const HostOptions& options);

}  // namespace ds
