// UI drawing checked by its pixels: colours, sprites (9-slice, parts, aspect), text placement, clipping, DPI scale.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "gl_fixture.h"

namespace ds::testing {
namespace {

// Draws small scenes through the shared `ui_` renderer and checks what came out by sampling
// pixels. Most tests hand `Draw` a lambda of commands; it clears the target, brackets the lambda
// with `BeginFrame` and `Render`, and returns the captured picture. The tests then compare single
// pixels with an expected colour, or reduce the picture to the extent of its bright pixels with
// `InkBox`. Measuring and load-problem checks query `ui_` directly. `ui_` is static, which is why
// lambdas without captures can use it, and it is the same object for every draw within a test.
class UiRendererTest : public GlFixture {
 protected:
  // Clears to `background`, then draws the commands of `draw` at one window unit per pixel (or `scale` pixels).
  static Bitmap Draw(const std::function<void()>& draw, Rgb background = {0, 0, 0}, float scale = 1.0f) {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The first size is in window units, the second in pixels. At scale 2 the window is half as
    // large as the target in units, so one unit covers two pixels.
    ui_->BeginFrame(glm::vec2(kWidth, kHeight) / scale, glm::vec2(kWidth, kHeight));
    // The commands have to run between `BeginFrame` and `Render`; outside that pair they are
    // ignored.
    draw();
    ui_->Render();
    return Capture();
  }

  // The box around pixels brighter than `threshold`: {minX, minY, maxX, maxY}, or all -1 when there are none.
  static glm::ivec4 InkBox(const Bitmap& image, float threshold = 128.0f) {
    // The minimums start at the largest int and the maximums at -1, so the first bright pixel sets
    // all four. If none is found, z is still -1, which the return turns into all -1. The maximums
    // are inclusive: a span of 100 pixels starting at 20 ends at 119.
    glm::ivec4 box(INT32_MAX, INT32_MAX, -1, -1);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (Luminance(PixelAt(image, x, y)) <= threshold) continue;
        box = {std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y)};
      }
    }
    return box.z < 0 ? glm::ivec4(-1) : box;
  }
};

TEST_F(UiRendererTest, RectanglesShowTheirExactColour) {
  const Bitmap image = Draw([] {
    // Channels are fractions of 255: 0.2 gives 51, 0.6 gives 153 and 0.9 gives 229.5, hence the
    // expected 230.
    ui_->DrawRect({40, 40, 100, 60}, {0.2f, 0.6f, 0.9f, 1.0f});
    // With radius 30 the top left corner's circle is centred on (230, 70). Pixel (202, 42) is 28
    // away on both axes, about 39.6 in all, so it falls outside the rounding.
    ui_->DrawRect({200, 40, 100, 100}, {1, 1, 1, 1}, 30.0f);
    ui_->DrawRect({350, 40, 100, 60}, {1, 0, 0, 0.5f});
  });
  EXPECT_TRUE(NearColour(PixelAt(image, 90, 70), {51, 153, 230}, 1));
  EXPECT_TRUE(NearColour(PixelAt(image, 250, 90), {255, 255, 255}, 1)) << "centre of the rounded one";
  EXPECT_TRUE(NearColour(PixelAt(image, 202, 42), {0, 0, 0}, 1)) << "its rounded-off corner";
  EXPECT_TRUE(NearColour(PixelAt(image, 400, 70), {128, 0, 0}, 2)) << "half-transparent red over black";
}

