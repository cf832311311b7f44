/*
 * Opens an SDL window with an OpenGL or OpenGL ES context and wraps the SDL calls that need these
 * two handles. Open fills a Window step by step, so an early return hands the half-built object to
 * the destructor, which skips whatever is still null. The context attributes have to be set before
 * each window is created, because SDL reads them at that moment. Once a context is current, its
 * real API and version are checked before the window is handed out.
 */
#include "platform/gfx/window.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/gl_info.h"

namespace ds {
namespace {

// A small steering wheel on a yellow driving-school plate, drawn in code so the window needs no file.
std::vector<uint32_t> MakeIconPixels(int size) {
  // The word is written alpha first because a little-endian machine stores the low byte first, and
  // SDL_PIXELFORMAT_RGBA32 takes the first byte as red.
  constexpr uint32_t kPlate = 0xFF1EC8F5;  // RGBA32 bytes in memory: F5 C8 1E FF, a warm yellow
  constexpr uint32_t kWheel = 0xFF2B2B2B;
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size, kPlate);
  // For size 64 the centre is 31.5, so columns 0 and 63 map to exactly -1 and 1 and the drawing is
  // symmetric.
  const float centre = (static_cast<float>(size) - 1.0f) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) - centre) / centre, dy = (static_cast<float>(y) - centre) / centre;
      const float radius = std::sqrt(dx * dx + dy * dy);
      const bool ring = radius > 0.62f && radius < 0.8f;
      const bool hub = radius < 0.2f;
      // The spokes end at 0.7, inside the ring's band of 0.62 to 0.8, so no gap shows. Rows run
      // downwards, so the dy > 0 half adds one spoke below the hub.
      const bool spoke = radius < 0.7f && ((std::abs(dy) < 0.09f) || (dy > 0.0f && std::abs(dx) < 0.09f));
      if (ring || hub || spoke) pixels[static_cast<size_t>(y) * size + x] = kWheel;
    }
  }
  return pixels;
}

void SetIcon(SDL_Window* window) {
  constexpr int kSize = 64;
  std::vector<uint32_t> pixels = MakeIconPixels(kSize);
  // The surface borrows these pixels instead of copying them, so the vector must outlive it. The
  // pitch is 64 * 4 = 256 bytes a row.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;  // an icon is nice to have, never a reason to fail
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

void RequestContext(const WindowOptions& options, int samples) {
  // Without the reset, values set for an earlier window would leak into this one, such as the
  // context flags, which the ES branch leaves alone.
  SDL_GL_ResetAttributes();
  if (options.openGlEs) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // These sizes are minimums, and the driver may give more. That is why Open reads the depth size
  // back.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depthBuffer ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, options.depthBuffer ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  const std::string api = options.openGlEs ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
  // A failure here returns before a Window exists, so the destructor does not release a subsystem
  // that never started.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Window> window(new Window());  // from here on the destructor undoes what was done
  window->openGlEs_ = options.openGlEs;
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // Multisampling is a nicety: ask for it first, then try again without.
  for (int samples : {std::max(options.msaaSamples, 0), 0}) {
    RequestContext(options, samples);
    window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(options.width, 1), std::max(options.height, 1), flags);
    if (window->window_ != nullptr) window->context_ = SDL_GL_CreateContext(window->window_);
    if (window->context_ != nullptr) {
      window->samples_ = samples;
      break;
    }
    // The SDL error is read before the window is destroyed, since later SDL calls may overwrite
    // it.
    error = "cannot make an " + api + " context: " + SDL_GetError();
    if (window->window_ != nullptr) SDL_DestroyWindow(window->window_);
    // Cleared so that the destructor does not destroy the same window a second time.
    window->window_ = nullptr;
    // With msaaSamples 4 the passes are 4, then 0. With 0 or less both entries are 0, and this
    // return keeps the same request from being repeated.
    if (samples == 0) return nullptr;
  }
  SDL_GL_MakeCurrent(window->window_, window->context_);
  const bool esContext = !epoxy_is_desktop_gl();
  // The version is major * 10 + minor, so 3.3 reads as 33. Both epoxy queries need the context to
  // be current.
  const int version = epoxy_gl_version();
  if (esContext != options.openGlEs || version < (options.openGlEs ? 30 : 33)) {
    error = "cannot make an " + api + " context: the driver gave " + (esContext ? "OpenGL ES " : "OpenGL ") +
            std::to_string(version / 10) + "." + std::to_string(version % 10);
    return nullptr;
  }
  if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &window->depthBits_) != 0) window->depthBits_ = 0;
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);  // some drivers refuse; drawing still works
  SetIcon(window->window_);
  // A refused multisample attempt may have left its message here although the second pass
  // succeeded.
  error.clear();
  return window;
}

Window::~Window() {
  // The context goes before the window it was made for.
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::PollEvent(SDL_Event& event) {
  if (SDL_PollEvent(&event) == 0) return false;
  // The repeat test keeps a held F11 from flipping the mode back and forth.
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
    SetFullscreen(!fullscreen_);
  }
  return true;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

bool Window::IsSoftwareRendered() const { return IsSoftwareRenderer(); }

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void Window::SetFullscreen(bool fullscreen) {
  // The flag follows only a successful switch, so a refused one leaves IsFullscreen as it was.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = fullscreen;
}

glm::ivec2 Window::Size() const {
  glm::ivec2 size(0);
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

glm::ivec2 Window::DrawableSize() const {
  glm::ivec2 size(0);
  SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
  return size;
}

}  // namespace ds
