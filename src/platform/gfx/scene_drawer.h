#pragma once
// Draws a world's 3D scene with the Renderer: every active MeshRenderer at its object's world matrix (objects with a
// moving physics body drawn between their last two steps, children following them), seen from the enabled Camera
// with the highest depth, lit by the scene's Environment. Meshes and materials are looked up by name once and kept
// by Name id, so a steady frame allocates nothing.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/name.h"
#include "platform/gfx/renderer.h"

namespace ds {

class AssetCatalog;
class Camera;
class GameObject;
class PhysicsSystem;
class World;

class SceneDrawer {
 public:
  // Makes one renderer material for each material of the catalogue.
  SceneDrawer(Renderer& renderer, const AssetCatalog& catalog);

  // One frame of `world` into the current framebuffer, `width` × `height` pixels.
  void Draw(World& world, int width, int height);

 private:
  struct Walk {
    const PhysicsSystem* physics;    // null when the world has no physics
    float alpha;                     // how far between the last two physics steps to draw moving bodies
    const GameObject* cameraObject;  // the viewing camera's object, whose drawn matrix the walk notes
    Mat4 cameraMatrix;
  };
  void Submit(const GameObject& object, const Mat4& parentMatrix, Walk& walk);
  MeshId Mesh(Name name);
  MaterialId Material(Name name) const;
  // The enabled camera on an active object with the highest depth; null when there is none.
  static const Camera* FindCamera(const World& world);
  static RenderCamera ToRenderCamera(const Camera* camera, const Mat4& world);

  Renderer& renderer_;
  std::vector<uint32_t> meshes_;       // by Name::id(): MeshId + 1; 0 not looked up yet
  std::vector<MaterialId> materials_;  // by Name::id(); Default for names the catalogue lacks
  std::vector<MaterialId> slots_;      // one renderer's materials, reused
};

}  // namespace ds
