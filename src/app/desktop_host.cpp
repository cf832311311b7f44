#include "app/desktop_host.h"

#include <SDL.h>
#include <time.h>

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
#include "platform/gfx/scene_target.h"
#include "platform/gfx/screenshot.h"
#include "platform/gfx/ui_drawer.h"
#include "platform/gfx/ui_renderer.h"
#include "platform/gfx/window.h"

namespace ds {
namespace {

double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What the renderer spends for these settings. Software renderers shade every pixel on the CPU, so they draw the
// depth of opaque surfaces first and shade each pixel once, hand the frame over in parts, and on Low redraw the
// shadow map every other frame.
// They transform every vertex on the CPU too, so they draw far details wherever these differ by less than a pixel,
// as Low does on any renderer.
RenderQuality ToRenderQuality(const GraphicsSettings& s, bool software) {
  RenderQuality q;
  q.shadowMapSize = s.shadowMapSize;
  q.shadowDistance = s.shadowDistance;
  q.anisotropy = s.anisotropy;
  q.drawDistance = s.drawDistance;
  q.softShadows = s.shadowMapSize >= 2048;
  q.fullLighting = s.fullLighting;
  q.depthPrepass = software;
  q.drawInParts = software;
  q.shadowInterval = software && s.preset == GraphicsPreset::Low ? 2 : 1;
  q.farDetailPixels = software || s.preset == GraphicsPreset::Low ? 1.0f : 0.0f;
  return q;
}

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

// Whether the stored settings draw the 3D scene with fewer pixels than a window of this size has, so offscreen, and
// the window itself needs no depth and stencil buffers (8 MB at 1920×1080 under Low on a software renderer, where
// they are memory of ours). Multisampling is left out: a software renderer, where memory counts, draws without it,
// straight into the window. On a first launch the window keeps them, as the preset is yet to be picked; should the
// scene be drawn at the window's full size after all, the scene target draws it offscreen at that size.
bool DrawsSceneOffscreen(const GraphicsOptions& graphics, const WindowOptions& window) {
  return graphics.chosen() && SceneScale(graphics.settings(), window.width, window.height) < 1.0f;
}

std::filesystem::path DeviceIdFile(const HostOptions& options) {
  const std::filesystem::path prefs = options.prefsPath.empty() ? PrefsStore::DefaultPath() : options.prefsPath;
  return prefs.parent_path() / "device-id";
}

}  // namespace

std::unique_ptr<DesktopHost> DesktopHost::Create(const HostOptions& options,
                                                 const std::function<void(GameSession&)>& setup, std::string& error) {
  std::unique_ptr<DesktopHost> host(new DesktopHost());
  host->session_ = GameSession::Create(options, std::make_unique<DesktopPlatform>(DeviceIdFile(options)), setup, error);
  if (!host->session_) return nullptr;
  GraphicsOptions& graphics = host->session_->graphics();
  WindowOptions windowOptions;
  ReadWindowSize(windowOptions);
  windowOptions.msaaSamples = 0;  // the scene target multisamples the 3D scene when the settings ask for it
  windowOptions.depthBuffer = !DrawsSceneOffscreen(graphics, windowOptions);
  host->window_ = Window::Open(windowOptions, error);
  if (!host->window_) return nullptr;

  const RendererCaps caps = ReadRendererCaps();
  GraphicsLimits limits;
  limits.software = caps.software;
  limits.renderer = caps.name;
  limits.maxAnisotropy = caps.maxAnisotropy;
  limits.maxMsaa = caps.software ? 0 : SceneTarget::MaxSamples();  // on the CPU, smoothing costs several times over
  graphics.SetLimits(limits);
  if (!graphics.chosen()) {
    const GraphicsPreset preset = caps.software ? GraphicsPreset::Low : GraphicsPreset::High;
    graphics.Change(ApplyPreset(graphics.settings(), preset));
    LogInfo("graphics: first launch on " + caps.name + ": the " + std::string(PresetName(preset)) + " preset");
  }
  const GraphicsSettings settings = Effective(graphics.settings(), limits);
  host->renderer_ = Renderer::Create(options.contentDir, error, ToRenderQuality(settings, caps.software));
  if (!host->renderer_) return nullptr;
  host->sceneTarget_ = std::make_unique<SceneTarget>(host->window_->HasDepthBuffer());
  host->uiRenderer_ = UiRenderer::Create(options.contentDir, error);
  if (!host->uiRenderer_) return nullptr;
  host->ApplyGraphics();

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

void DesktopHost::ApplyGraphics() {
  const GraphicsOptions& graphics = session_->graphics();
  const GraphicsSettings s = Effective(graphics.settings(), graphics.limits());
  renderer_->SetQuality(ToRenderQuality(s, graphics.limits().software));
  applied_ = s;
  sceneWindow_ = {};                        // the scene target takes the new settings with the next Draw
  SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);  // some drivers refuse; the frame cap still paces the game
  pacer_.SetCap(s.frameCap);
  graphicsRevision_ = graphics.revision();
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
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3 && event.key.repeat == 0) overlay_ = !overlay_;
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
  const double frameStart = Seconds(CLOCK_MONOTONIC), threadTime = Seconds(CLOCK_THREAD_CPUTIME_ID);
  if (lastFrameStart_ > 0.0) {
    const RenderStats& scene = renderer_->Stats();
    const FrameCounts counts{
        scene.drawCalls + scene.shadowDrawCalls + uiRenderer_->DrawCalls(),
        scene.triangles + scene.shadowTriangles + scene.prepassTriangles + uiRenderer_->Triangles()};
    meter_.Add(frameStart - lastFrameStart_, threadTime - lastThreadTime_, counts);
  }
  lastFrameStart_ = frameStart;
  lastThreadTime_ = threadTime;
  PumpEvents();
  input_->FollowPointerLock(world);
  world.Frame(dt);
  if (session_->graphics().revision() != graphicsRevision_) ApplyGraphics();
  if (!closed_) {
    Draw();
    window_->SwapBuffers();
  }
  return !closed_ && !session_->platform().quitRequested() && world.sceneError().empty();
}