TEST_F(UiRendererTest, RotationsTurnWhatIsDrawnAndCompose) {
  const float quarter = 1.5707964f;
  const Bitmap image = Draw([&] {
    // An upright bar turned a quarter counter-clockwise about its centre lies across.
    ui_->PushRotation({100, 100}, quarter);
    // The bar's centre is the pivot (100, 100). Upright it spans y 50 to 150; turned, it spans x
    // 50 to 150 and y 90 to 110, so (60, 100) is lit and (100, 60) is not.
    ui_->DrawRect({90, 50, 20, 100}, {1, 1, 1, 1});
    ui_->PopRotation();
    // A parent turned a quarter about (300, 100) carries its child, itself turned back, round with it: the child
    // sits above the parent's pivot (it was to the right) and stands as drawn.
    ui_->PushRotation({300, 100}, quarter);
    // The child's pivot is given in the parent's unturned coordinates and is its own centre. The
    // parent carries that point from 60 right of (300, 100) to 60 above it, at (300, 40), while
    // the two quarters cancel. The child therefore covers x 295 to 305 and y 20 to 60. Had the
    // angles not cancelled, it would lie 40 wide and 10 tall, and the checks at (300, 56) and
    // (310, 40) would both fail.
    ui_->PushRotation({360, 100}, -quarter);
    ui_->DrawRect({355, 80, 10, 40}, {1, 0, 0, 1});
    ui_->PopRotation();
    ui_->PopRotation();
    ui_->PopRotation();                        // one too many: ignored
    ui_->PushRotation({0, 0}, std::nanf(""));  // unusable: draws unturned
    ui_->DrawRect({420, 200, 20, 20}, {0, 1, 0, 1});
  });
  EXPECT_TRUE(NearColour(PixelAt(image, 60, 100), {255, 255, 255}, 1)) << "the bar's turned left end";
  EXPECT_TRUE(NearColour(PixelAt(image, 100, 60), {0, 0, 0}, 1)) << "where its top stood";
  EXPECT_TRUE(NearColour(PixelAt(image, 300, 40), {255, 0, 0}, 1)) << "the child above the pivot, upright";
  EXPECT_TRUE(NearColour(PixelAt(image, 300, 56), {255, 0, 0}, 1));
  EXPECT_TRUE(NearColour(PixelAt(image, 310, 40), {0, 0, 0}, 1)) << "and only 10 wide";
  EXPECT_TRUE(NearColour(PixelAt(image, 360, 100), {0, 0, 0}, 1)) << "not where it was drawn";
  EXPECT_TRUE(NearColour(PixelAt(image, 430, 210), {0, 255, 0}, 1));
}

TEST_F(UiRendererTest, SpritesStretchSliceTintAndCrop) {
  const SpriteId frame = ui_->FindSprite("frame");    // 32 × 32: 6 px red border, green inside
  const SpriteId halves = ui_->FindSprite("halves");  // 32 × 16: red left, blue right
  const SpriteId white = ui_->FindSprite("white");
  // A missing sprite ends the test here, since the pixel checks below would say nothing useful
  // without it.
  ASSERT_NE(frame, SpriteId::None);
  ASSERT_NE(halves, SpriteId::None);
  ASSERT_NE(white, SpriteId::None);
  EXPECT_EQ(ui_->SpriteSize(halves), glm::vec2(32, 16));
  EXPECT_EQ(ui_->FindSprite("nothing by this name"), SpriteId::None);

  const Bitmap image = Draw([&] {
    ui_->DrawImage({10, 10, 200, 100}, frame, {.nineSlice = true});
    // Stretching 32 pixels to 200 multiplies the border by 6.25, from 6 to 37.5 pixels. Column 30
    // is 20 pixels into both frames, so it is red here but green in the sliced one above.
    ui_->DrawImage({10, 150, 200, 100}, frame);
    ui_->DrawImage({250, 10, 60, 60}, white, {.tint = {0, 0, 1, 1}});
    // Starting u at 0.5 skips the red half. Pixel (255, 130) is only 5 pixels from the left edge,
    // where the whole sprite would show red.
    ui_->DrawImage({250, 100, 60, 60}, halves, {.uvRect = {0.5f, 0.0f, 1.0f, 1.0f}});
    // A 2:1 sprite in a 100 × 100 box becomes 100 × 50, centred at y 35 to 85. That leaves (400,
    // 20) empty, and (370, 60) falls in the red left half.
    ui_->DrawImage({350, 10, 100, 100}, halves, {.preserveAspect = true});
    ui_->DrawImage({350, 150, 50, 50}, SpriteId::None);
  });
  EXPECT_TRUE(NearColour(PixelAt(image, 13, 60), {255, 0, 0}, 8)) << "9-slice: the border keeps its 6 px";
  EXPECT_TRUE(NearColour(PixelAt(image, 30, 60), {0, 255, 0}, 8)) << "9-slice: the centre starts after it";
  EXPECT_TRUE(NearColour(PixelAt(image, 30, 200), {255, 0, 0}, 8)) << "stretched: the border is 37 px wide";
  EXPECT_TRUE(NearColour(PixelAt(image, 280, 40), {0, 0, 255}, 2)) << "tinted white";
  EXPECT_TRUE(NearColour(PixelAt(image, 255, 130), {0, 0, 255}, 8)) << "the right half only";
  EXPECT_TRUE(NearColour(PixelAt(image, 400, 20), {0, 0, 0}, 2)) << "aspect kept: empty above";
  EXPECT_TRUE(NearColour(PixelAt(image, 370, 60), {255, 0, 0}, 8)) << "aspect kept: the sprite in the middle";
}

