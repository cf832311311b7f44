#pragma once
// Vertex attribute locations shared by the shaders and the buffers, and the per-instance record of instanced draws.
#include <epoxy/gl.h>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace ds {

constexpr GLuint kAttribPosition = 0;
constexpr GLuint kAttribNormal = 1;
constexpr GLuint kAttribUv = 2;
constexpr GLuint kAttribModel = 3;         // 3..6, one column each
constexpr GLuint kAttribNormalMatrix = 7;  // 7..9, one column each

// One drawn copy of a mesh part: where it is and how its normals turn (inverse transpose, so scaled boxes and
// slopes stay lit correctly).
struct InstanceData {
  glm::mat4 model;
  glm::vec4 normalMatrix[3];  // xyz used
};

// Turns on the instance attributes of the bound vertex array, advancing once per instance.
void EnableInstanceAttributes();

// Points the instance attributes of the bound vertex array at the record `firstInstance` of the bound array buffer.
void PointInstanceAttributes(size_t firstInstance);

}  // namespace ds
