// Frame cost of the renderers at 1280×720: a city block of about 500 instanced objects with shadows and fog, and a
// 200-widget UI panel. Real time per frame gives the frame rate; CPU time is the main thread's share of the whole
// frame, and submit_cpu_ms its share from BeginFrame to the end of Render (culling, batching and handing the draws
// to the driver, which on llvmpipe also shades vertices on this thread).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/ui_renderer.h"
#include "platform/gfx/window.h"
#include "x_display.h"

namespace ds {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Context {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiRenderer> ui;
  std::string error;
};

// One window per multisample count, kept for every benchmark; null when there is no display or no GL.
Context* GetContext(int msaaSamples) {
  static Context* contexts[2] = {};
  Context*& context = contexts[msaaSamples > 0 ? 1 : 0];
  if (context == nullptr) {
    context = new Context;
    SetLogEcho(false);
    context->error = testing::EnsureXDisplay();
    if (context->error.empty()) {
      WindowOptions options;
      options.vsync = false;  // measure the renderer, not the display
      options.msaaSamples = msaaSamples;
      context->window = Window::Open(options, context->error);
    }
    if (context->window) context->renderer = Renderer::Create(DS_CONTENT_DIR, context->error);
    if (context->renderer) context->ui = UiRenderer::Create(DS_CONTENT_DIR, context->error);
  }
  if (!context->ui) return nullptr;
  context->window->MakeCurrent();
  return context;
}

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Placed {
  MeshId mesh;
  MaterialId material;
  glm::mat4 model;
};

// A 10 × 10 grid of city blocks: 100 buildings, 200 lamp posts, 150 cones, 50 crates, ground.
std::vector<Placed> BuildCityBlock(Renderer& renderer) {
  const MeshId box = renderer.FindMesh("box");
  const MeshId cylinder = renderer.FindMesh("cylinder");
  const MeshId cone = renderer.FindMesh("cone");
  const MeshId plane = renderer.FindMesh("plane");
  const auto material = [&](glm::vec4 colour, float metallic, float roughness) {
    MaterialDef def;
    def.baseColor = colour;
    def.metallic = metallic;
    def.roughness = roughness;
    return renderer.CreateMaterial(def);
  };
  const MaterialId walls[] = {material({0.8f, 0.75f, 0.7f, 1}, 0, 0.9f), material({0.6f, 0.65f, 0.7f, 1}, 0, 0.8f),
                              material({0.75f, 0.55f, 0.45f, 1}, 0, 0.9f)};
  const MaterialId steel = material({0.6f, 0.6f, 0.62f, 1}, 1, 0.4f);
  const MaterialId orange = material({1.0f, 0.45f, 0.1f, 1}, 0, 0.5f);
  const MaterialId wood = material({0.55f, 0.4f, 0.25f, 1}, 0, 0.8f);
  const MaterialId ground = material({0.4f, 0.42f, 0.4f, 1}, 0, 0.9f);

  std::vector<Placed> scene;
  scene.push_back({plane, ground, glm::scale(glm::mat4(1.0f), glm::vec3(400, 1, 400))});
  for (int x = 0; x < 10; ++x) {
    for (int z = 0; z < 10; ++z) {
      const glm::vec3 corner(x * 24.0f - 120.0f, 0.0f, z * 24.0f - 200.0f);
      const float height = 6.0f + static_cast<float>((x * 7 + z * 13) % 9) * 3.0f;
      scene.push_back({box, walls[(x + z) % 3],
                       glm::scale(glm::translate(glm::mat4(1.0f), corner + glm::vec3(8, height / 2, 8)),
                                  glm::vec3(14, height, 14))});
      for (int i = 0; i < 2; ++i) {
        scene.push_back({cylinder, steel,
                         glm::scale(glm::translate(glm::mat4(1.0f), corner + glm::vec3(i * 18.0f, 2.5f, 18)),
                                    glm::vec3(0.15f, 5.0f, 0.15f))});
      }
      for (int i = 0; i < 3 && (x + z) % 2 == 0; ++i) {
        const glm::mat4 at = glm::translate(glm::mat4(1.0f), corner + glm::vec3(20, 0.35f, 2.0f + i));
        scene.push_back({cone, orange, glm::scale(at, glm::vec3(0.4f, 0.7f, 0.4f))});
      }
      if ((x * z) % 2 == 1) {
        scene.push_back({box, wood, glm::translate(glm::mat4(1.0f), corner + glm::vec3(19, 0.5f, 10))});
      }
    }
  }
  return scene;
}

// Arg: multisample count (0, or 4 as the game's window asks for).
void BM_CityBlockFrame(benchmark::State& state) {
  Context* context = GetContext(static_cast<int>(state.range(0)));
  if (context == nullptr) {
    state.SkipWithError("no display or no OpenGL 3.3 core context");
    return;
  }
  const std::vector<Placed> scene = BuildCityBlock(*context->renderer);
  RenderCamera camera;
  camera.position = glm::vec3(0, 12, 30);
  RenderEnvironment environment;
  int frame = 0;
  double submitSeconds = 0.0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    const float t = static_cast<float>(frame++) * 0.01f;  // the camera moves, as in a drive
    camera.position = glm::vec3(std::sin(t) * 20.0f, 10.0f, 20.0f - t * 10.0f);
    camera.view = glm::lookAt(camera.position, camera.position + glm::vec3(0.3f, -0.35f, -1.0f), glm::vec3(0, 1, 0));
    context->renderer->BeginFrame(kWidth, kHeight);
    for (const Placed& placed : scene) context->renderer->Submit(placed.mesh, {&placed.material, 1}, placed.model);
    context->renderer->Render(camera, environment);
    submitSeconds += ThreadSeconds() - start;
    context->window->SwapBuffers();  // waits for the rasterizer: part of the frame time, not of our submission
  }
  const RenderStats& stats = context->renderer->Stats();
  state.counters["objects"] = static_cast<double>(scene.size());
  state.counters["drawn"] = stats.instances;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["shadow_draw_calls"] = stats.shadowDrawCalls;
  const auto frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["submit_cpu_ms"] = submitSeconds * 1000.0 / frames;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CityBlockFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 widgets as a settings or level-select screen has them: 60 panels and buttons (9-slice), 60 icons,
// 60 labels (a third outlined), 20 plain rectangles, inside a clip rectangle.
void DrawPanel(UiRenderer& ui, SpriteId button, SpriteId icon) {
  ui.PushClipRect({40, 40, 1200, 640});
  for (int i = 0; i < 60; ++i) {
    const ScreenRect cell{60.0f + static_cast<float>(i % 10) * 118.0f, 60.0f + static_cast<float>(i / 10) * 100.0f, 110,
                          92};
    ui.DrawImage(cell, button, {.nineSlice = true, .borderScale = 0.5f});
    ui.DrawImage({cell.x + 35, cell.y + 8, 40, 40}, icon, {.preserveAspect = true});
    ui.DrawText({cell.x, cell.y + 50, cell.width, 36}, "Level 12",
                {.size = 20.0f,
                 .bold = i % 2 == 0,
                 .alignX = TextAlignX::Centre,
                 .alignY = TextAlignY::Middle,
                 .effect = i % 3 == 0 ? TextEffect::Outline : TextEffect::None});
  }
  for (int i = 0; i < 20; ++i) {
    ui.DrawRect({60.0f + static_cast<float>(i) * 58.0f, 680, 50, 20}, {0.2f, 0.6f, 0.9f, 0.8f}, 6.0f);
  }
  ui.PopClipRect();
}

// Arg 0: our side only (BeginFrame and the 200 draw commands); arg 1: with Render, which hands the vertices to the
// driver (on llvmpipe that includes vertex processing on this thread). The swap is never measured.
void BM_UiPanel200Widgets(benchmark::State& state) {
  Context* context = GetContext(0);
  if (context == nullptr) {
    state.SkipWithError("no display or no OpenGL 3.3 core context");
    return;
  }
  const bool withRender = state.range(0) == 1;
  UiRenderer& ui = *context->ui;
  const SpriteId button = ui.FindSprite("button");
  const SpriteId icon = ui.FindSprite("star_full");
  for (auto _ : state) {
    ui.BeginFrame(glm::vec2(kWidth, kHeight), glm::vec2(kWidth, kHeight));
    DrawPanel(ui, button, icon);
    if (withRender) ui.Render();
    state.PauseTiming();
    if (!withRender) ui.Render();
    context->window->SwapBuffers();
    state.ResumeTiming();
  }
  state.SetLabel(withRender ? "draw commands + Render" : "draw commands");
}
BENCHMARK(BM_UiPanel200Widgets)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ds