TEST_F(UiRendererTest, TextIsPlacedByItsAlignmentInsideTheRectangle) {
  const ScreenRect rect{60, 40, 360, 190};
  struct Case {
    TextAlignX x;
    TextAlignY y;
  };
  // The first three cases cover each alignment once, but always move both axes together. The last
  // pairs `Centre` with `Top`, so an axis that followed the other would show.
  for (const Case c : {Case{TextAlignX::Left, TextAlignY::Top}, Case{TextAlignX::Centre, TextAlignY::Middle},
                       Case{TextAlignX::Right, TextAlignY::Bottom}, Case{TextAlignX::Centre, TextAlignY::Top}}) {
    const Bitmap image = Draw([&] {
      ui_->DrawText(rect, "Hello", {.size = 40.0f, .color = {1, 1, 1, 1}, .alignX = c.x, .alignY = c.y});
    });
    const glm::ivec4 ink = InkBox(image);
    // `InkBox` gives -1 when nothing was drawn; stopping here keeps the comparisons below from
    // working on that marker.
    ASSERT_GE(ink.x, 0) << "text was drawn";
    const glm::vec2 measured = ui_->MeasureText("Hello", 40.0f, false);
    const int inkWidth = ink.z - ink.x;
    EXPECT_NEAR(inkWidth, measured.x, 8.0f);
    switch (c.x) {
      case TextAlignX::Left: EXPECT_NEAR(ink.x, rect.x, 6); break;
      case TextAlignX::Centre: EXPECT_NEAR((ink.x + ink.z) / 2.0f, rect.x + rect.width / 2, 4); break;
      case TextAlignX::Right: EXPECT_NEAR(ink.z, rect.x + rect.width, 6); break;
    }
    switch (c.y) {
      // The vertical tolerances are wider because the letters of "Hello" do not fill the height of
      // their line: there is room above the capital and, with no descenders, below the baseline.
      case TextAlignY::Top: EXPECT_NEAR(ink.y, rect.y, 14); break;
      case TextAlignY::Middle: EXPECT_NEAR((ink.y + ink.w) / 2.0f, rect.y + rect.height / 2, 8); break;
      case TextAlignY::Bottom: EXPECT_NEAR(ink.w, rect.y + rect.height, 14); break;
    }
    EXPECT_GE(ink.x, rect.x - 1);
    EXPECT_LE(ink.z, rect.x + rect.width + 1);
  }
}

