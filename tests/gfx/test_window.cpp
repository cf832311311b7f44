// The window and the GL plumbing around the renderers: context errors, the ES 3.00 shader path, shader logs,
// screenshots, fullscreen.
#include <epoxy/gl.h>

#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "gl_fixture.h"
#include "platform/gfx/gl_program.h"
#include "platform/gfx/screenshot.h"
#include "platform/gfx/shaders.h"
#include "test_meshes.h"
#include "x_display.h"

namespace ds::testing {
namespace {

TEST(Window, SaysClearlyWhenNoOpenGlContextCanBeMade) {
  // SDL's dummy video driver has no OpenGL at all.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  const std::unique_ptr<Window> window = Window::Open(WindowOptions{}, error);
  // The environment belongs to the whole process, so the override goes at once; later tests would
  // otherwise be pointed at the dummy driver too.
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(window, nullptr);
  EXPECT_NE(error.find("OpenGL 3.3 core"), std::string::npos) << error;
}

TEST(Window, OpenGlEsContextRunsTheSameShaders) {
  const std::string skip = EnsureXDisplay();
  if (!skip.empty()) GTEST_SKIP() << skip;
  WindowOptions options;
  options.width = 160;
  options.height = 90;
  options.openGlEs = true;
  options.msaaSamples = 0;
  std::string error;
  std::unique_ptr<Window> window = Window::Open(options, error);
  if (!window) GTEST_SKIP() << "this driver offers no OpenGL ES 3.0 context: " << error;
  // Checked before any shader is built: on a desktop context the rest could pass without ever
  // trying GLSL ES.
  ASSERT_TRUE(window->IsOpenGlEs());
  ASSERT_EQ(CurrentGlslDialect(), GlslDialect::Es300);

  std::unique_ptr<Renderer> renderer = Renderer::Create(DS_CONTENT_DIR, error);
  ASSERT_TRUE(renderer) << error;  // every shader compiled and linked as GLSL ES 3.00
  const MeshId box = renderer->AddMesh(MakeTestBox(glm::vec3(1.0f)));
  RenderCamera camera;
  camera.position = {2, 1.5f, 3};
  camera.view = glm::lookAt(camera.position, glm::vec3(0), glm::vec3(0, 1, 0));
  renderer->BeginFrame(160, 90);
  renderer->Submit(box, {}, glm::mat4(1.0f));
  renderer->Render(camera, RenderEnvironment{});
  const Bitmap image = ReadFramebuffer(160, 90);
  // The camera looks at the origin, where the box stands, so the box covers (80, 45), the middle
  // of the 160x90 frame, while (2, 2) is near a corner. The absolute difference lets either one be
  // the brighter.
  EXPECT_GT(std::abs(Luminance(PixelAt(image, 80, 45)) - Luminance(PixelAt(image, 2, 2))), 10.0f)
      << "the box stands out from the sky";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // GL objects must be released while their context exists, so the renderer goes before the
  // window. On an early return the declaration order does the same.
  renderer.reset();
}

class WindowTest : public GlFixture {};

TEST_F(WindowTest, ShaderErrorsNameTheShaderAndCarryTheDriverLog) {
  std::string error;
  const GlProgram good =
      BuildProgram("sky", shaders::kSkyVertex, std::string(shaders::kDisplayColour) + shaders::kSkyFragment,
                   CurrentGlslDialect(), error);
  EXPECT_TRUE(good) << error;

  // The vertex source is the one that just built, so the failure has to come from the fragment
  // stage, as the prefix below expects.
  const GlProgram broken =
      BuildProgram("broken sky", shaders::kSkyVertex, "void main() { fragColor = 1; }", CurrentGlslDialect(), error);
  EXPECT_FALSE(broken);
  EXPECT_EQ(error.rfind("shader broken sky (fragment): ", 0), 0u) << error;
  // The log's wording differs between drivers, so only its length is checked: more than 10
  // characters after the prefix.
  EXPECT_GT(error.size(), std::string("shader broken sky (fragment): ").size() + 10) << "the driver's log follows";

  // Each stage compiles, but the vertex stage has no main.
  const GlProgram unlinked = BuildProgram("unlinked", "void helper() {}", "out vec4 c; void main() { c = vec4(1.0); }",
                                          CurrentGlslDialect(), error);
  EXPECT_FALSE(unlinked);
  EXPECT_EQ(error.rfind("shader unlinked (link): ", 0), 0u) << error;
}

TEST_F(WindowTest, ScreenshotsAreTheFrameTopRowFirst) {
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ui_->BeginFrame(glm::vec2(kWidth, kHeight), glm::vec2(kWidth, kHeight));
  ui_->DrawRect({0, 0, kWidth, 20}, {1, 0, 0, 1});  // a red band along the top
  ui_->Render();
  glFinish();
  const std::filesystem::path file = std::filesystem::path(DS_TEST_BINARY_DIR) / "gfx_screenshot_test.png";
  std::string error;
  ASSERT_TRUE(SaveScreenshot(file, kWidth, kHeight, error)) << error;
  Bitmap saved;
  ASSERT_TRUE(LoadPng(file, saved, error)) << error;
  EXPECT_EQ(saved.width, kWidth);
  EXPECT_EQ(saved.height, kHeight);
  // Row 5 lies inside the 20-pixel band and row kHeight - 5 far below it. OpenGL reads rows from
  // the bottom up, so a file saved without flipping would swap the two colours.
  EXPECT_TRUE(NearColour(PixelAt(saved, 10, 5), {255, 0, 0}, 1));
  EXPECT_TRUE(NearColour(PixelAt(saved, 10, kHeight - 5), {0, 0, 0}, 1));
  // An exact match, without the tolerance of 1 used above: PNG is lossless, and saving must leave
  // the framebuffer as it was.
  EXPECT_EQ(saved.rgba, ReadFramebuffer(kWidth, kHeight).rgba);

  EXPECT_FALSE(SaveScreenshot("/nonexistent/folder/shot.png", kWidth, kHeight, error));
  EXPECT_NE(error.find("/nonexistent/folder/shot.png"), std::string::npos) << error;
}

TEST_F(WindowTest, F11TogglesFullscreenAndIsStillPassedOn) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F11;
  key.key.windowID = SDL_GetWindowID(window_->Handle());
  SDL_Event event;
  // Empties the queue first, so events left from opening the window don't mix with the key press.
  while (window_->PollEvent(event)) {}
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  // Gathered with |= because other events may follow F11 before the queue runs empty.
  bool seen = false;
  while (window_->PollEvent(event)) seen |= event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11;
  EXPECT_TRUE(seen);
  // Nothing but PollEvent has run since the push, so the switch happens while the event is being
  // polled.
  EXPECT_TRUE(window_->IsFullscreen());
  window_->SetFullscreen(false);
  EXPECT_FALSE(window_->IsFullscreen());
  // SDL's queue is shared by the process; events from switching back are not left for a later
  // test.
  while (window_->PollEvent(event)) {}
}

}  // namespace
}  // namespace ds::testing
