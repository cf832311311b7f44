// The desktop host on a small scene of its own, in a real window (a private Xvfb when there is no display): what it
// draws, how mouse and keyboard reach the game, scripted runs with a screenshot, quitting, and opening links.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <glm/gtc/matrix_transform.hpp>

#include "allocation_count.h"
#include "app/desktop_host.h"
#include "app/desktop_platform.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/window.h"
#include "platform/render/graphics_settings.h"
#include "platform/render/render_components.h"
#include "platform/ui/widgets.h"
#include "x_display.h"

// X11, D-Bus and Mesa keep allocations for the life of the process, and Mesa's driver is unloaded before
// LeakSanitizer looks (see tests/gfx): this program checks the host's behaviour, the others check leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace ds {

// Counts the presses of the buttons bound to it.
class ClickCounter : public Component {
  DS_COMPONENT(ClickCounter)
 public:
  int clicks = 0;
  void Count() { ++clicks; }
};
DS_DEFINE_COMPONENT(ClickCounter)
void ClickCounter::Describe(ClassBuilder<ClickCounter>& c) {
  c.Field("clicks", &ClickCounter::clicks).Method("Count", &ClickCounter::Count);
}

namespace {

constexpr int kWidth = 640;  // a third of the canvas: canvas point p is window pixel p / 3
constexpr int kHeight = 360;
constexpr float kCanvasPerPixel = 3.0f;

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const Bitmap& image, glm::vec2 canvasPoint) {
  const int x = static_cast<int>(canvasPoint.x / kCanvasPerPixel),
            y = static_cast<int>(canvasPoint.y / kCanvasPerPixel);
  const uint8_t* p = image.PixelAt(x, y);
  return {p[0], p[1], p[2]};
}

::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance) {
  if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not within "
                                       << tolerance << " of (" << expected.r << ", " << expected.g << ", " << expected.b
                                       << ")";
}

// Centres of the test scene's widgets on the canvas (content/scenes/desktop_test.json).
constexpr glm::vec2 kPress{400, 760};
constexpr glm::vec2 kHidden{960, 760};
constexpr glm::vec2 kDisabled{1520, 760};
constexpr glm::vec2 kBadge{1820, 90};
constexpr float kSliderLeft = 510, kSliderWidth = 900, kSliderY = 960;
constexpr Rgb kPink{230, 40, 140};

// Where the scene's camera sees the middle of the red box (content/scenes/desktop_test.json).
glm::vec2 BoxOnCanvas() {
  const glm::mat4 cameraWorld =
      glm::translate(glm::mat4(1.0f), glm::vec3(0, 3, 9)) * glm::mat4_cast(QuatFromEulerDegrees({-15, 0, 0}));
  const glm::vec4 clip = glm::perspective(glm::radians(50.0f), 16.0f / 9.0f, 0.1f, 600.0f) * glm::inverse(cameraWorld) *
                         glm::vec4(0, 1, 0, 1);
  return {(clip.x / clip.w * 0.5f + 0.5f) * 1920.0f, (0.5f - clip.y / clip.w * 0.5f) * 1080.0f};
}

class DesktopHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string noDisplay = testing::EnsureXDisplay();
    if (!noDisplay.empty()) GTEST_SKIP() << noDisplay;
    RegisterUiClasses();
    RegisterRenderClasses();
    RegisterClass(ClickCounter::StaticClass());
    setenv("DS_WINDOW_SIZE", "640x360", 1);
    dir_ = std::filesystem::temp_directory_path() / ("ds-desktop-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    options_.contentDir = std::filesystem::path(DS_TEST_SOURCE_DIR) / "content";
    options_.prefsPath = dir_ / "prefs.sqlite3";
  }
  void TearDown() override {
    host_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Open() {
    std::string error;
    host_ = DesktopHost::Create(options_, nullptr, error);
    ASSERT_TRUE(host_) << error;
    ASSERT_EQ(host_->window().Size(), glm::ivec2(kWidth, kHeight));
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host_->Step(1.0 / 60.0);
  }
  // The frame as it is now; also kept in the build folder under `keepAs` for people to look at.
  Bitmap Shot(const char* keepAs = nullptr) {
    std::string error;
    const auto file = keepAs ? std::filesystem::path(DS_TEST_BINARY_DIR) / keepAs : dir_ / "shot.png";
    EXPECT_TRUE(host_->Screenshot(file, error)) << error;
    Bitmap image;
    EXPECT_TRUE(LoadPng(file, image, error)) << error;
    return image;
  }
  World& world() { return host_->session().world(); }
  int Clicks() { return world().FindObjectOfType<ClickCounter>()->clicks; }

  // SDL events as the window system would deliver them, at window pixels.
  static void PushMouse(Uint32 type, glm::vec2 canvasPoint) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(canvasPoint.x / kCanvasPerPixel),
              y = static_cast<int>(canvasPoint.y / kCanvasPerPixel);
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  void Click(glm::vec2 canvasPoint) {
    PushMouse(SDL_MOUSEMOTION, canvasPoint);
    PushMouse(SDL_MOUSEBUTTONDOWN, canvasPoint);
    Frames(1);
    PushMouse(SDL_MOUSEBUTTONUP, canvasPoint);
    Frames(1);
  }

  std::filesystem::path dir_;
  HostOptions options_;
  std::unique_ptr<DesktopHost> host_;
};

TEST_F(DesktopHostTest, DrawsTheLitSceneAndEveryKindOfWidget) {
  Open();
  const Bitmap image = Shot("desktop_test_scene.png");
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);

  // Not one flat colour: sky, ground, box and widgets.
  const Rgb first = PixelAt(image, {0, 0});
  bool varied = false;
  for (int y = 0; y < kHeight && !varied; y += 7)
    for (int x = 0; x < kWidth && !varied; x += 7)
      varied = !Near(PixelAt(image, {x * kCanvasPerPixel, y * kCanvasPerPixel}), first, 8);
  EXPECT_TRUE(varied);

  // The red box where the scene's camera sees it, lit: clearly red, neither black nor washed out.
  const Rgb box = PixelAt(image, BoxOnCanvas());
  EXPECT_GT(box.r, 90);
  EXPECT_GT(box.r, box.g + 40);
  EXPECT_GT(box.r, box.b + 40);

  // Widgets: the button in its own colour (normal tint white), the disabled one darkened by its tint, the sprite.
  EXPECT_TRUE(Near(PixelAt(image, kPress), kPink, 6));
  EXPECT_TRUE(Near(PixelAt(image, kDisabled), {46, 8, 28}, 6));
  EXPECT_TRUE(Near(PixelAt(image, kBadge), {245, 200, 30}, 8));
  // The slider at a quarter: fill left of the handle, track right of it, the handle white.
  const Rgb fill = PixelAt(image, {kSliderLeft + 40, kSliderY});
  EXPECT_GT(fill.g, 180);
  EXPECT_LT(fill.r, 80);
  const Rgb track = PixelAt(image, {kSliderLeft + kSliderWidth - 40, kSliderY});
  EXPECT_LT(track.g, 120);
  EXPECT_GT(track.b, track.g - 10);  // the dark track over the scene, not the green fill
  const float handleX = kSliderLeft + kSliderWidth * 0.25f;
  EXPECT_TRUE(Near(PixelAt(image, {handleX, kSliderY}), {255, 255, 255}, 10));
  // The upright bar turned a quarter about z lies across: blue where it lies now, not where it stood.
  EXPECT_TRUE(Near(PixelAt(image, {450, 480}), {32, 80, 255}, 10));
  EXPECT_FALSE(Near(PixelAt(image, {300, 320}), {32, 80, 255}, 60));
  // The label's glyphs are white with a dark outline somewhere along its line.
  int bright = 0;
  for (float x = 40; x < 560; x += kCanvasPerPixel) {
    const Rgb p = PixelAt(image, {x, 75});
    if (p.r > 240 && p.g > 240 && p.b > 240) ++bright;
  }
  EXPECT_GT(bright, 3);
}