TEST_F(UiRendererTest, MeasuringFollowsSizeFaceAndWrapping) {
  const glm::vec2 small = ui_->MeasureText("Driving School", 20.0f, false);
  const glm::vec2 large = ui_->MeasureText("Driving School", 40.0f, false);
  const glm::vec2 bold = ui_->MeasureText("Driving School", 20.0f, true);
  // One line is exactly as tall as the text size, which is what lets the checks below count lines
  // by dividing the height by 20.
  EXPECT_EQ(small.y, 20.0f);
  EXPECT_NEAR(large.x / small.x, 2.0f, 0.15f);
  // If the bold flag were ignored, both widths would be equal and this would fail.
  EXPECT_GT(bold.x, small.x * 1.05f);

  const std::string sentence = "Watch the speed limit signs and indicate before every turn you make";
  const glm::vec2 wrapped = ui_->MeasureText(sentence, 20.0f, false, 200.0f);
  EXPECT_LE(wrapped.x, 200.0f);
  EXPECT_GE(wrapped.y, 60.0f) << "at least three lines";
  EXPECT_EQ(ui_->MeasureText(sentence, 20.0f, false).y, 20.0f) << "unwrapped it is one line";
  // Four lines, the third of them empty, at 20 each make 80.
  EXPECT_EQ(ui_->MeasureText("one\ntwo\n\nfour", 20.0f, false).y, 80.0f) << "newlines, blank lines included";
  // Empty text has no height either, rather than that of one blank line.
  EXPECT_EQ(ui_->MeasureText("", 20.0f, false), glm::vec2(0.0f));
  EXPECT_GT(ui_->MeasureText("Supercalifragilistic", 20.0f, false, 30.0f).y, 20.0f)
      << "a word wider than the wrap width breaks rather than hanging out";
  // The result must be a real zero: a NaN passed through would compare unequal even to itself.
  EXPECT_EQ(ui_->MeasureText("x", NAN, false), glm::vec2(0.0f));

  const Bitmap image = Draw([&] {
    ui_->DrawText({20, 20, 200, 250}, sentence, {.size = 20.0f, .color = {1, 1, 1, 1}, .wrap = true});
  });
  const glm::ivec4 ink = InkBox(image);
  // The rectangle ends at 20 + 200 = 220; one more pixel is allowed for soft edges.
  EXPECT_LE(ink.z, 221) << "wrapped text stays inside its width";
  // Ties drawing to measuring: both have to break the sentence into lines the same way. The
  // tolerance is smaller than one 20-pixel line.
  EXPECT_NEAR(ink.w - ink.y, wrapped.y, 12.0f);
}

TEST_F(UiRendererTest, OutlinedTextIsReadableOverAnyBackground) {
  const auto draw = [&](TextEffect effect) {
    return Draw(
        [&] {
          ui_->DrawText({20, 20, 440, 100}, "Level Complete",
                        {.size = 48.0f, .bold = true, .color = {1, 1, 1, 1}, .effect = effect});
        },
        {128, 128, 128});
  };
  // White text blended over mid-grey stays between 128 and 255, so pixels darker than 60 can only
  // come from the effect. The `None` case confirms that with a count of zero.
  const auto darkPixels = [](const Bitmap& image) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) count += Luminance(PixelAt(image, x, y)) < 60.0f;
    }
    return count;
  };
  EXPECT_EQ(darkPixels(draw(TextEffect::None)), 0);
  EXPECT_GT(darkPixels(draw(TextEffect::Outline)), 500);
  EXPECT_GT(darkPixels(draw(TextEffect::Shadow)), 200);
}

TEST_F(UiRendererTest, ClipRectanglesNestAndPopUnevenlyWithoutHarm) {
  const Bitmap image = Draw([] {
    ui_->PushClipRect({0, 0, 200, 200});
    // This rectangle alone would reach x 400. Pixel (250, 50) lies inside it but outside the outer
    // one, so it stays black only if the two are intersected rather than the inner replacing the
    // outer.
    ui_->PushClipRect({100, 0, 300, 100});  // intersects with the outer one: 100..200 × 0..100
    ui_->DrawRect({0, 0, 480, 270}, {1, 1, 1, 1});
    ui_->PopClipRect();
    ui_->PopClipRect();
    ui_->PopClipRect();  // one too many: ignored
    ui_->DrawRect({300, 200, 20, 20}, {0, 1, 0, 1});
    // The green square was queued before this push, so the clip left open must not reach back and
    // hide it.
    ui_->PushClipRect({0, 0, 10, 10});  // never popped: closed by Render
  });
  EXPECT_TRUE(NearColour(PixelAt(image, 150, 50), {255, 255, 255}, 1));
  EXPECT_TRUE(NearColour(PixelAt(image, 50, 50), {0, 0, 0}, 1)) << "outside the inner clip";
  EXPECT_TRUE(NearColour(PixelAt(image, 250, 50), {0, 0, 0}, 1)) << "outside the outer clip";
  EXPECT_TRUE(NearColour(PixelAt(image, 310, 210), {0, 255, 0}, 1)) << "after the pops nothing clips";
}

