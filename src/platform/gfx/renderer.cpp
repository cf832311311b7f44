// Index: [Resources] shaders, meshes, textures, materials · [Frame] submissions, culling, batching ·
// [Passes] shadow map, opaque surfaces, sky, transparent surfaces.
#include "platform/gfx/renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "platform/core/log.h"
#include "platform/gfx/frustum.h"
#include "platform/gfx/gl_info.h"
#include "platform/gfx/gl_program.h"
#include "platform/gfx/gl_texture.h"
#include "platform/gfx/gpu_mesh.h"
#include "platform/gfx/instance_layout.h"
#include "platform/gfx/name_map.h"
#include "platform/gfx/shaders.h"
#include "platform/gfx/shadow_fit.h"
#include "platform/mesh/mesh_registry.h"
#include "platform/render/sprite_manifest.h"

namespace ds {
namespace {

constexpr float kCasterReach = 80.0f;  // metres towards the sun beyond the view that may still cast into it
constexpr float kSlabArea = 50.0f;     // square metres of a solid box seen from above that may hide other casters
constexpr GLint kTextureUnitSurface = 0;
// On a software renderer textures live in the process's own memory and every texel read is the CPU's: surface
// textures are halved until no side is longer than this.
constexpr int kSoftwareTextureSide = 128;
constexpr GLint kTextureUnitShadow = 1;

// Draw keys: opaque items sort by material, then mesh and part, so equal neighbours form one instanced batch; those
// left out of the depth prepass come after those in it. Transparent items sort after all opaque ones, furthest first.
constexpr uint64_t kTransparentBit = uint64_t{1} << 63;
constexpr uint64_t kNoPrepassBit = uint64_t{1} << 62;
constexpr uint64_t kMirroredBit = uint64_t{1} << 61;
// The depth prepass takes an object only where it may cover this many pixels a triangle: on a software renderer a
// triangle costs the submitting thread about what shading some 50 to 100 pixels costs the rasterizer threads, and a
// small, detailed object hides little. What it leaves out writes its depth in the surface pass instead.
constexpr float kPrepassPixelsPerTriangle = 64.0f;
constexpr uint32_t kMaxMaterials = 1u << 20;
constexpr uint32_t kMaxMeshes = 1u << 20;

glm::vec3 SrgbToLinear(glm::vec3 c) { return glm::pow(glm::clamp(c, 0.0f, 1.0f), glm::vec3(2.2f)); }

struct GpuMaterial {
  glm::vec4 baseColor{1.0f};  // linear rgb, alpha
  glm::vec3 emissive{0.0f};   // linear
  glm::vec2 metallicRoughness{0.0f, 0.6f};
  glm::vec2 uvScale{1.0f};
  bool worldTiling = false;
  uint32_t textureSlot = 0;  // 0: plain white
  bool transparent = false;
};

struct Submission {
  glm::mat4 model;
  MeshId mesh;
  uint32_t firstMaterial;  // into State::submittedMaterials
  uint32_t materialCount;
  bool castsShadow;
};

struct DrawItem {
  uint64_t key;
  uint32_t mesh;  // the submission's mesh or its far detail
  uint32_t submission;
  uint32_t submesh;
  uint32_t material;
};

struct ShadowItem {
  uint32_t mesh;
  uint32_t submission;
};

struct Batch {
  uint32_t mesh;
  uint32_t submesh;  // ignored by shadow batches, which draw the whole mesh
  uint32_t material;
  bool mirrored;
  bool noPrepass;  // left out of the depth prepass
  uint32_t firstInstance;
  uint32_t instanceCount;
};

struct SurfaceUniforms {
  GLint viewProjection, uvScale, worldTiling, baseColor, emissive, metallicRoughness, texture;
  GLint cameraPosition, towardsSun, sunColor, ambientSky, ambientGround, skyZenith, skyHorizon, fogColor, fog;
  GLint shadowMap, shadowMatrix, shadow, shadows;
};

// One build of the surface shader: `defines` picks the shadow filter, the lighting model and whether it samples a
// texture. The quality picks the first two; each material, the third.
struct SurfaceProgram {
  GlProgram program;
  SurfaceUniforms u{};
};
constexpr int kSoftShadowsVariant = 1;
constexpr int kFullLightingVariant = 2;
constexpr int kTexturedVariant = 4;

struct SkyUniforms {
  GLint clipToDirection, skyZenith, skyHorizon, fogColor, towardsSun, sunColor;
};

// Whether a model matrix keeps a box's faces square to the world axes (turning it by quarter turns at most), so the
// world bounds of a box it places are the box itself.
bool KeepsAxes(const glm::mat4& model) {
  for (int column = 0; column < 3; ++column) {
    const glm::vec3 axis = glm::abs(glm::vec3(model[column]));
    const float largest = std::max({axis.x, axis.y, axis.z});
    if ((axis.x > 1e-5f * largest) + (axis.y > 1e-5f * largest) + (axis.z > 1e-5f * largest) != 1) return false;
  }
  return true;
}

// How much a model matrix enlarges its mesh at most.
float LargestScale(const glm::mat4& model) {
  return std::sqrt(
      std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])), glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
}

