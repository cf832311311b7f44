#pragma once
// Surface materials of the 3D renderer: what a mesh part looks like.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace ds {

// A material made by Renderer::CreateMaterial. `Default` is a plain light grey that always exists.
enum class MaterialId : uint32_t { Default = 0 };

// Colours are sRGB as authored (the same values a colour picker or the UI shows); the renderer lights in linear.
struct MaterialDef {
  std::string name;                             // for error messages only
  glm::vec4 baseColor{0.8f, 0.8f, 0.8f, 1.0f};  // alpha is used only when `transparent`
  std::string texture;                          // sprite or texture name, multiplied with baseColor; empty: none
  glm::vec2 uvScale{1.0f, 1.0f};                // texture repeats per mesh UV unit, or per metre with worldTiling
  // True: uvs come from the world position on the axis plane the surface faces most (top faces x/z, sides z/y or
  // x/y), so a texture keeps its size on boxes scaled to any length. For roads, decks, walls and ground.
  bool worldTiling = false;
  float metallic = 0.0f;     // 0 dielectric .. 1 metal
  float roughness = 0.6f;    // 0 mirror .. 1 matte
  glm::vec3 emissive{0.0f};  // light of its own (lamps, screens), added after lighting
  bool transparent = false;  // blended, drawn after opaque surfaces, back to front
};

// Puts every out-of-range or non-finite value back in range (colours and factors clamped to 0..1, the UV scale
// to a positive finite value) and returns one line per value it changed.
std::vector<std::string> SanitizeMaterial(MaterialDef& material);

}  // namespace ds
