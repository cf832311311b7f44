/*
 * Turns a world's object trees into one renderer frame. Draw opens the frame, picks the camera and
 * walks the keep-alive and scene roots depth first, each object handing its drawn matrix to its
 * children. The walk also notes the matrix of the camera's object, so Render comes only after it.
 * Names become renderer ids through two tables indexed by Name id: materials are filled in the
 * constructor, meshes when the walk first meets them.
 */
#include "platform/gfx/scene_drawer.h"

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/render/asset_catalog.h"
#include "platform/render/render_components.h"

namespace ds {
namespace {

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

MaterialDef ToMaterialDef(const MaterialAsset& asset) {
  MaterialDef def;
  def.name = std::string(asset.name.str());
  def.baseColor = {asset.color.r, asset.color.g, asset.color.b, asset.color.a};
  def.texture = std::string(asset.texture.str());
  def.uvScale = glm::vec2(asset.uvScale);
  def.worldTiling = asset.worldTiling;
  def.metallic = asset.metallic;
  def.roughness = asset.roughness;
  def.emissive = Rgb(asset.emissive);
  def.transparent = asset.transparent;
  return def;
}

// The light of the first enabled Environment in the scene, or the renderer's defaults.
RenderEnvironment FindEnvironment(const World& world) {
  RenderEnvironment out;
  for (const Component* c : world.ComponentsOfType(Environment::StaticClass())) {
    if (!c->isActiveAndEnabled()) continue;
    const auto& e = *static_cast<const Environment*>(c);
    // Normalizing a zero vector gives NaN, which would spread through the lighting, so a near-zero
    // direction keeps the default while the other fields are still taken.
    if (glm::length(e.sunDirection) > 1e-4f) out.sunDirection = glm::normalize(e.sunDirection);
    out.sunColor = Rgb(e.sunColor);
    out.sunIntensity = e.sunIntensity;
    out.skyZenith = Rgb(e.skyZenith);
    out.skyHorizon = Rgb(e.skyHorizon);
    out.ambientSky = Rgb(e.ambientSky);
    out.ambientGround = Rgb(e.ambientGround);
    out.fogColor = Rgb(e.fogColor);
    out.fogStart = e.fogStart;
    out.fogEnd = e.fogEnd;
    break;
  }
  return out;
}

// The view of a camera placed at `world` (its scale ignored).
Mat4 ViewFrom(const Mat4& world) {
  const Vec3 position(world[3]);
  // A camera looks along its own -Z, and column 2 is its +Z axis. Normalizing takes out the scale,
  // so neither axis may have zero length.
  const Vec3 forward = -glm::normalize(Vec3(world[2]));
  const Vec3 up = glm::normalize(Vec3(world[1]));
  return glm::lookAt(position, position + forward, up);
}

}  // namespace

SceneDrawer::SceneDrawer(Renderer& renderer, const AssetCatalog& catalog) : renderer_(renderer) {
  for (const MaterialAsset& asset : catalog.materials()) {
    const uint32_t id = asset.name.id();
    // Gaps in the ids hold Default: a first material with id 40 makes 41 entries, and 0 to 39 stay
    // Default unless an asset of their own comes.
    if (id >= materials_.size()) materials_.resize(id + 1, MaterialId::Default);
    materials_[id] = renderer_.CreateMaterial(ToMaterialDef(asset));
  }
  slots_.reserve(8);
}

void SceneDrawer::Draw(World& world, int width, int height) {
  renderer_.BeginFrame(width, height);
  const PhysicsSystem* physics = world.GetSystem<PhysicsSystem>();
  const Camera* camera = FindCamera(world);
  Walk walk{physics, physics ? physics->interpolationAlpha() : 0.0f, camera ? &camera->gameObject() : nullptr,
            Mat4(1.0f)};
  const Mat4 identity(1.0f);
  for (const auto* roots : {&world.keepAliveRoots(), &world.sceneRoots()}) {
    for (const auto& root : *roots) Submit(*root, identity, walk);
  }
  renderer_.Render(ToRenderCamera(camera, walk.cameraMatrix), FindEnvironment(world));
}

void SceneDrawer::Submit(const GameObject& object, const Mat4& parentMatrix, Walk& walk) {
  if (!object.activeInHierarchy()) return;
  Mat4 matrix;
  // The interpolated matrix takes the place of the whole parent chain, so it is not multiplied by
  // parentMatrix. Without physics, without a Rigidbody or when the call returns false, the matrix
  // comes from the parent instead.
  const bool moving = walk.physics != nullptr && object.GetComponent<Rigidbody>() != nullptr &&
                      walk.physics->InterpolatedMatrix(object, walk.alpha, matrix);
  if (!moving) matrix = parentMatrix * object.transform().LocalMatrix();
  if (&object == walk.cameraObject) walk.cameraMatrix = matrix;  // a camera on a moving car moves with it

  if (const MeshRenderer* r = object.GetComponent<MeshRenderer>(); r && r->enabled() && !r->mesh.name.empty()) {
    const MeshId mesh = Mesh(r->mesh.name);
    if (mesh != MeshId::None) {
      slots_.clear();
      for (const MaterialRef& m : r->materials) slots_.push_back(Material(m.name));
      renderer_.Submit(mesh, slots_, matrix, r->castShadows);
    }
  }
  // Reached for objects without a mesh too, as their children still need the matrix. An inactive
  // object returned at the top, which hides its whole subtree.
  for (int i = 0; i < object.childCount(); ++i) Submit(*object.GetChild(i), matrix, walk);
}

MeshId SceneDrawer::Mesh(Name name) {
  const uint32_t id = name.id();
  if (id >= meshes_.size()) meshes_.resize(id + 1, 0);  // grows only when content names a new mesh
  // The + 1 tells a failed lookup from one not made yet: None (0) is stored as 1, so an unknown
  // name is looked up once and not every frame. Mesh 5 is stored as 6.
  if (meshes_[id] == 0) meshes_[id] = static_cast<uint32_t>(renderer_.FindMesh(name.str())) + 1;
  return static_cast<MeshId>(meshes_[id] - 1);
}

MaterialId SceneDrawer::Material(Name name) const {
  const uint32_t id = name.id();
  return id < materials_.size() ? materials_[id] : MaterialId::Default;
}

const Camera* SceneDrawer::FindCamera(const World& world) {
  const Camera* best = nullptr;
  for (const Component* c : world.ComponentsOfType(Camera::StaticClass())) {
    const auto* camera = static_cast<const Camera*>(c);
    // Strictly greater, so of cameras with equal depth the first in the list wins.
    if (camera->isActiveAndEnabled() && (best == nullptr || camera->depth > best->depth)) best = camera;
  }
  return best;
}

RenderCamera SceneDrawer::ToRenderCamera(const Camera* camera, const Mat4& world) {
  RenderCamera out;
  if (camera == nullptr) {
    // No camera in the scene: look at the origin from behind and above, as an editor would.
    out.position = Vec3(0.0f, 8.0f, 18.0f);
    out.view = glm::lookAt(out.position, Vec3(0.0f), Vec3(0.0f, 1.0f, 0.0f));
    return out;
  }
  out.position = Vec3(world[3]);
  out.view = ViewFrom(world);
  out.fovY = glm::radians(glm::clamp(camera->fieldOfView, 1.0f, 179.0f));
  // The projection breaks down when near is 0 or the two planes meet: near 0 and far 0 become 0.01
  // and 0.02.
  out.nearPlane = glm::max(camera->nearPlane, 0.01f);
  out.farPlane = glm::max(camera->farPlane, out.nearPlane * 2.0f);
  return out;
}

}  // namespace ds