InstanceData MakeInstance(const glm::mat4& model) {
  const glm::mat3 linear(model);
  // A degenerate (zero-scale) transform has no inverse; its normals do not matter, they only must not be NaN.
  const glm::mat3 normals = std::abs(glm::determinant(linear)) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
  InstanceData instance;
  instance.model = model;
  for (int i = 0; i < 3; ++i) instance.normalMatrix[i] = glm::vec4(normals[i], 0.0f);
  return instance;
}

}  // namespace

RendererCaps ReadRendererCaps() {
  RendererCaps caps;
  caps.name = CurrentRendererName();
  caps.software = IsSoftwareRenderer();
  // llvmpipe's anisotropic sampler costs several times a trilinear one, and on faces turned edge-on to the view
  // (a car's flank on the menu's turntable) its footprint degenerates and one rasterizer thread spins for minutes.
  caps.maxAnisotropy = caps.software ? 1 : MaxDriverAnisotropy();
  return caps;
}

namespace {

int SurfaceVariant(const RenderQuality& q) {
  return (q.softShadows ? kSoftShadowsVariant : 0) | (q.fullLighting ? kFullLightingVariant : 0);
}

RenderQuality Corrected(RenderQuality q, const RendererCaps& caps) {
  const auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
  q.shadowMapSize =
      q.shadowMapSize <= 0
          ? 0
          : std::clamp(static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::min(q.shadowMapSize, 4096)))), 256,
                       4096);
  q.shadowDistance = std::clamp(finite(q.shadowDistance, 60.0f), 1.0f, 1000.0f);
  q.anisotropy = std::clamp(q.anisotropy, 1, caps.maxAnisotropy);
  q.drawDistance = std::clamp(finite(q.drawDistance, 0.0f), 0.0f, 100000.0f);
  q.shadowInterval = std::clamp(q.shadowInterval, 1, 4);
  q.farDetailPixels = std::clamp(finite(q.farDetailPixels, 0.0f), 0.0f, 16.0f);
  return q;
}

// Sorts positive floats as their bit patterns; flipped so that larger distances come first.
uint64_t FarFirst(float distance) { return 0xFFFFFFFFu - std::bit_cast<uint32_t>(std::max(distance, 0.0f)); }

}  // namespace

struct Renderer::State {
  std::filesystem::path contentDir;
  GlslDialect dialect = GlslDialect::Desktop330;

  SurfaceProgram surfaces[8];  // by kSoftShadowsVariant | kFullLightingVariant | kTexturedVariant
  int variant = kSoftShadowsVariant | kFullLightingVariant;  // the quality's, without kTexturedVariant
  GlProgram shadowProgram, skyProgram;
  SkyUniforms sky{};
  GLint shadowViewProjection = -1;
  RendererCaps caps;
  RenderQuality quality;
  GlTexture shadowMap;  // quality.shadowMapSize a side; 1 texel when there are no shadows, so it stays bindable
  GlFramebuffer shadowFramebuffer;
  ShadowFit drawnFit{};            // what the shadow map was last drawn for
  bool shadowDrawn = false;        // since the map was made or the quality changed
  int shadowAge = 0;               // frames since it was drawn
  GlVertexArray emptyVertexArray;  // the sky's triangle comes from gl_VertexID alone
  GlBuffer instanceBuffer;
  size_t instanceCapacity = 0;

  std::vector<GpuMesh> meshes;       // index = MeshId; slot 0 unused
  NameMap<MeshId> meshesByName;      // remembers unknown names too (as None), so they are reported once
  std::vector<GlTexture> textures;   // slot 0: 1×1 white
  NameMap<uint32_t> texturesByName;  // 0 for names that were looked up and not found
  bool spritesRead = false;
  SpriteManifest sprites;
  std::vector<GpuMaterial> materials;  // index = MaterialId; slot 0 is Default

  // Per frame, reused: cleared but never shrunk.
  int width = 0, height = 0;
  std::vector<Submission> submissions;
  std::vector<MaterialId> submittedMaterials;
  std::vector<DrawItem> items;
  std::vector<ShadowItem> shadowItems;
  std::vector<BoundingBox> boxes;  // by submission
  std::vector<uint32_t> casters;   // submissions that may cast into the view
  std::vector<BoundingBox> slabs;  // big solid boxes among them, whose shadow may hide others
  std::vector<Batch> batches;
  std::vector<Batch> shadowBatches;
  std::vector<InstanceData> instances;
  RenderStats stats;

  bool BuildShaders(std::string& error);
  bool BuildSurface(int variant, std::string& error);
  bool MakeShadowMap(int size);
  GlTexture MakeSurfaceTexture(const Bitmap& image) const;
  uint32_t ResolveTexture(const std::string& name, const std::string& materialLabel);
  GpuMaterial ToGpu(MaterialDef material);