void DesktopHost::Draw() {
  const glm::ivec2 pixels = window_->DrawableSize();
  if (pixels.x <= 0 || pixels.y <= 0) return;  // minimised
  if (pixels != sceneWindow_) {
    // Under Low the scene's scale follows the window's size.
    sceneWindow_ = pixels;
    sceneTarget_->Configure(applied_.msaa, SceneScale(applied_, pixels.x, pixels.y));
  }
  World& world = session_->world();
  const glm::ivec2 scene = sceneTarget_->Begin(pixels);
  sceneDrawer_->Draw(world, scene.x, scene.y);
  sceneTarget_->End();
  glViewport(0, 0, pixels.x, pixels.y);
  uiRenderer_->BeginFrame(window_->Size(), pixels);
  uiDrawer_->Draw(world, window_->Size());
  if (overlay_) DrawOverlay();
  uiRenderer_->Render();
}

void DesktopHost::DrawOverlay() {
  const GraphicsOptions& graphics = session_->graphics();
  const glm::ivec2 pixels = window_->DrawableSize();
  meter_.SetDescription(PresetName(graphics.settings().preset), graphics.limits().renderer, pixels.x, pixels.y);
  constexpr float kSize = 15.0f, kMargin = 8.0f;
  const glm::vec2 text = uiRenderer_->MeasureText(meter_.Text(), kSize, false);
  uiRenderer_->DrawRect({kMargin, kMargin, text.x + 2 * kMargin, text.y + 2 * kMargin}, {0.0f, 0.0f, 0.0f, 0.7f}, 6.0f);
  uiRenderer_->DrawText({2 * kMargin, 2 * kMargin, text.x, text.y}, meter_.Text(),
                        {.size = kSize, .color = {1.0f, 1.0f, 1.0f, 1.0f}});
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
    pacer_.Wait();
    const Uint64 now = SDL_GetPerformanceCounter();
    dt = ticker.Next(static_cast<double>(now - last) / ticks);
    last = now;
  }
  if (!session_->world().sceneError().empty()) return 2;
  return 0;
}

}  // namespace ds
