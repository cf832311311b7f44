/*
 * Pairs the field names of the three render components with their members, and registers the
 * classes.
 */
#include "platform/render/render_components.h"

namespace ds {

DS_DEFINE_COMPONENT(MeshRenderer)
void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
  c.Field("mesh", &MeshRenderer::mesh)
      .Field("materials", &MeshRenderer::materials)
      .Field("castShadows", &MeshRenderer::castShadows);
}

void MeshRenderer::SetMaterial(MaterialRef m) {
  // An empty list grows to one entry; otherwise only entry 0 changes, so materials {a, b, c}
  // become {m, b, c} and the other submeshes keep theirs.
  if (materials.empty()) materials.push_back(m);
  else materials[0] = m;
}

DS_DEFINE_COMPONENT(Camera)
void Camera::Describe(ClassBuilder<Camera>& c) {
  c.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearPlane", &Camera::nearPlane)
      .Field("farPlane", &Camera::farPlane)
      .Field("depth", &Camera::depth);
}

DS_DEFINE_COMPONENT(Environment)
void Environment::Describe(ClassBuilder<Environment>& c) {
  c.Field("sunDirection", &Environment::sunDirection)
      .Field("sunColor", &Environment::sunColor)
      .Field("sunIntensity", &Environment::sunIntensity)
      .Field("skyZenith", &Environment::skyZenith)
      .Field("skyHorizon", &Environment::skyHorizon)
      .Field("ambientSky", &Environment::ambientSky)
      .Field("ambientGround", &Environment::ambientGround)
      .Field("fogColor", &Environment::fogColor)
      .Field("fogStart", &Environment::fogStart)
      .Field("fogEnd", &Environment::fogEnd);
}

void RegisterRenderClasses() {
  // The list holds pointers because an initializer list copies its elements; RegisterClass thus
  // gets the very object that StaticClass() refers to, not a copy.
  for (const ClassInfo* c : {&MeshRenderer::StaticClass(), &Camera::StaticClass(), &Environment::StaticClass()})
    RegisterClass(*c);
}

}  // namespace ds