  // `fit` null: no shadow casters are collected. `pixelsPerUnit`: the screen size of a metre a metre ahead of the
  // camera (at any distance when `perspective` is false), which picks far details.
  void CollectItems(const Frustum& view, const ShadowFit* fit, glm::vec3 sunDirection, const RenderCamera& camera,
                    float pixelsPerUnit, bool perspective);
  // The plainest of `mesh`'s far details (by index) that strays less than `allowedError`; `mesh` when none does.
  uint32_t FarthestDetail(uint32_t mesh, float allowedError) const;
  void BuildBatches();
  void UploadInstances();
  const SurfaceProgram& Surface(bool textured) const { return surfaces[variant | (textured ? kTexturedVariant : 0)]; }
  void DrawShadowPass(const ShadowFit& fit);
  // One batch's instances of its submesh, mirrored ones wound the other way; returns the submesh drawn.
  const Submesh& DrawBatch(const Batch& batch);
  void DrawDepthPrepass(const glm::mat4& viewProjection, size_t end);
  void SetFrameUniforms(const glm::mat4& viewProjection, const RenderCamera& camera, const RenderEnvironment& env,
                        glm::vec3 towardsSun, const ShadowFit& fit);
  void DrawSurfaceBatches(size_t begin, size_t end);
  // The first batch at which the batches before it hold half the triangles of those before `end`.
  size_t TriangleMidpoint(size_t end) const;
  void DrawSky(const glm::mat4& view, const glm::mat4& projection, const RenderEnvironment& env, glm::vec3 towardsSun);
};

// ---- [Resources] -------------------------------------------------------------------------------------------------

bool Renderer::State::BuildShaders(std::string& error) {
  const std::string display = shaders::kDisplayColour;
  shadowProgram = BuildProgram("shadow", shaders::kShadowVertex, shaders::kShadowFragment, dialect, error);
  if (!shadowProgram) return false;
  skyProgram = BuildProgram("sky", shaders::kSkyVertex, display + shaders::kSkyFragment, dialect, error);
  if (!skyProgram) return false;
  const auto at = [](const GlProgram& program, const char* name) { return glGetUniformLocation(program.Id(), name); };
  sky = SkyUniforms{at(skyProgram, "uClipToDirection"), at(skyProgram, "uSkyZenith"),  at(skyProgram, "uSkyHorizon"),
                    at(skyProgram, "uFogColor"),        at(skyProgram, "uTowardsSun"), at(skyProgram, "uSunColor")};
  shadowViewProjection = at(shadowProgram, "uViewProjection");
  return true;
}

// Each surface variant is built, plain and textured, when a quality first asks for it: the driver keeps hundreds of
// kilobytes for every program it has compiled.
bool Renderer::State::BuildSurface(int quality, std::string& error) {
  for (const int v : {quality, quality | kTexturedVariant}) {
    SurfaceProgram& surface = surfaces[v];
    if (surface.program) continue;
    std::string defines;
    if (v & kSoftShadowsVariant) defines += "#define SOFT_SHADOWS\n";
    if (v & kFullLightingVariant) defines += "#define FULL_LIGHTING\n";
    if (v & kTexturedVariant) defines += "#define TEXTURED\n";
    surface.program = BuildProgram("surface", defines + shaders::kSurfaceVertex,
                                   defines + shaders::kDisplayColour + shaders::kSurfaceFragment, dialect, error);
    if (!surface.program) return false;
    const GlProgram& p = surface.program;
    const auto at = [&](const char* name) { return glGetUniformLocation(p.Id(), name); };
    surface.u =
        SurfaceUniforms{at("uViewProjection"), at("uUvScale"),           at("uWorldTiling"), at("uBaseColor"),
                        at("uEmissive"),       at("uMetallicRoughness"), at("uTexture"),     at("uCameraPosition"),
                        at("uTowardsSun"),     at("uSunColor"),          at("uAmbientSky"),  at("uAmbientGround"),
                        at("uSkyZenith"),      at("uSkyHorizon"),        at("uFogColor"),    at("uFog"),
                        at("uShadowMap"),      at("uShadowMatrix"),      at("uShadow"),      at("uShadows")};
    glUseProgram(p.Id());
    glUniform1i(surface.u.texture, kTextureUnitSurface);
    glUniform1i(surface.u.shadowMap, kTextureUnitShadow);
    glUseProgram(0);
  }
  return true;
}

GlTexture Renderer::State::MakeSurfaceTexture(const Bitmap& image) const {
  if (!caps.software) return CreateSurfaceTexture(image, quality.anisotropy);
  // Pictures with see-through parts (the signs) are small on screen, so DXT5 costs little to sample there. The opaque
  // ones stay RGBA8: ground and walls fill most of the screen, where DXT5 took 10-20 % more CPU a frame.
  const bool compress = !IsOpaque(image) && CanCompressSurfaceTextures();
  if (std::max(image.width, image.height) <= kSoftwareTextureSide) {
    return CreateSurfaceTexture(image, quality.anisotropy, compress);
  }
  Bitmap smaller = HalveBitmap(image);
  while (std::max(smaller.width, smaller.height) > kSoftwareTextureSide) smaller = HalveBitmap(smaller);
  return CreateSurfaceTexture(smaller, quality.anisotropy, compress);
}

