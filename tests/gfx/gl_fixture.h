#pragma once
// A window with both renderers for the drawing tests, opened once per test suite on an X display (Xvfb when there
// is none), with test sprites written to a content folder of its own. Tests skip when no display can be had.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/ui_renderer.h"
#include "platform/gfx/window.h"

namespace ds::testing {

class GlFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 270;

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // The folder with the test sprites (sprites/sprites.json and its pictures).
  static std::filesystem::path ContentDir();
  // The frame drawn so far, top row first.
  static Bitmap Capture();

  static std::string skipReason_;
  static std::string openError_;
  static std::unique_ptr<Window> window_;
  static std::unique_ptr<Renderer> renderer_;
  static std::unique_ptr<UiRenderer> ui_;
};

// Pixel helpers.
struct Rgb {
  int r, g, b;
};
Rgb PixelAt(const Bitmap& image, int x, int y);
float Luminance(Rgb c);
// True when every channel is within `tolerance` of `expected`.
::testing::AssertionResult NearColour(Rgb actual, Rgb expected, int tolerance);

}  // namespace ds::testing
