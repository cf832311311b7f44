#include "gl_fixture.h"

#include <epoxy/gl.h>
#include <unistd.h>

#include <fstream>

#include "platform/gfx/screenshot.h"
#include "x_display.h"

namespace ds::testing {
namespace {

Bitmap Filled(int width, int height, Rgb colour) {
  Bitmap image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.PixelAt(x, y);
      p[0] = static_cast<uint8_t>(colour.r);
      p[1] = static_cast<uint8_t>(colour.g);
      p[2] = static_cast<uint8_t>(colour.b);
      p[3] = 255;
    }
  }
  return image;
}

void WriteSprites(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::string error;
  // "frame": a 6-pixel red border around a green centre, for 9-slicing.
  Bitmap frame = Filled(32, 32, {0, 255, 0});
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (x < 6 || y < 6 || x >= 26 || y >= 26) {
        uint8_t* p = frame.PixelAt(x, y);
        p[0] = 255;
        p[1] = 0;
      }
    }
  }
  // "halves": red left half, blue right half, twice as wide as tall.
  Bitmap halves = Filled(32, 16, {255, 0, 0});
  for (int y = 0; y < 16; ++y) {
    for (int x = 16; x < 32; ++x) {
      uint8_t* p = halves.PixelAt(x, y);
      p[0] = 0;
      p[2] = 255;
    }
  }
  EXPECT_TRUE(SavePng(folder / "frame.png", frame, error)) << error;
  EXPECT_TRUE(SavePng(folder / "halves.png", halves, error)) << error;
  EXPECT_TRUE(SavePng(folder / "white.png", Filled(8, 8, {255, 255, 255}), error)) << error;
  std::ofstream(folder / "sprites.json") << R"([
    {"name": "frame", "file": "frame.png", "w": 32, "h": 32, "border": [6, 6, 6, 6]},
    {"name": "halves", "file": "halves.png", "w": 32, "h": 16},
    {"name": "white", "file": "white.png", "w": 8, "h": 8},
    {"name": "ghost", "file": "missing.png", "w": 4, "h": 4},
    {"name": "wide border", "file": "white.png", "w": 8, "h": 8, "border": [5, 0, 5, 0]},
    {"name": "white", "file": "white.png", "w": 8, "h": 8},
    {"name": "liar", "file": "white.png", "w": 9, "h": 8}
  ])";
}

}  // namespace

// X11, D-Bus and Mesa keep allocations for the life of the process, and Mesa's driver is unloaded before
// LeakSanitizer looks, so its frames cannot even be named in a suppression. The other test programs check leaks;
// this one checks drawing.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

std::string GlFixture::skipReason_;
std::string GlFixture::openError_;
std::unique_ptr<Window> GlFixture::window_;
std::unique_ptr<Renderer> GlFixture::renderer_;
std::unique_ptr<UiRenderer> GlFixture::ui_;

// One directory per process: ctest runs each test case in its own process, in parallel, and a shared directory
// would be rewritten under a reader's feet.
std::filesystem::path GlFixture::ContentDir() {
  return std::filesystem::path(DS_TEST_BINARY_DIR) / ("gfx_test_content-" + std::to_string(::getpid()));
}

void GlFixture::SetUpTestSuite() {
  skipReason_ = EnsureXDisplay();
  if (!skipReason_.empty()) return;
  WriteSprites(ContentDir() / "sprites");
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.vsync = false;
  options.msaaSamples = 0;  // exact pixels for the checks
  window_ = Window::Open(options, openError_);
  if (!window_) return;
  renderer_ = Renderer::Create(ContentDir(), openError_);
  if (renderer_) ui_ = UiRenderer::Create(ContentDir(), openError_);
}

void GlFixture::TearDownTestSuite() {
  if (window_) window_->MakeCurrent();
  ui_.reset();
  renderer_.reset();
  window_.reset();
  std::error_code ec;
  std::filesystem::remove_all(ContentDir(), ec);
}

void GlFixture::SetUp() {
  if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
  ASSERT_TRUE(window_ && renderer_ && ui_) << openError_;
  window_->MakeCurrent();
  ASSERT_EQ(window_->DrawableSize(), glm::ivec2(kWidth, kHeight));
}

Bitmap GlFixture::Capture() {
  glFinish();
  return ReadFramebuffer(kWidth, kHeight);
}

Rgb PixelAt(const Bitmap& image, int x, int y) {
  const uint8_t* p = image.PixelAt(x, y);
  return {p[0], p[1], p[2]};
}

float Luminance(Rgb c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

::testing::AssertionResult NearColour(Rgb actual, Rgb expected, int tolerance) {
  if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
                                       << expected.r << ", " << expected.g << ", " << expected.b << ") within "
                                       << tolerance;
}

}  // namespace ds::testing