bool Renderer::State::MakeShadowMap(int size) {
  shadowDrawn = false;
  shadowFramebuffer = GlFramebuffer();
  shadowMap = GlTexture();  // the old map goes before the new one is made, so the two never take memory together
  shadowMap = GlTexture::Create();
  glBindTexture(GL_TEXTURE_2D, shadowMap.Id());
  // 16 bits resolve millimetres over the sun's view of a course, at half the memory and fill of 24.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadowFramebuffer = GlFramebuffer::Create();
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer.Id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap.Id(), 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glClear(GL_DEPTH_BUFFER_BIT);  // far everywhere: what a map that is never drawn must say
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

std::unique_ptr<Renderer> Renderer::Create(const std::filesystem::path& contentDir, std::string& error,
                                           const RenderQuality& quality) {
  auto state = std::make_unique<State>();
  state->contentDir = contentDir;
  state->dialect = CurrentGlslDialect();
  state->caps = ReadRendererCaps();
  if (!state->BuildShaders(error)) {
    LogError(error);
    return nullptr;
  }
  state->quality = Corrected(quality, state->caps);
  state->variant = SurfaceVariant(state->quality);
  if (!state->BuildSurface(state->variant, error)) {
    LogError(error);
    return nullptr;
  }
  if (!state->MakeShadowMap(std::max(state->quality.shadowMapSize, 1))) {
    error = "renderer: this driver cannot render to a 16-bit depth texture, which the sun's shadows need";
    LogError(error);
    return nullptr;
  }
  state->emptyVertexArray = GlVertexArray::Create();
  state->instanceBuffer = GlBuffer::Create();
  state->meshes.resize(1);

  state->textures.push_back(CreatePlainWhiteTexture());
  state->materials.push_back(state->ToGpu(MaterialDef{}));
  glBindVertexArray(0);
  return std::unique_ptr<Renderer>(new Renderer(std::move(state)));
}

Renderer::Renderer(std::unique_ptr<State> state) : state_(std::move(state)) {}
Renderer::~Renderer() = default;

MeshId Renderer::FindMesh(std::string_view name) {
  State& s = *state_;
  if (const auto found = s.meshesByName.find(name); found != s.meshesByName.end()) return found->second;
  MeshId id = MeshId::None;
  if (!HasMesh(name)) {
    LogError("renderer: no mesh named \"" + std::string(name) + "\"");
  } else {
    try {
      id = AddMesh(BuildMesh(name));  // the driver holds the copy that counts
      MeshId nearer = id;
      for (const FarDetail& far : BuildFarDetails(name)) {
        if (nearer == MeshId::None) break;
        nearer = LinkFarDetail(id, nearer, far);
      }
    } catch (const std::exception& e) {  // a builder refusing its parameters
      LogError("renderer: mesh \"" + std::string(name) + "\" could not be built: " + e.what());
    }
  }
  s.meshesByName.emplace(std::string(name), id);
  return id;
}

MeshId Renderer::LinkFarDetail(MeshId full, MeshId nearer, const FarDetail& far) {
  State& s = *state_;
  const GpuMesh& previous = s.meshes[static_cast<size_t>(nearer)];
  if (far.mesh.submeshes.size() != s.meshes[static_cast<size_t>(full)].submeshes.size() ||
      !(far.error > previous.farError)) {
    LogError("renderer: far detail \"" + far.mesh.name + "\" left out: parts differ or it strays no further");
    return MeshId::None;
  }
  const MeshId farId = AddMesh(far.mesh);
  if (farId == MeshId::None) return MeshId::None;
  GpuMesh& linked = s.meshes[static_cast<size_t>(nearer)];  // after AddMesh, which may move the meshes
  linked.far = static_cast<uint32_t>(farId);
  linked.farError = far.error;
  return farId;
}

MeshId Renderer::AddMesh(const MeshData& mesh) {
  State& s = *state_;
  if (std::string problem = CheckMeshData(mesh); !problem.empty()) {
    LogError("renderer: " + problem);
    return MeshId::None;
  }
  if (s.meshes.size() >= kMaxMeshes) {
    LogError("renderer: too many meshes; \"" + mesh.name + "\" not added");
    return MeshId::None;
  }
  s.meshes.push_back(UploadMesh(mesh));
  glBindVertexArray(0);
  return static_cast<MeshId>(s.meshes.size() - 1);
}

bool Renderer::AddTexture(std::string_view name, const Bitmap& image) {
  State& s = *state_;
  if (name.empty() || image.IsEmpty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    LogError("renderer: texture \"" + std::string(name) + "\" has no name or no pixels");
    return false;
  }
  GlTexture texture = s.MakeSurfaceTexture(image);
  const auto entry = s.texturesByName.try_emplace(std::string(name), 0u).first;
  if (entry->second == 0) {
    entry->second = static_cast<uint32_t>(s.textures.size());
    s.textures.push_back(std::move(texture));
  } else {
    s.textures[entry->second] = std::move(texture);
  }
  return true;
}

uint32_t Renderer::State::ResolveTexture(const std::string& name, const std::string& materialLabel) {
  if (name.empty()) return 0;
  if (const auto found = texturesByName.find(name); found != texturesByName.end()) return found->second;
  if (!spritesRead) {
    sprites = LoadSpriteManifest(contentDir / "sprites" / "sprites.json");
    spritesRead = true;
  }
  uint32_t slot = 0;
  const auto sprite = std::find_if(sprites.sprites.begin(), sprites.sprites.end(),
                                   [&](const SpriteDef& def) { return def.name == name; });
  Bitmap image;
  std::string error;
  if (sprite == sprites.sprites.end()) {
    LogError(materialLabel + ": no texture or sprite named \"" + name + "\"; drawn without texture");
  } else if (!LoadPng(contentDir / "sprites" / sprite->file, image, error)) {
    LogError(materialLabel + ": " + error + "; drawn without texture");
  } else {
    slot = static_cast<uint32_t>(textures.size());
    textures.push_back(MakeSurfaceTexture(image));
  }
  texturesByName.emplace(name, slot);
  return slot;
}

GpuMaterial Renderer::State::ToGpu(MaterialDef material) {
  const std::string label = "material \"" + material.name + "\"";
  for (const std::string& problem : SanitizeMaterial(material)) LogError(label + ": " + problem);
  GpuMaterial gpu;
  gpu.baseColor = glm::vec4(SrgbToLinear(glm::vec3(material.baseColor)), material.baseColor.a);
  if (!material.transparent) gpu.baseColor.a = 1.0f;
  gpu.emissive = SrgbToLinear(material.emissive);
  gpu.metallicRoughness = {material.metallic, material.roughness};
  gpu.uvScale = material.uvScale;
  gpu.worldTiling = material.worldTiling;
  gpu.textureSlot = ResolveTexture(material.texture, label);
  gpu.transparent = material.transparent;
  return gpu;
}

MaterialId Renderer::CreateMaterial(const MaterialDef& material) {
  State& s = *state_;
  if (s.materials.size() >= kMaxMaterials) {
    LogError("renderer: too many materials; \"" + material.name + "\" drawn with the default material");
    return MaterialId::Default;
  }
  s.materials.push_back(s.ToGpu(material));
  return static_cast<MaterialId>(s.materials.size() - 1);
}

void Renderer::SetMaterial(MaterialId id, const MaterialDef& material) {
  State& s = *state_;
  const auto index = static_cast<size_t>(id);
  if (index == 0 || index >= s.materials.size()) return;
  s.materials[index] = s.ToGpu(material);
}

void Renderer::SetQuality(const RenderQuality& quality) {
  State& s = *state_;
  const RenderQuality next = Corrected(quality, s.caps);
  if (next.shadowMapSize != s.quality.shadowMapSize && !s.MakeShadowMap(std::max(next.shadowMapSize, 1))) {
    LogError("renderer: cannot make a " + std::to_string(next.shadowMapSize) + " texel shadow map");
  }
  if (next.anisotropy != s.quality.anisotropy) {
    for (size_t i = 1; i < s.textures.size(); ++i) SetSurfaceAnisotropy(s.textures[i], next.anisotropy);
  }
  s.quality = next;
  s.shadowDrawn = false;  // the next frame draws the map for the new quality
  std::string error;
  if (s.BuildSurface(SurfaceVariant(next), error)) {
    s.variant = SurfaceVariant(next);
  } else {
    LogError(error + "; the surfaces keep their last shading");
  }
}

const RenderQuality& Renderer::Quality() const { return state_->quality; }
const RendererCaps& Renderer::Caps() const { return state_->caps; }

// ---- [Frame] -----------------------------------------------------------------------------------------------------

void Renderer::BeginFrame(int width, int height) {
  State& s = *state_;
  s.width = width;
  s.height = height;
  s.submissions.clear();
  s.submittedMaterials.clear();
  s.stats = RenderStats{};
}

void Renderer::Submit(MeshId mesh, std::span<const MaterialId> materials, const glm::mat4& model, bool castsShadow) {
  State& s = *state_;
  const auto index = static_cast<size_t>(mesh);
  if (index == 0 || index >= s.meshes.size()) {
    ++s.stats.rejected;
    return;
  }
  const auto first = static_cast<uint32_t>(s.submittedMaterials.size());
  s.submittedMaterials.insert(s.submittedMaterials.end(), materials.begin(), materials.end());
  s.submissions.push_back(Submission{model, mesh, first, static_cast<uint32_t>(materials.size()), castsShadow});
}

void Renderer::State::CollectItems(const Frustum& view, const ShadowFit* fit, glm::vec3 sunDirection,
                                   const RenderCamera& camera, float pixelsPerUnit, bool perspective) {
  items.clear();
  shadowItems.clear();
  boxes.clear();
  const glm::vec3 forward = -glm::vec3(glm::inverse(camera.view)[2]);
  const float screenPixels = static_cast<float>(width) * static_cast<float>(height);
  float lowestInView = INFINITY;  // no shadow is seen below the lowest surface in view
  for (uint32_t i = 0; i < submissions.size(); ++i) {
    const Submission& submission = submissions[i];
    const auto meshIndex = static_cast<uint32_t>(submission.mesh);
    const GpuMesh& mesh = meshes[meshIndex];
    const BoundingBox box = TransformBox(mesh.bounds, submission.model);
    boxes.push_back(box);
    if (!Intersects(view, box)) {
      ++stats.culled;
      continue;
    }
    lowestInView = std::min(lowestInView, box.min.y);
    const bool mirrored = glm::determinant(glm::mat3(submission.model)) < 0.0f;
    const float distance = glm::dot((box.min + box.max) * 0.5f - camera.position, forward);
    const float nearest = glm::length(glm::clamp(camera.position, box.min, box.max) - camera.position);
    const float perUnit = perspective ? pixelsPerUnit / std::max(nearest, camera.nearPlane) : pixelsPerUnit;
    uint32_t drawn = meshIndex;
    if (mesh.far != 0 && quality.farDetailPixels > 0.0f) {
      drawn = FarthestDetail(meshIndex, quality.farDetailPixels / (LargestScale(submission.model) * perUnit));
      if (drawn != meshIndex) ++stats.farDetails;
    }
    bool prepassed = quality.depthPrepass;
    if (prepassed) {
      // The most the object can cover: the disc of its bounding sphere at its nearest point, or the whole screen.
      const float radius = 0.5f * glm::length(box.max - box.min) * perUnit;
      const float pixels = std::min(std::numbers::pi_v<float> * radius * radius, screenPixels);
      prepassed = pixels >= kPrepassPixelsPerTriangle * static_cast<float>(meshes[drawn].indexCount / 3);
    }
    for (uint32_t part = 0; part < mesh.submeshes.size(); ++part) {
      uint32_t material = 0;
      if (submission.materialCount > 0) {
        const uint32_t slot = std::min(part, submission.materialCount - 1);
        material = static_cast<uint32_t>(submittedMaterials[submission.firstMaterial + slot]);
        if (material >= materials.size()) material = 0;
      }
      uint64_t key;
      if (materials[material].transparent) {
        key = kTransparentBit | (FarFirst(distance) << 20) | (i & 0xFFFFFu);
      } else {
        key = (prepassed ? 0 : kNoPrepassBit) | (mirrored ? kMirroredBit : 0) | (uint64_t{material} << 32) |
              (uint64_t{drawn} << 8) | part;
      }
      items.push_back(DrawItem{key, drawn, i, part, material});
    }
  }
  if (fit == nullptr) return;
  const Frustum light = FrustumFromMatrix(fit->viewProjection);
  casters.clear();
  slabs.clear();
  for (uint32_t i = 0; i < submissions.size(); ++i) {
    if (submissions[i].castsShadow && Intersects(light, boxes[i]) &&
        CastsIntoView(*fit, boxes[i], sunDirection, kCasterReach, lowestInView)) {
      casters.push_back(i);
      const BoundingBox& box = boxes[i];
      if (meshes[static_cast<size_t>(submissions[i].mesh)].solidBox && KeepsAxes(submissions[i].model) &&
          (box.max.x - box.min.x) * (box.max.z - box.min.z) >= kSlabArea) {
        slabs.push_back(box);
      }
    }
  }
  for (const uint32_t i : casters) {
    if (std::any_of(slabs.begin(), slabs.end(),
                    [&](const BoundingBox& slab) { return InShadowOfSlab(boxes[i], slab, sunDirection); })) {
      continue;
    }
    const auto meshIndex = static_cast<uint32_t>(submissions[i].mesh);
    const bool far = meshes[meshIndex].far != 0 && quality.farDetailPixels > 0.0f;
    shadowItems.push_back(ShadowItem{
        far ? FarthestDetail(meshIndex, fit->texelSize / LargestScale(submissions[i].model)) : meshIndex, i});
  }
}

uint32_t Renderer::State::FarthestDetail(uint32_t mesh, float allowedError) const {
  while (meshes[mesh].far != 0 && meshes[mesh].farError < allowedError) mesh = meshes[mesh].far;
  return mesh;
}

void Renderer::State::BuildBatches() {
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
  std::sort(shadowItems.begin(), shadowItems.end(),
            [](const ShadowItem& a, const ShadowItem& b) { return a.mesh < b.mesh; });
  instances.clear();
  batches.clear();
  shadowBatches.clear();

  for (const ShadowItem& item : shadowItems) {
    if (shadowBatches.empty() || shadowBatches.back().mesh != item.mesh) {
      shadowBatches.push_back(Batch{item.mesh, 0, 0, false, false, static_cast<uint32_t>(instances.size()), 0});
    }
    ++shadowBatches.back().instanceCount;
    instances.push_back(MakeInstance(submissions[item.submission].model));
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    const bool joins = i > 0 && !(item.key & kTransparentBit) && item.key == items[i - 1].key;
    if (!joins) {
      batches.push_back(Batch{item.mesh, item.submesh, item.material, (item.key & kMirroredBit) != 0,
                              (item.key & kNoPrepassBit) != 0, static_cast<uint32_t>(instances.size()), 0});
    }
    ++batches.back().instanceCount;
    instances.push_back(MakeInstance(submissions[item.submission].model));
  }
}

void Renderer::State::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.Id());
  if (instances.size() > instanceCapacity) instanceCapacity = std::max(instances.size(), instanceCapacity * 2);
  // Orphaning the old storage lets the driver keep drawing last frame's copy while we fill this one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(InstanceData)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                  instances.data());
}

