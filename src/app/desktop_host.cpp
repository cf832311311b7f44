#include "app/desktop_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/desktop_input.h"
#include "app/desktop_platform.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/frame_ticks.h"
#include "platform/core/log.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/scene_drawer.h"
#include "platform/gfx/screenshot.h"
#include "platform/gfx/ui_drawer.h"
#include "platform/gfx/ui_renderer.h"
#include "platform/gfx/window.h"

namespace ds {
namespace {

// The game at its own pace never runs faster than this, even where the driver ignores vsync.
constexpr double kShortestFrame = 1.0 / 240.0;

// "1920x1080" from DS_WINDOW_SIZE (for screenshots at other sizes); the window's default otherwise.
void ReadWindowSize(WindowOptions& window) {
  const char* text = std::getenv("DS_WINDOW_SIZE");
  if (text == nullptr || *text == '\0') return;
  int width = 0, height = 0;
  char tail = 0;
  if (std::sscanf(text, "%dx%d%c", &width, &height, &tail) == 2 && width >= 64 && height >= 64 && width <= 8192 &&
      height <= 8192) {
    window.width = width;
    window.height = height;
  } else {
    LogError(std::string("DS_WINDOW_SIZE must read WIDTHxHEIGHT (64 to 8192 each), not \"") + text + "\"");
  }
}

std::filesystem::path DeviceIdFile(const HostOptions& options) {
  const std::filesystem::path prefs = options.prefsPath.empty() ? PrefsStore::DefaultPath() : options.prefsPath;
  return prefs.parent_path() / "device-id";
}

}  // namespace

std::unique_ptr<DesktopHost> DesktopHost::Create(const HostOptions& options,
                                                 const std::function<void(GameSession&)>& setup, std::string& error) {
  std::unique_ptr<DesktopHost> host(new DesktopHost());
  WindowOptions windowOptions;
  ReadWindowSize(windowOptions);
  host->window_ = Window::Open(windowOptions, error);
  if (!host->window_) return nullptr;
  if (host->window_->MultisampleCount() > 0 && host->window_->IsSoftwareRendered()) {
    // Drawing on the CPU, smooth edges would cost most of the frame rate: a plain window instead.
    LogInfo("window: software OpenGL, so no multisampling");
    host->window_.reset();
    windowOptions.msaaSamples = 0;
    host->window_ = Window::Open(windowOptions, error);
    if (!host->window_) return nullptr;
  }
  host->renderer_ = Renderer::Create(options.contentDir, error);
  if (!host->renderer_) return nullptr;
  host->uiRenderer_ = UiRenderer::Create(options.contentDir, error);
  if (!host->uiRenderer_) return nullptr;

  host->session_ = GameSession::Create(options, std::make_unique<DesktopPlatform>(DeviceIdFile(options)), setup, error);
  if (!host->session_) return nullptr;
  DesktopHost* raw = host.get();
  const double frameTime = options.frameTime;
  host->session_->SetFrameRunner([raw, frameTime] { raw->Step(frameTime); });

  host->sceneDrawer_ = std::make_unique<SceneDrawer>(*host->renderer_, host->session_->catalog());
  host->uiDrawer_ = std::make_unique<UiDrawer>(*host->uiRenderer_);
  host->input_ = std::make_unique<DesktopInput>();
  if (AudioSystem* audio = host->session_->world().GetSystem<AudioSystem>()) {
    host->audio_ = AudioDevice::Open(audio->mixer());  // none: the game runs silent, one info line says so
    audio->SetDeviceAttached(host->audio_ != nullptr);
  }
  return host;
}

DesktopHost::~DesktopHost() {
  // The renderers free their GPU objects in this window's context, whichever window was drawn to last.
  if (window_) window_->MakeCurrent();
}

void DesktopHost::PumpEvents() {
  World& world = session_->world();
  SDL_Event event;
  while (window_->PollEvent(event)) {
    if (event.type == SDL_QUIT) {
      closed_ = true;
      session_->platform().Quit();  // a script in progress stops at its next line
      continue;
    }
    // A script plays alone: the player's hand on the mouse must not change what it records.
    if (!scripted_) input_->Handle(event, world, window_->Size());
  }
}

bool DesktopHost::Step(double dt) {
  World& world = session_->world();
  if (closed_ || session_->platform().quitRequested()) {
    // Ending: a console command in progress finishes its frames undrawn, and the script stops at its next line.
    world.Frame(dt);
    return false;
  }
  PumpEvents();
  input_->FollowPointerLock(world);
  world.Frame(dt);
  if (!closed_) {
    Draw();
    window_->SwapBuffers();
  }
  return !closed_ && !session_->platform().quitRequested() && world.sceneError().empty();
}

void DesktopHost::Draw() {
  const glm::ivec2 pixels = window_->DrawableSize();
  if (pixels.x <= 0 || pixels.y <= 0) return;  // minimised
  World& world = session_->world();
  sceneDrawer_->Draw(world, pixels.x, pixels.y);
  uiRenderer_->BeginFrame(window_->Size(), pixels);
  uiDrawer_->Draw(world, window_->Size());
  uiRenderer_->Render();
}

bool DesktopHost::Screenshot(const std::filesystem::path& file, std::string& error) {
  Draw();
  const glm::ivec2 pixels = window_->DrawableSize();
  if (!SaveScreenshot(file, pixels.x, pixels.y, error)) return false;
  window_->SwapBuffers();
  return true;
}

int DesktopHost::RunScript() {
  scripted_ = true;
  const int code = RunConsole(*session_);
  scripted_ = false;
  return code;
}

int DesktopHost::Run() {
  const HostOptions& options = session_->options();
  int code = 0;
  if (!options.script.empty()) {
    code = RunScript();
  } else if (!options.screenshot.empty()) {
    Step(options.frameTime);  // no script: the first frame is the picture
  }
  if (!options.screenshot.empty()) {
    std::string error;
    if (!Screenshot(options.screenshot, error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return code != 0 ? code : 1;
    }
    LogInfo("screenshot: " + options.screenshot.string());
    return code;
  }
  if (code != 0 || session_->console().quitRequested()) return code;

  // The player's run: real frame times, paced by the display, on the tick grid (so a recorded drive replays exactly),
  // and loads landing when their parse is done.
  session_->world().SetLoadTiming(LoadTiming::WhenParsed);
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  FrameTicker ticker;
  double dt = 1.0 / 60.0;
  while (Step(dt)) {
    Uint64 now = SDL_GetPerformanceCounter();
    if (static_cast<double>(now - last) / ticks < kShortestFrame) {
      SDL_Delay(static_cast<Uint32>((kShortestFrame - static_cast<double>(now - last) / ticks) * 1000.0));
      now = SDL_GetPerformanceCounter();
    }
    dt = ticker.Next(static_cast<double>(now - last) / ticks);
    last = now;
  }
  if (!session_->world().sceneError().empty()) return 2;
  return 0;
}

}  // namespace ds
