// Trees and bushes: faceted low-poly foliage on simple trunks.
#include "platform/mesh/mesh_builder.h"
#include "platform/mesh/parts.h"
#include "platform/mesh/props.h"

namespace ds {

MeshData MakeTree() {
  MeshBuilder b("prop/tree", {"trunk"});
  AddFrustum(b, {0, 0, 0}, 0.17f, 0.10f, 2.5f, 8, false);
  b.UseSubmesh("foliage");
  // The constructor names just the trunk; foliage joins as the second submesh here. This largest
  // blob surrounds the trunk's top at 2.5 m and hides it.
  AddBlob(b, {0.0f, 3.1f, 0.0f}, 1.25f, 1);
  AddBlob(b, {0.65f, 2.7f, 0.35f}, 0.85f, 2);
  AddBlob(b, {-0.55f, 2.8f, -0.4f}, 0.9f, 3);
  AddBlob(b, {0.1f, 3.7f, -0.2f}, 0.8f, 4);
  return b.Finish();
}

MeshData MakePine() {
  MeshBuilder b("prop/pine", {"trunk"});
  AddFrustum(b, {0, 0, 0}, 0.14f, 0.09f, 1.3f, 8, false);
  b.UseSubmesh("foliage");
  // Each cone starts below the tip of the one under it (1.8 m against 2.6, 2.7 against 3.3), so no
  // bare gap shows between tiers.
  AddFacetedCone(b, {0.0f, 0.9f, 0.0f}, 1.35f, 1.7f, 9);
  AddFacetedCone(b, {0.0f, 1.8f, 0.0f}, 1.05f, 1.5f, 9);
  AddFacetedCone(b, {0.0f, 2.7f, 0.0f}, 0.75f, 1.6f, 9);
  return b.Finish();
}

MeshData MakeBush() {
  MeshBuilder b("prop/bush", {"foliage"});
  // The blobs' radii slightly exceed their centre heights, which sinks them into the ground.
  AddBlob(b, {0.0f, 0.55f, 0.0f}, 0.6f, 11);
  AddBlob(b, {0.4f, 0.42f, 0.2f}, 0.45f, 12);
  AddBlob(b, {-0.35f, 0.45f, -0.15f}, 0.5f, 13);
  return b.Finish();
}

}  // namespace ds