// ---- [Passes] ----------------------------------------------------------------------------------------------------

void Renderer::State::DrawShadowPass(const ShadowFit& fit) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer.Id());
  glViewport(0, 0, quality.shadowMapSize, quality.shadowMapSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);  // thin and open meshes must cast too
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadowProgram.Id());
  glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(fit.viewProjection));
  for (const Batch& batch : shadowBatches) {
    const GpuMesh& mesh = meshes[batch.mesh];
    glBindVertexArray(mesh.vertexArray.Id());
    PointInstanceAttributes(batch.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instanceCount));
    ++stats.shadowDrawCalls;
    stats.shadowTriangles += static_cast<int>(mesh.indexCount / 3 * batch.instanceCount);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  drawnFit = fit;
  shadowDrawn = true;
  shadowAge = 0;
}

const Submesh& Renderer::State::DrawBatch(const Batch& batch) {
  const GpuMesh& mesh = meshes[batch.mesh];
  const Submesh& part = mesh.submeshes[batch.submesh];
  glFrontFace(batch.mirrored ? GL_CW : GL_CCW);
  glBindVertexArray(mesh.vertexArray.Id());
  PointInstanceAttributes(batch.firstInstance);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(part.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(size_t{part.firstIndex} * sizeof(uint32_t)),
                          static_cast<GLsizei>(batch.instanceCount));
  return part;
}