TEST_F(DesktopHostTest, MouseClicksPressOnlyVisibleInteractableButtons) {
  Open();
  struct Case {
    const char* name;
    glm::vec2 at;
    int clicksAfter;
  };
  const Case cases[] = {{"hidden", kHidden, 0},
                        {"disabled", kDisabled, 0},
                        {"visible", kPress, 1},
                        {"visible again", kPress, 2},
                        {"empty space", {960, 300}, 2}};
  for (const Case& c : cases) {
    Click(c.at);
    EXPECT_EQ(Clicks(), c.clicksAfter) << c.name;
  }
  // A finger's tap presses it as well (finger positions are fractions of the window).
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = kPress.x / 1920.0f;
  finger.tfinger.y = kPress.y / 1080.0f;
  SDL_PushEvent(&finger);
  Frames(1);
  finger.type = SDL_FINGERUP;
  SDL_PushEvent(&finger);
  Frames(1);
  EXPECT_EQ(Clicks(), 3) << "finger";
  // Pressed somewhere else, let go over the button: no press.
  PushMouse(SDL_MOUSEBUTTONDOWN, {960, 300});
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, kPress);
  Frames(1);
  EXPECT_EQ(Clicks(), 3);
}

TEST_F(DesktopHostTest, HoverTintsTheButtonAndDraggingMovesTheSlider) {
  Open();
  PushMouse(SDL_MOUSEMOTION, kPress);
  Frames(1);
  EXPECT_TRUE(world().FindObject("/Canvas/Press")->GetComponent<Button>()->hovered);
  EXPECT_TRUE(Near(PixelAt(Shot(), kPress), {115, 40, 140}, 6));  // pink times the highlight (0.5, 1, 1)
  EXPECT_NEAR(world().input().pointerPosition().x, kPress.x, kCanvasPerPixel);
  EXPECT_NEAR(world().input().pointerPosition().y, kPress.y, kCanvasPerPixel);
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  SDL_PushEvent(&leave);
  Frames(1);
  EXPECT_FALSE(world().FindObject("/Canvas/Press")->GetComponent<Button>()->hovered) << "the mouse left the window";

  PushMouse(SDL_MOUSEBUTTONDOWN, {kSliderLeft + kSliderWidth * 0.5f, kSliderY});
  PushMouse(SDL_MOUSEMOTION, {kSliderLeft + kSliderWidth * 0.75f, kSliderY});
  PushMouse(SDL_MOUSEBUTTONUP, {kSliderLeft + kSliderWidth * 0.75f, kSliderY});
  Frames(1);
  EXPECT_NEAR(world().FindObject("/Canvas/Volume")->GetComponent<Slider>()->value, 0.75f, 0.01f);
}

TEST_F(DesktopHostTest, KeysReachTheGameByTheirPlace) {
  Open();
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    Key key;
  };
  const Case cases[] = {{SDL_SCANCODE_W, SDLK_w, Key::W},
                        {SDL_SCANCODE_LEFT, SDLK_LEFT, Key::Left},
                        {SDL_SCANCODE_H, SDLK_h, Key::H},
                        {SDL_SCANCODE_SPACE, SDLK_SPACE, Key::Space},
                        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, Key::Escape},
                        {SDL_SCANCODE_RETURN, SDLK_RETURN, Key::Return},
                        // AZERTY: the key in W's place types Z but still drives forward.
                        {SDL_SCANCODE_W, SDLK_z, Key::W}};
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = c.scancode;
    e.key.keysym.sym = c.keycode;
    SDL_PushEvent(&e);
    Frames(1);
    EXPECT_TRUE(world().input().GetKeyDown(c.key)) << KeyName(c.key);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    Frames(1);
    EXPECT_FALSE(world().input().GetKey(c.key)) << KeyName(c.key);
  }
  // Mouse movement reaches the look axes, up positive.
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 100;
  move.motion.y = 100;
  move.motion.xrel = 20;
  move.motion.yrel = -10;
  SDL_PushEvent(&move);
  Frames(1);
  EXPECT_GT(world().input().GetAxisRaw("Mouse X"), 0.0f);
  EXPECT_GT(world().input().GetAxisRaw("Mouse Y"), 0.0f);
}

