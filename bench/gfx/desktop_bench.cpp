// The desktop host's frame: the real course scene (level 1 of chapter one, the car driving) at 1280×720, and the UI
// walker over a 200-widget panel of the UI model. Real time per frame gives the frame rate; cpu_ms is the main
// thread's own time per frame (world frame, walkers, handing draws to the driver, which on llvmpipe also shades
// vertices on this thread; the rasterizer threads are not counted).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/desktop_host.h"
#include "app/game_setup.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gfx/ui_drawer.h"
#include "platform/gfx/ui_renderer.h"
#include "platform/gfx/window.h"
#include "platform/ui/widgets.h"
#include "x_display.h"

namespace ds {
namespace {

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The game in its window, on the course scene with the start page closed and the throttle held; null (with the
// reason) when there is no display.
struct CourseRun {
  std::filesystem::path dir;
  std::unique_ptr<DesktopHost> host;
  std::string error;

  CourseRun() {
    SetLogEcho(false);
    error = testing::EnsureXDisplay();
    if (!error.empty()) return;
    RegisterAllClasses();
    setenv("DS_WINDOW_SIZE", "1280x720", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir = std::filesystem::temp_directory_path() / ("ds-bench-desktop-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    HostOptions options;
    options.contentDir = DS_CONTENT_DIR;
    options.prefsPath = dir / "prefs.sqlite3";
    host = DesktopHost::Create(options, SetUpGame, error);
    if (!host) return;
    Console& console = host->session().console();
    console.Execute("ads consent status not-required");
    console.Execute("ads fill 0");  // no ad card over the course
    SharedMenuFields(host->session().world()).modeNo = 1;
    SharedMenuFields(host->session().world()).levelNo = 0;
    if (!host->session().world().LoadSceneNow(2, error)) {
      host.reset();
      return;
    }
    console.Execute("frames 2");
    console.Execute("press /Canvas/CityInstructions/Page0/Start");
    console.Execute("input axis Vertical 1");
    console.Execute("frames 60");
  }
  ~CourseRun() {
    host.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_CourseSceneFrame(benchmark::State& state) {
  static CourseRun run;
  if (!run.host) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  double cpu = 0.0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    run.host->Step(1.0 / 60.0);
    cpu += ThreadSeconds() - start;
  }
  const auto frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["cpu_ms"] = cpu * 1000.0 / frames;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CourseSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A level-select screen in the UI model: a 9-sliced panel holding 50 cells (button plate, lock icon, label),
// 25 rounded rectangles and 25 sliders: 200 widgets.
void BuildPanel(World& world) {
  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& panel = canvas.CreateChild("Panel");
  panel.AddComponent<UIRect>().size = {1800, 1000};
  panel.AddComponent<Image>().sprite = SpriteRef{Name("panel")};
  for (int i = 0; i < 50; ++i) {
    GameObject& cell = panel.CreateChild("Cell");
    auto& rect = cell.AddComponent<UIRect>();
    rect.position = {-800.0f + static_cast<float>(i % 10) * 170.0f, -420.0f + static_cast<float>(i / 10) * 150.0f};
    rect.size = {150, 130};
    cell.AddComponent<Image>().sprite = SpriteRef{Name("button")};
    cell.AddComponent<Button>();
    GameObject& icon = cell.CreateChild("Lock");
    icon.AddComponent<UIRect>().size = {60, 60};
    auto& iconImage = icon.AddComponent<Image>();
    iconImage.sprite = SpriteRef{Name("lock")};
    iconImage.preserveAspect = true;
    GameObject& label = cell.CreateChild("Label");
    label.AddComponent<UIRect>().position = {0, 45};
    auto& text = label.AddComponent<Text>();
    text.text = "Level " + std::to_string(i + 1);
    text.fontSize = 28;
    text.bold = i % 2 == 0;
    text.outline = i % 3 == 0;
  }
  for (int i = 0; i < 25; ++i) {
    GameObject& bar = panel.CreateChild("Bar");
    auto& rect = bar.AddComponent<UIRect>();
    rect.position = {-840.0f + static_cast<float>(i) * 70.0f, 380};
    rect.size = {60, 24};
    auto& image = bar.AddComponent<Image>();
    image.color = {0.2f, 0.6f, 0.9f, 0.8f};
    image.cornerRadius = 8;
    GameObject& slider = panel.CreateChild("Slider");
    auto& sliderRect = slider.AddComponent<UIRect>();
    sliderRect.position = {-840.0f + static_cast<float>(i) * 70.0f, 440};
    sliderRect.size = {60, 30};
    slider.AddComponent<Slider>().value = static_cast<float>(i) / 24.0f;
  }
}

// Arg 0: the walk over the model and its draw commands; arg 1: with UiRenderer::Render, which hands the vertices
// to the driver (compare BM_UiPanel200Widgets, the same amount drawn without the model).
void BM_UiWalker200Widgets(benchmark::State& state) {
  // One window for the whole run, never closed: at exit another window's context may be current.
  struct UiContext {
    std::string error = testing::EnsureXDisplay();
    std::unique_ptr<Window> window = error.empty() ? Window::Open({.vsync = false}, error) : nullptr;
    std::unique_ptr<UiRenderer> ui = window ? UiRenderer::Create(DS_CONTENT_DIR, error) : nullptr;
  };
  SetLogEcho(false);
  static UiContext* context = new UiContext;
  if (!context->ui) {
    state.SkipWithError(context->error.c_str());
    return;
  }
  Window* window = context->window.get();
  UiRenderer* ui = context->ui.get();
  window->MakeCurrent();
  RegisterUiClasses();
  World world;
  BuildPanel(world);
  UiDrawer drawer(*ui);
  const bool withRender = state.range(0) == 1;
  const glm::ivec2 size(1280, 720);
  for (auto _ : state) {
    ui->BeginFrame(size, size);
    drawer.Draw(world, size);
    if (withRender) ui->Render();
    state.PauseTiming();
    if (!withRender) ui->Render();
    window->SwapBuffers();
    state.ResumeTiming();
  }
  state.SetLabel(withRender ? "walk + draw commands + Render" : "walk + draw commands");
}
BENCHMARK(BM_UiWalker200Widgets)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ds