void Renderer::State::DrawDepthPrepass(const glm::mat4& viewProjection, size_t end) {
  glUseProgram(shadowProgram.Id());
  glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  for (size_t i = 0; i < end; ++i) {
    const Submesh& part = DrawBatch(batches[i]);
    stats.prepassTriangles += static_cast<int>(part.indexCount / 3 * batches[i].instanceCount);
  }
  glFrontFace(GL_CCW);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Surfaces now pass only where they are the nearest. They still write depth, for those left out of the prepass:
  // one depth state for the whole surface pass, so a software renderer compiles one variant of each program.
  glDepthFunc(GL_LEQUAL);
}

void Renderer::State::SetFrameUniforms(const glm::mat4& viewProjection, const RenderCamera& camera,
                                       const RenderEnvironment& env, glm::vec3 towardsSun, const ShadowFit& fit) {
  // Shadow clip space (-1..1) to texture space (0..1).
  const glm::mat4 toTexture =
      glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  const glm::mat4 shadowMatrix = toTexture * fit.viewProjection;
  const auto linear = [](glm::vec3 c) { return SrgbToLinear(c); };
  const float intensity = std::isfinite(env.sunIntensity) ? std::max(env.sunIntensity, 0.0f) : 1.0f;
  const float distance = quality.shadowDistance;
  const bool shadows = quality.shadowMapSize > 0;
  for (const bool textured : {false, true}) {
    const SurfaceUniforms& u = Surface(textured).u;
    glUseProgram(Surface(textured).program.Id());
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(camera.position));
    glUniform3fv(u.towardsSun, 1, glm::value_ptr(towardsSun));
    glUniform3fv(u.sunColor, 1, glm::value_ptr(linear(env.sunColor) * intensity));
    glUniform3fv(u.ambientSky, 1, glm::value_ptr(linear(env.ambientSky)));
    glUniform3fv(u.ambientGround, 1, glm::value_ptr(linear(env.ambientGround)));
    glUniform3fv(u.skyZenith, 1, glm::value_ptr(linear(env.skyZenith)));
    glUniform3fv(u.skyHorizon, 1, glm::value_ptr(linear(env.skyHorizon)));
    glUniform3fv(u.fogColor, 1, glm::value_ptr(linear(env.fogColor)));
    glUniform3f(u.fog, env.fogStart, env.fogEnd, std::max(env.fogDensity, 0.0f));
    glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform4f(u.shadow, fit.texelSize, shadows ? 1.0f / static_cast<float>(quality.shadowMapSize) : 0.0f,
                distance * 0.8f, distance);
    glUniform1i(u.shadows, shadows ? 1 : 0);
  }
  glActiveTexture(GL_TEXTURE0 + kTextureUnitShadow);
  glBindTexture(GL_TEXTURE_2D, shadowMap.Id());
}

