// A steady frame of both renderers allocates nothing: every per-frame list is reused.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <glm/gtc/matrix_transform.hpp>

#include "gl_fixture.h"
#include "test_meshes.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

void* Allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
  if (counting) ++allocations;
  size = size == 0 ? 1 : size;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
// Out of line, so the compiler does not pair each delete form with free() and warn about the mix.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
void* AllocateOrThrow(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
  if (void* p = Allocate(size, alignment)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Every form of the global allocation functions, counting while `counting` is set. All of them go through malloc
// and free, so memory from any one form may be released by any other (the sanitizers check that pairing).
void* operator new(std::size_t n) { return AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }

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

  const auto frameOnce = [&] {
    renderer_->BeginFrame(kWidth, kHeight);
    for (int i = 0; i < 300; ++i) {
      const glm::mat4 at = glm::translate(glm::mat4(1.0f), glm::vec3(i % 20 - 10.0f, 0.5f, i / 20 - 8.0f));
      renderer_->Submit(i % 7 ? box : quad, {i % 5 ? &grey : &glass, 1}, at);
    }
    renderer_->Render(camera, RenderEnvironment{});
    ui_->BeginFrame(glm::vec2(kWidth, kHeight), glm::vec2(kWidth, kHeight));
    for (int i = 0; i < 40; ++i) {
      const ScreenRect rect{static_cast<float>(i % 8) * 60.0f, static_cast<float>(i / 8) * 50.0f, 56, 46};
      ui_->PushClipRect(rect);
      ui_->DrawImage(rect, frame, {.nineSlice = true});
      ui_->DrawText(rect, "Level 12 of the city chapter", {.size = 14.0f, .alignX = TextAlignX::Centre, .wrap = true,
                                                           .effect = TextEffect::Outline});
      ui_->PopClipRect();
    }
    ui_->Render();
    window_->SwapBuffers();
  };
  for (int i = 0; i < 3; ++i) frameOnce();
  allocations = 0;
  counting = true;
  for (int i = 0; i < 5; ++i) frameOnce();
  counting = false;
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace ds::testing