TEST_F(DesktopHostTest, GameControllersPlugInDriveAndUnplug) {
  Open();
  // A virtual controller: SDL maps its axes and buttons one to one onto the standard controller's.
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(device);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  Frames(2);  // the host hears of the new controller and opens it

  struct Case {
    const char* what;
    int axis;
    Sint16 value;
    const char* name;
    float expected;
  };
  const Case cases[] = {
      {"stick right", SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1.0f},
      {"stick in its dead zone", SDL_CONTROLLER_AXIS_LEFTX, 3000, "Horizontal", 0.0f},
      {"the stick's up is no pedal by default", SDL_CONTROLLER_AXIS_LEFTY, -32768, "Vertical", 0.0f},
      {"throttle", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Vertical", 1.0f},
      {"brake held as well: the triggers cancel", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "Vertical", 0.0f},
      // A virtual trigger's travel is the whole axis range: at rest it reads the bottom.
      {"throttle let go: braking", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768, "Vertical", -1.0f}};
  for (const Case& c : cases) {
    SDL_JoystickSetVirtualAxis(pad, c.axis, c.value);
    Frames(2);
    EXPECT_NEAR(world().input().GetAxisRaw(c.name), c.expected, 0.01f) << c.what;
  }
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, SDL_PRESSED);
  Frames(2);
  EXPECT_TRUE(world().input().GetAction(Action::Handbrake));
  EXPECT_TRUE(world().input().GetAction(Action::Hazard));
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
  Frames(2);
  EXPECT_FALSE(world().input().GetAction(Action::Handbrake));

  // Unplugged while steering: the car must not keep turning.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Frames(2);
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(device);
  Frames(2);
  EXPECT_EQ(world().input().GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(DesktopHostTest, SteadyFramesAllocateNothing) {
  Open();
  PushMouse(SDL_MOUSEMOTION, kPress);  // a hovered button and a turned widget on screen
  Frames(3);
  // Events, world frame, both walkers, both renderers and the swap; pointer events are left out, as the UI model's
  // hit test builds its canvas list per event.
  const uint64_t before = test::AllocationCount();
  Frames(5);
  EXPECT_EQ(test::AllocationCount() - before, 0u);
}

// The negative check at the end, that the next launch does not choose again, stands on this line being written.
bool SaysFirstLaunch(const std::vector<LogLine>& lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [](const LogLine& l) { return l.text.find("graphics: first launch on ") != std::string::npos; });
}

TEST_F(DesktopHostTest, TheFirstLaunchPicksAPresetFromTheRendererAndChangesApplyAtOnce) {
  TakeLogLines();
  Open();
  EXPECT_TRUE(SaysFirstLaunch(TakeLogLines()));
  const bool software = host_->renderer().Caps().software;
  GraphicsOptions& graphics = host_->session().graphics();
  EXPECT_TRUE(graphics.chosen());
  EXPECT_EQ(host_->session().prefs().GetInt("GraphicsPreset", -1), software ? 0 : 2) << "Low without a GPU";
  EXPECT_EQ(host_->renderer().Quality().shadowMapSize, graphics.settings().shadowMapSize);
  EXPECT_EQ(host_->renderer().Quality().depthPrepass, software);
  EXPECT_EQ(host_->renderer().Quality().drawInParts, software);
  EXPECT_EQ(host_->renderer().Quality().shadowInterval, software ? 2 : 1) << "Low keeps its shadow map two frames";
  EXPECT_EQ(host_->renderer().Quality().farDetailPixels, 1.0f) << "Low draws far details";

  graphics.Change(ApplyPreset(graphics.settings(), GraphicsPreset::High));
  Frames(1);
  EXPECT_EQ(host_->renderer().Quality().shadowMapSize, 2048);
  EXPECT_TRUE(host_->renderer().Quality().fullLighting);
  EXPECT_EQ(host_->renderer().Quality().shadowInterval, 1);
  EXPECT_EQ(host_->renderer().Quality().farDetailPixels, software ? 1.0f : 0.0f) << "High on a GPU: full meshes";
  EXPECT_EQ(host_->renderer().Quality().anisotropy, software ? 1 : std::min(8, host_->renderer().Caps().maxAnisotropy));

  // The scene drawn at half the pixels and stretched: the picture keeps the window's size and its lit red box.
  GraphicsSettings half = graphics.settings();
  half.preset = GraphicsPreset::Custom;
  half.resolutionScale = 0.5f;
  half.msaa = 8;  // more than a software renderer offers: drawn without
  graphics.Change(half);
  Frames(1);
  const Bitmap image = Shot("desktop_test_half_resolution.png");
  ASSERT_EQ(image.width, kWidth);
  const Rgb box = PixelAt(image, BoxOnCanvas());
  EXPECT_GT(box.r, box.g + 40);
  EXPECT_TRUE(Near(PixelAt(image, kPress), kPink, 6)) << "the UI keeps the window's own resolution";

  // The next launch keeps the player's own mix instead of choosing again, and draws with it from the first frame.
  const GraphicsSettings chosen = graphics.settings();
  host_.reset();
  Open();
  EXPECT_EQ(host_->session().graphics().settings(), chosen);
  EXPECT_EQ(chosen.resolutionScale, 0.5f);
  EXPECT_EQ(host_->renderer().Quality().shadowMapSize, chosen.shadowMapSize);
  EXPECT_FALSE(SaysFirstLaunch(TakeLogLines()));
}

// Each cap holds the run to at most that many frames a second (the pace is only ever slower, never faster, so this
// holds on a loaded machine); unlimited does not wait.
TEST_F(DesktopHostTest, TheFrameRateCapPacesTheRun) {
  Open();
  GraphicsOptions& graphics = host_->session().graphics();
  for (const int32_t cap : {30, 60, 120, 0}) {
    GraphicsSettings s = graphics.settings();
    s.frameCap = cap;
    graphics.Change(s);
    Frames(1);
    ASSERT_EQ(host_->pacer().cap(), cap);
    ASSERT_EQ(host_->session().prefs().GetInt("GraphicsFrameCap", -1), cap);
    if (cap == 0) continue;
    constexpr int kFrames = 12;
    host_->pacer().Wait();  // starts the schedule
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      host_->Step(1.0 / 60.0);
      host_->pacer().Wait();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, (kFrames - 0.5) / cap) << cap << " fps";
  }
}