void Renderer::State::DrawSurfaceBatches(size_t begin, size_t end) {
  uint32_t boundMaterial = UINT32_MAX;
  const SurfaceProgram* bound = nullptr;
  glActiveTexture(GL_TEXTURE0 + kTextureUnitSurface);
  for (size_t i = begin; i < end; ++i) {
    const Batch& batch = batches[i];
    if (batch.material != boundMaterial) {
      const GpuMaterial& material = materials[batch.material];
      const SurfaceProgram& program = Surface(material.textureSlot != 0);
      if (&program != bound) {
        glUseProgram(program.program.Id());
        bound = &program;
      }
      const SurfaceUniforms& u = program.u;
      glUniform4fv(u.baseColor, 1, glm::value_ptr(material.baseColor));
      glUniform3fv(u.emissive, 1, glm::value_ptr(material.emissive));
      glUniform2fv(u.metallicRoughness, 1, glm::value_ptr(material.metallicRoughness));
      if (material.textureSlot != 0) {
        glUniform2fv(u.uvScale, 1, glm::value_ptr(material.uvScale));
        glUniform1i(u.worldTiling, material.worldTiling ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, textures[material.textureSlot].Id());
      }
      boundMaterial = batch.material;
    }
    const Submesh& part = DrawBatch(batch);
    ++stats.drawCalls;
    stats.instances += static_cast<int>(batch.instanceCount);
    stats.triangles += static_cast<int>(part.indexCount / 3 * batch.instanceCount);
  }
  glFrontFace(GL_CCW);
}

size_t Renderer::State::TriangleMidpoint(size_t end) const {
  const auto triangles = [&](const Batch& batch) {
    return uint64_t{meshes[batch.mesh].submeshes[batch.submesh].indexCount} / 3 * batch.instanceCount;
  };
  uint64_t total = 0;
  for (size_t i = 0; i < end; ++i) total += triangles(batches[i]);
  uint64_t before = 0;
  size_t i = 0;
  for (; i < end && 2 * before < total; ++i) before += triangles(batches[i]);
  return i;
}

