#pragma once
// A small software rasteriser for the procedural meshes, shared by the tools that draw them without a GPU
// (meshpreview's contact sheets, spritegen's car thumbnails). Deterministic: the same meshes give the same pixels.
#include <functional>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/mesh/mesh_data.h"

namespace meshraster {

// Colours with a depth buffer; the caller decides what the colours mean (linear or display, alpha or not).
struct Target {
  Target(int width, int height, glm::vec4 clear);
  int width, height;
  std::vector<glm::vec4> color;
  std::vector<float> depth;
};

// What a shader is asked to colour: one pixel of a face, with the mesh part it belongs to.
struct Surface {
  std::string_view submesh;
  glm::vec3 position;  // world space
  glm::vec3 normal;    // world space, unit length, facing the side the face was authored for
  glm::vec2 uv;
  bool backFace;  // the face is seen from behind
};
using Shader = std::function<glm::vec4(const Surface&)>;

// Draws `mesh` placed by `model`, depth-tested, perspective-correct. Back faces are drawn too (so a wrongly wound
// face can be shown), unless `cullBackFaces`.
void DrawMesh(Target& target, const ds::MeshData& mesh, const glm::mat4& model, const glm::mat4& viewProjection,
              const Shader& shade, bool cullBackFaces = false);

// The average of each `factor` × `factor` block: supersampled drawing brought down to its final size.
Target Downsample(const Target& source, int factor);

}  // namespace meshraster