TEST_F(UiRendererTest, WindowCoordinatesScaleToHighDensityPixels) {
  // Window coordinates at half the pixel count, as on a 2× screen: a 50-unit square covers 100 pixels.
  const Bitmap image = Draw([] { ui_->DrawRect({10, 10, 50, 50}, {1, 1, 1, 1}); }, {0, 0, 0}, 2.0f);
  // The square runs from 10 to 60 units, so from 20 up to but not including 120 in pixels.
  EXPECT_EQ(InkBox(image), glm::ivec4(20, 20, 119, 119));
  // No colour is given, so the default has to be brighter than `InkBox`'s threshold of 128 to be
  // found on black.
  const Bitmap text = Draw([] { ui_->DrawText({0, 0, 240, 135}, "Hi", {.size = 30.0f}); }, {0, 0, 0}, 2.0f);
  const glm::ivec4 ink = InkBox(text);
  EXPECT_GT(ink.w - ink.y, 30) << "capitals of 30-unit text are about 37 pixels tall on a 2× screen (19 on 1×)";
}

TEST_F(UiRendererTest, BadSpriteEntriesAreReportedAndTheRestLoads) {
  const std::vector<std::string>& problems = ui_->LoadProblems();
  // Looks for a fragment in any of the lines, so the rest of a message may be worded freely.
  const auto mentions = [&](const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(mentions("sprites.json[4].border")) << "border wider than the sprite";
  EXPECT_TRUE(mentions("sprites.json[5].name: \"white\" is already used"));
  EXPECT_TRUE(mentions("\"ghost\"") && mentions("missing.png"));
  EXPECT_TRUE(mentions("\"liar\": the picture is 8 x 8, the list says 9 x 8"));
  // The exact count makes any further complaint fail the test. Adding a bad entry to the sprite
  // list changes it, and reordering entries shifts the indices expected above.
  EXPECT_EQ(problems.size(), 4u);
  EXPECT_NE(ui_->FindSprite("liar"), SpriteId::None) << "a size mismatch still loads the picture";
  EXPECT_EQ(ui_->FindSprite("ghost"), SpriteId::None);
}

TEST_F(UiRendererTest, BadCommandsDrawNothing) {
  // A frame begun and never rendered is dropped by the next one.
  ui_->BeginFrame(glm::vec2(kWidth, kHeight), glm::vec2(kWidth, kHeight));
  // Pixel (325, 175) is the centre of this square; it must be black after the next frame is
  // rendered.
  ui_->DrawRect({300, 150, 50, 50}, {1, 1, 1, 1});
  const Bitmap image = Draw([] {
    // Only the red channel is bad, so the square is still drawn, as cyan.
    ui_->DrawRect({200, 150, 50, 50}, {NAN, 1, 1, 1});
    ui_->DrawRect({NAN, 0, 100, 100}, {1, 1, 1, 1});
    ui_->DrawRect({0, 0, -100, 100}, {1, 1, 1, 1});
    ui_->DrawRect({0, 0, 100, 100}, {1, 1, 1, 1}, NAN);  // a bad radius only loses the rounding
    // An id that was never handed out; (250, 50), the middle of its rectangle, must stay black.
    ui_->DrawImage({200, 0, 100, 100}, static_cast<SpriteId>(999));
    ui_->DrawText({200, 100, 100, 100}, "x", {.size = -4.0f});
    ui_->DrawText({200, 100, 100, 100}, std::string_view("\xff\xfe bad utf-8 \xc3", 15), {.size = 20.0f});
  });
  EXPECT_TRUE(NearColour(PixelAt(image, 50, 50), {255, 255, 255}, 1));
  EXPECT_TRUE(NearColour(PixelAt(image, 250, 50), {0, 0, 0}, 1));
  EXPECT_TRUE(NearColour(PixelAt(image, 225, 175), {0, 255, 255}, 1)) << "a NaN channel reads as 0";
  EXPECT_TRUE(NearColour(PixelAt(image, 325, 175), {0, 0, 0}, 1)) << "the dropped frame";

  // Drawing outside BeginFrame .. Render is ignored.
  ui_->DrawRect({0, 0, 10, 10}, {1, 1, 1, 1});
  ui_->Render();
  // OpenGL keeps an error recorded until it is read, so this can also catch one raised by earlier
  // calls, not just by the stray `Render`.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace ds::testing