void Renderer::State::DrawSky(const glm::mat4& view, const glm::mat4& projection, const RenderEnvironment& env,
                              glm::vec3 towardsSun) {
  const glm::mat4 rotation = glm::mat4(glm::mat3(view));
  const glm::mat4 clipToDirection = glm::inverse(projection * rotation);
  const auto linear = [](glm::vec3 c) { return SrgbToLinear(c); };
  glUseProgram(skyProgram.Id());
  glUniformMatrix4fv(sky.clipToDirection, 1, GL_FALSE, glm::value_ptr(clipToDirection));
  glUniform3fv(sky.skyZenith, 1, glm::value_ptr(linear(env.skyZenith)));
  glUniform3fv(sky.skyHorizon, 1, glm::value_ptr(linear(env.skyHorizon)));
  glUniform3fv(sky.fogColor, 1, glm::value_ptr(linear(env.fogColor)));
  glUniform3fv(sky.towardsSun, 1, glm::value_ptr(towardsSun));
  glUniform3fv(sky.sunColor, 1, glm::value_ptr(linear(env.sunColor)));
  glDepthFunc(GL_LEQUAL);  // only where no surface was drawn: the sky sits exactly on the far plane
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVertexArray.Id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthFunc(GL_LESS);
}

void Renderer::Render(const RenderCamera& camera, const RenderEnvironment& environment) {
  State& s = *state_;
  s.stats.submissions = static_cast<int>(s.submissions.size());
  if (s.width <= 0 || s.height <= 0) return;  // minimised window
  GLint target = 0;                           // the caller's framebuffer: the window's, or an offscreen one
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

  const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
  const float drawDistance = s.quality.drawDistance;
  const float farPlane = drawDistance > camera.nearPlane ? std::min(camera.farPlane, drawDistance) : camera.farPlane;
  const glm::mat4 projection =
      camera.useProjection ? camera.projection : glm::perspective(camera.fovY, aspect, camera.nearPlane, farPlane);
  const glm::mat4 viewProjection = projection * camera.view;
  glm::vec3 sunDirection = environment.sunDirection;
  if (!(glm::length(sunDirection) > 1e-6f)) sunDirection = RenderEnvironment{}.sunDirection;  // also catches NaN
  const glm::vec3 towardsSun = -glm::normalize(sunDirection);
  const int shadowSize = std::max(s.quality.shadowMapSize, 1);
  const ShadowFit fit =
      FitShadowToCamera(camera.view, projection, sunDirection, s.quality.shadowDistance, shadowSize, kCasterReach);
  // A nearer draw distance pulls the fog in with it, so what is cut off has already faded into the haze.
  RenderEnvironment env = environment;
  if (drawDistance > 0.0f && env.fogDensity <= 0.0f && env.fogEnd > drawDistance * 0.95f) {
    const float squeeze = drawDistance * 0.95f / env.fogEnd;
    env.fogStart *= squeeze;
    env.fogEnd *= squeeze;
  }

  const bool shadows = s.quality.shadowMapSize > 0;
  if (shadows) ++s.shadowAge;
  const bool redrawShadows = shadows && (!s.shadowDrawn || s.shadowAge >= s.quality.shadowInterval);
  const bool perspective = projection[3][3] == 0.0f;
  s.CollectItems(FrustumFromMatrix(viewProjection), redrawShadows ? &fit : nullptr, sunDirection, camera,
                 projection[1][1] * 0.5f * static_cast<float>(s.height), perspective);
  s.BuildBatches();
  s.UploadInstances();

  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (redrawShadows) s.DrawShadowPass(fit);
  const ShadowFit& litBy = shadows ? s.drawnFit : fit;

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, s.width, s.height);
  glDepthMask(GL_TRUE);
  glClearColor(env.fogColor.r, env.fogColor.g, env.fogColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  const auto firstTransparent =
      static_cast<size_t>(std::find_if(s.batches.begin(), s.batches.end(),
                                       [&](const Batch& batch) { return s.materials[batch.material].transparent; }) -
                          s.batches.begin());
  if (s.quality.depthPrepass) {
    const auto prepassEnd = std::find_if(s.batches.begin(), s.batches.begin() + firstTransparent,
                                         [](const Batch& batch) { return batch.noPrepass; });
    s.DrawDepthPrepass(viewProjection, static_cast<size_t>(prepassEnd - s.batches.begin()));
  }
  if (s.quality.drawInParts) glFlush();
  s.SetFrameUniforms(viewProjection, camera, env, towardsSun, litBy);
  const size_t half = s.quality.drawInParts ? s.TriangleMidpoint(firstTransparent) : firstTransparent;
  s.DrawSurfaceBatches(0, half);
  if (s.quality.drawInParts) glFlush();
  s.DrawSurfaceBatches(half, firstTransparent);
  s.DrawSky(camera.view, projection, env, towardsSun);

  if (firstTransparent < s.batches.size()) {
    // Glass and the like: seen from both sides, blended over what is behind, not hiding what comes after.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    s.DrawSurfaceBatches(firstTransparent, s.batches.size());
    glDisable(GL_BLEND);
  }
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
}

const RenderStats& Renderer::Stats() const { return state_->stats; }

}  // namespace ds
