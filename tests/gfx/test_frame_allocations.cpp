// A steady frame of both renderers allocates nothing: every per-frame list is reused.
#include <glm/gtc/matrix_transform.hpp>

#include "allocation_count.h"
#include "gl_fixture.h"
#include "test_meshes.h"

namespace ds::testing {
namespace {

class FrameAllocationTest : public GlFixture {};

TEST_F(FrameAllocationTest, SteadyFramesAllocateNothing) {
  const MeshId box = renderer_->AddMesh(MakeTestBox(glm::vec3(1.0f)));
  const MeshId quad = renderer_->AddMesh(MakeQuad(1.0f));
  MaterialDef def;
  const MaterialId grey = renderer_->CreateMaterial(def);
  def.transparent = true;
  def.baseColor.a = 0.4f;
  const MaterialId glass = renderer_->CreateMaterial(def);
  const SpriteId frame = ui_->FindSprite("frame");
  RenderCamera camera;
  camera.position = {0, 12, 30};
  camera.view = glm::lookAt(camera.position, glm::vec3(0), glm::vec3(0, 1, 0));

  // Multiples of 7 are quads and multiples of 5 are glass, which gives 43 quads and 60 glass
  // objects mixed through the 300, so the opaque and the transparent path both get work.
  const auto frameOnce = [&] {
    renderer_->BeginFrame(kWidth, kHeight);
    for (int i = 0; i < 300; ++i) {
      const glm::mat4 at = glm::translate(glm::mat4(1.0f), glm::vec3(i % 20 - 10.0f, 0.5f, i / 20 - 8.0f));
      renderer_->Submit(i % 7 ? box : quad, {i % 5 ? &grey : &glass, 1}, at);
    }
    renderer_->Render(camera, RenderEnvironment{});
    ui_->BeginFrame(glm::vec2(kWidth, kHeight), glm::vec2(kWidth, kHeight));
    // Forty cells of 60 by 50 pixels in 8 columns and 5 rows fit the 480 by 270 frame; each has
    // its own clip rectangle, a nine-slice picture and wrapped, outlined text.
    for (int i = 0; i < 40; ++i) {
      const ScreenRect rect{static_cast<float>(i % 8) * 60.0f, static_cast<float>(i / 8) * 50.0f, 56, 46};
      ui_->PushClipRect(rect);
      ui_->DrawImage(rect, frame, {.nineSlice = true});
      ui_->DrawText(rect, "Level 12 of the city chapter",
                    {.size = 14.0f, .alignX = TextAlignX::Centre, .wrap = true, .effect = TextEffect::Outline});
      ui_->PopClipRect();
    }
    ui_->Render();
    window_->SwapBuffers();
  };
  // The first frames may allocate while the lists grow to the size this scene needs; only after
  // them is a frame steady.
  for (int i = 0; i < 3; ++i) frameOnce();
  // Only the difference counts, since opening the window and the frames so far have allocated
  // already.
  const uint64_t before = test::AllocationCount();
  for (int i = 0; i < 5; ++i) frameOnce();
  EXPECT_EQ(test::AllocationCount() - before, 0u);
}

}  // namespace
}  // namespace ds::testing