TEST_F(DesktopHostTest, AStoredChoiceIsKeptAtTheNextLaunch) {
  {
    std::string error;
    auto store = PrefsStore::Open(options_.prefsPath, error);
    ASSERT_TRUE(store) << error;
    store->SetInt("GraphicsPreset", 1);
  }
  Open();
  EXPECT_EQ(host_->session().graphics().settings().preset, GraphicsPreset::Medium);
  EXPECT_EQ(host_->session().prefs().GetInt("GraphicsPreset", -1), 1);
  EXPECT_EQ(host_->renderer().Quality().shadowMapSize, 2048);
}

// Stored settings that draw the scene offscreen open a window without depth and stencil buffers of its own; the
// scene still shows, lit and in depth order, and keeps showing when a change draws it at the window's full size.
TEST_F(DesktopHostTest, ASceneDrawnOffscreenNeedsNoWindowDepthAndTheSettingsCanStillChange) {
  {
    std::string error;
    auto store = PrefsStore::Open(options_.prefsPath, error);
    ASSERT_TRUE(store) << error;
    store->SetInt("GraphicsPreset", static_cast<int32_t>(GraphicsPreset::Custom));
    store->SetFloat("GraphicsResolutionScale", 0.5f);
  }
  Open();
  if (host_->renderer().Caps().software) {
    EXPECT_FALSE(host_->window().HasDepthBuffer()) << "Mesa gives what was asked";
  }
  for (const float scale : {0.5f, 1.0f}) {
    GraphicsSettings s = host_->session().graphics().settings();
    s.resolutionScale = scale;
    host_->session().graphics().Change(s);
    Frames(1);
    const Bitmap image = Shot();
    ASSERT_EQ(image.width, kWidth);
    const Rgb box = PixelAt(image, BoxOnCanvas());
    EXPECT_GT(box.r, box.g + 40) << "the lit red box at scale " << scale;
    EXPECT_TRUE(Near(PixelAt(image, kPress), kPink, 6)) << "the UI over it at scale " << scale;
  }
}

