#pragma once
// What the renderer draws, as components any host can hold: meshes with materials, cameras, the sun and the sky.
// The desktop renderer reads them; the headless host keeps them as plain data (tests read materials).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ds {

// Draws a mesh with one material per submesh. The main material is entry 0.
class MeshRenderer : public Component {
  DS_COMPONENT(MeshRenderer)
 public:
  MeshRef mesh;
  std::vector<MaterialRef> materials;
  bool castShadows = true;

  MaterialRef material() const { return materials.empty() ? MaterialRef{} : materials[0]; }
  void SetMaterial(MaterialRef m);
  void SetMaterials(std::vector<MaterialRef> list) { materials = std::move(list); }
};

// A perspective camera. The enabled camera with the highest `depth` draws the scene.
class Camera : public Component {
  DS_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 600.0f;
  int depth = 0;
};

// The scene's sun, sky and fog.
class Environment : public Component {
  DS_COMPONENT(Environment)
 public:
  Vec3 sunDirection{-0.4f, -1.0f, -0.3f};  // the direction the light travels
  Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
  float sunIntensity = 1.0f;
  Color skyZenith{0.30f, 0.52f, 0.85f, 1.0f};
  Color skyHorizon{0.78f, 0.86f, 0.95f, 1.0f};
  Color ambientSky{0.55f, 0.62f, 0.72f, 1.0f};
  Color ambientGround{0.30f, 0.28f, 0.25f, 1.0f};
  Color fogColor{0.78f, 0.84f, 0.92f, 1.0f};
  float fogStart = 80.0f;
  float fogEnd = 450.0f;
};

void RegisterRenderClasses();

}  // namespace ds
