#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (or OpenGL ES 3.0, the phone's API, to check that path
// on a desktop), vsync, high-DPI aware, F11 for desktop fullscreen.
#include <SDL.h>

#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace ds {

struct WindowOptions {
  int width = 1280;  // window coordinates
  int height = 720;
  std::string title = "Driving School";
  bool vsync = true;
  int msaaSamples = 4;      // 0: none; falls back to none when the driver refuses
  bool depthBuffer = true;  // depth and stencil for drawing straight into the window
  bool openGlEs = false;
};

class Window {
 public:
  // Opens the window and makes its context current. Returns null with a readable `error` when SDL video or an
  // OpenGL context of the asked version cannot be had.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The next pending event, false when there is none. F11 toggles fullscreen here and is still passed on.
  bool PollEvent(SDL_Event& event);
  // Shows the frame just drawn.
  void SwapBuffers();
  // Makes this window's context the current one (needed only when a process has more than one window).
  void MakeCurrent();

  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const { return fullscreen_; }

  // Size in window coordinates: mouse positions and UI layout use these.
  glm::ivec2 Size() const;
  // Size in pixels: the viewport and screenshots use these (larger than Size on high-DPI screens).
  glm::ivec2 DrawableSize() const;
  bool IsOpenGlEs() const { return openGlEs_; }
  // True when the context draws on the CPU (Mesa's llvmpipe, softpipe or swrast: Xvfb, CI, machines without a GPU),
  // where multisampling costs several times the fill rate.
  bool IsSoftwareRendered() const;
  int MultisampleCount() const { return samples_; }
  // Whether the window's own framebuffer has a depth buffer (the driver may give one unasked).
  bool HasDepthBuffer() const { return depthBits_ > 0; }
  SDL_Window* Handle() const { return window_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool fullscreen_ = false;
  bool openGlEs_ = false;
  int samples_ = 0;
  int depthBits_ = 0;
};

}  // namespace ds