TEST_F(DesktopHostTest, F3ShowsTheFrameTimeOverlay) {
  Open();
  const Bitmap before = Shot();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.state = SDL_PRESSED;
  key.key.keysym.scancode = SDL_SCANCODE_F3;
  key.key.keysym.sym = SDLK_F3;
  SDL_PushEvent(&key);
  Frames(40);  // past the first half second of figures
  EXPECT_TRUE(host_->overlayShown());
  const Bitmap after = Shot("desktop_test_overlay.png");
  int changed = 0;
  for (int y = 10; y < 60; ++y)
    for (int x = 10; x < 200; ++x)
      if (!Near(Rgb{after.PixelAt(x, y)[0], after.PixelAt(x, y)[1], after.PixelAt(x, y)[2]},
                Rgb{before.PixelAt(x, y)[0], before.PixelAt(x, y)[1], before.PixelAt(x, y)[2]}, 10))
        ++changed;
  EXPECT_GT(changed, 1000) << "the overlay's panel and its lines in the top-left corner";
  SDL_PushEvent(&key);
  Frames(1);
  EXPECT_FALSE(host_->overlayShown());
}

TEST_F(DesktopHostTest, ClosingTheWindowOrQuittingEndsTheRunAndKeepsTheStore) {
  Open();
  ASSERT_TRUE(host_->Step(1.0 / 60.0));
  host_->session().prefs().SetInt("Coins", 120);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(host_->Step(1.0 / 60.0));
  host_.reset();
  std::string error;
  auto store = PrefsStore::Open(options_.prefsPath, error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->GetInt("Coins"), 120);
  store.reset();

  Open();
  host_->session().world().platform().Quit();
  EXPECT_FALSE(host_->Step(1.0 / 60.0));
  EXPECT_EQ(host_->Run(), 0);  // the run ends at once
}

TEST_F(DesktopHostTest, ScriptedRunsWriteTheSameScreenshotEveryTime) {
  const auto script = dir_ / "script.txt";
  std::ofstream(script) << "frames 5\n"
                           "slide /Canvas/Volume 0.9\n"
                           "press /Canvas/Press\n"
                           "wait 0.5\n";
  options_.script = script;
  Bitmap shots[2];
  for (int run = 0; run < 2; ++run) {
    options_.screenshot = dir_ / ("run" + std::to_string(run) + ".png");
    std::string error;
    host_ = DesktopHost::Create(options_, nullptr, error);
    ASSERT_TRUE(host_) << error;
    EXPECT_EQ(host_->Run(), 0);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_NEAR(world().time().time, 5.0 / 60.0 + 0.5, 1.0 / 60.0);
    host_.reset();
    ASSERT_TRUE(LoadPng(options_.screenshot, shots[run], error)) << error;
  }
  EXPECT_EQ(shots[0].rgba, shots[1].rgba);
  // The slider moved by the script is drawn at 0.9: its fill reaches past the middle.
  const Rgb fill = PixelAt(shots[0], {kSliderLeft + kSliderWidth * 0.7f, kSliderY});
  EXPECT_GT(fill.g, 180);
}

// Opening links needs no window: a stand-in opener on PATH records the arguments it was given.
TEST(DesktopPlatformTest, LinksGoToTheOpenerAsOneArgumentAndOthersAreRefused) {
  const auto dir = std::filesystem::temp_directory_path() / ("ds-opener-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto record = dir / "opened.txt";
  {
    std::ofstream opener(dir / "xdg-open");
    opener << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (dir / "partial").string() << "\"\nmv \""
           << (dir / "partial").string() << "\" \"" << record.string() << "\"\n";
  }
  std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  DesktopPlatform platform(dir / "device-id");
  for (const char* refused :
       {"file:///etc/passwd", "javascript:alert(1)", "https://example.com/\nrm -rf ~", "https://example.com/a b"}) {
    EXPECT_FALSE(platform.OpenUrl(refused)) << refused;
  }
  const std::string link = "https://example.com/page?q=a;echo${IFS}hacked&x=$(id)|cat'\"";
  EXPECT_TRUE(platform.OpenUrl(link));
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(record);
  std::string count, argument;
  std::getline(in, count);
  std::getline(in, argument);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(argument, link);

  setenv("PATH", oldPath.c_str(), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ds
