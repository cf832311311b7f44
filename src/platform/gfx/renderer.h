#pragma once
// The 3D renderer. Each frame the scene walker calls BeginFrame, then Submit once per visible renderer (a mesh, one
// material per mesh part, a model matrix), then Render with the camera and the light. Inside: sun shadows fitted to
// the near part of the view, physically based shading, distance fog and a sky gradient; culling by bounds, plainer
// far details for meshes small on screen, one instanced draw for all copies of a mesh part with the same material,
// transparent surfaces last, back to front.
// Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context for its whole life. A steady frame allocates nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/material.h"
#include "platform/mesh/mesh_data.h"
#include "platform/mesh/mesh_registry.h"

namespace ds {

// A mesh uploaded to the GPU. `None` draws nothing.
enum class MeshId : uint32_t { None = 0 };

struct RenderCamera {
  glm::mat4 view{1.0f};
  glm::vec3 position{0.0f};
  float fovY = 1.0472f;    // vertical, radians
  float nearPlane = 0.1f;  // metres
  float farPlane = 800.0f;
  bool useProjection = false;  // true: `projection` instead of fovY, nearPlane and farPlane
  glm::mat4 projection{1.0f};
};

// Colours are sRGB as authored, like material colours.
struct RenderEnvironment {
  glm::vec3 sunDirection{-0.4f, -0.75f, -0.5f};  // the way sunlight travels, from the sun down to the ground
  glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
  float sunIntensity = 1.0f;
  glm::vec3 ambientSky{0.58f, 0.66f, 0.78f};     // light from above on surfaces in shade
  glm::vec3 ambientGround{0.38f, 0.36f, 0.33f};  // light bounced up from the ground
  glm::vec3 fogColor{0.78f, 0.84f, 0.9f};
  float fogStart = 80.0f;  // metres from the camera: linear fog from start to end
  float fogEnd = 500.0f;
  float fogDensity = 0.0f;  // > 0: exponential-squared fog of this density per metre instead
  glm::vec3 skyZenith{0.32f, 0.52f, 0.85f};
  glm::vec3 skyHorizon{0.74f, 0.83f, 0.92f};
};

// What the renderer spends on a frame; the player's graphics settings choose it. Out-of-range values are brought
// into range, and what the driver does badly is left out (see RendererCaps).
struct RenderQuality {
  int shadowMapSize = 2048;      // texels a side of the sun's shadow map, 256 to 4096; 0: no sun shadows
  float shadowDistance = 60.0f;  // metres of view the shadows cover, fading out towards the end
  int anisotropy = 8;            // most texture taps along a surface seen at a grazing angle; 1: plain trilinear
  float drawDistance = 0.0f;     // metres: nothing further is drawn and the fog closes in before it; 0: the camera's
  bool softShadows = true;       // four filtered shadow taps a pixel instead of one
  bool fullLighting = true;      // Cook-Torrance and a sky reflection instead of Lambert with a Blinn-Phong highlight
  // Opaque depth first, so every pixel is shaded once: for fill-bound renderers. Small, detailed objects, which would
  // cost more there than they hide, are left out of it.
  bool depthPrepass = false;
  // The frame handed to the driver in three parts (the depth prepass, each half of the opaque surfaces): a software
  // renderer rasterizes each part on its own, and holds only that part's triangles sorted to the screen.
  bool drawInParts = false;
  // Meshes with a far detail (FindMesh) draw it where what it leaves out would cover fewer pixels than this, and in
  // the shadow map where it is less than a texel. 0: always the full mesh.
  float farDetailPixels = 0.0f;
  // Frames the sun's shadow map serves before it is drawn again, 1 to 4 (1: every frame). Between redraws, shadows
  // show where their casters were when it was drawn: for software renderers, where a shadow pass is dear.
  int shadowInterval = 1;
};

// What the driver of the current context does well.
struct RendererCaps {
  std::string name;       // GL_RENDERER
  bool software = false;  // drawn on the CPU (Mesa's llvmpipe, softpipe, swrast: virtual machines, remote desktops)
  int maxAnisotropy = 1;  // 1 on software renderers, whose anisotropic sampling is slow and can spin for minutes
};

// What the last Render did (for tests, benchmarks and an on-screen counter).
struct RenderStats {
  int submissions = 0;       // Submit calls that named a known mesh
  int rejected = 0;          // Submit calls with an unknown mesh id
  int culled = 0;            // submissions wholly outside the view
  int instances = 0;         // mesh parts drawn in the main pass
  int farDetails = 0;        // submissions drawn with one of their mesh's far details (see FindMesh)
  int drawCalls = 0;         // main-pass draws; copies sharing mesh part and material count once
  int shadowDrawCalls = 0;   // shadow-map draws, one per mesh with casters in reach of the view
  int triangles = 0;         // triangles handed to the driver in the main pass
  int shadowTriangles = 0;   // and in the shadow map
  int prepassTriangles = 0;  // and in the depth prepass
};

// What the driver of the current context does well (Renderer::Caps of a renderer made in that context).
RendererCaps ReadRendererCaps();

class Renderer {
 public:
  // Compiles the shaders and makes the shadow map for `quality`. Sprite-named textures come from
  // `contentDir`/sprites. Returns null with `error` set (including any shader log) when that fails.
  static std::unique_ptr<Renderer> Create(const std::filesystem::path& contentDir, std::string& error,
                                          const RenderQuality& quality = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // ---- Resources (loading may touch disk; call outside the steady frame) ----

  // The named procedural mesh, uploaded on first request with its far details, the plainest of which is drawn
  // wherever what it leaves out would cover less than the quality's pixels. None (and one error line) for an unknown
  // name.
  MeshId FindMesh(std::string_view name);
  // Uploads generated geometry. None (and one error line saying what is wrong) for bad data.
  MeshId AddMesh(const MeshData& mesh);
  // Makes (or replaces) the texture `name`, for materials that name it; wins over a sprite of the same name.
  bool AddTexture(std::string_view name, const Bitmap& image);
  // A material from its definition; out-of-range values are corrected with an error line each, and an unknown
  // texture name draws untextured with an error line.
  MaterialId CreateMaterial(const MaterialDef& material);
  // Changes a material in place; every renderer using it changes with it. Unknown ids are ignored.
  void SetMaterial(MaterialId id, const MaterialDef& material);
  // Changes what frames spend (may reallocate the shadow map; call outside the steady frame).
  void SetQuality(const RenderQuality& quality);
  // The quality in use: the last SetQuality's, corrected to range and to the driver.
  const RenderQuality& Quality() const;
  const RendererCaps& Caps() const;

  // ---- Frame ----

  // Starts a frame drawn to the current framebuffer, `width` × `height` pixels; forgets the last frame's submissions.
  void BeginFrame(int width, int height);
  // One renderer: `materials` has one entry per mesh part; with fewer, the last repeats (none: Default).
  void Submit(MeshId mesh, std::span<const MaterialId> materials, const glm::mat4& model, bool castsShadow = true);
  // Draws everything submitted since BeginFrame: shadow map, opaque surfaces, sky, transparent surfaces.
  void Render(const RenderCamera& camera, const RenderEnvironment& environment);

  const RenderStats& Stats() const;

 private:
  struct State;
  explicit Renderer(std::unique_ptr<State> state);
  // Uploads `far` as the next plainer detail after `nearer`, a detail of `full`; None when it cannot be.
  MeshId LinkFarDetail(MeshId full, MeshId nearer, const FarDetail& far);
  std::unique_ptr<State> state_;
};

}  // namespace ds
