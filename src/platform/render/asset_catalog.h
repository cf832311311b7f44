#pragma once
// The names content may refer to: materials (content/materials/*.json, with their looks), sprites
// (content/sprites/sprites.json), audio clips (content/sounds/sounds.json) and meshes (the mesh library).
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/math.h"
#include "platform/core/name.h"
#include "platform/core/reflection.h"

namespace ds {

struct MaterialAsset {
  Name name;
  Color color;
  Name texture;              // a sprite or texture name; empty for none
  float uvScale = 1.0f;      // texture repeats per mesh uv unit, or per metre with world tiling
  bool worldTiling = false;  // "tiling": "world": uvs from the world position; "mesh" (the default): the mesh's
  float metallic = 0.0f;
  float roughness = 0.6f;
  Color emissive{0, 0, 0, 1};
  bool transparent = false;
};

class AssetCatalog {
 public:
  // Reads the three manifests under `contentDir`. False with a message naming the file and entry on bad content.
  bool Load(const std::filesystem::path& contentDir, std::string& error);
  void SetMeshLookup(std::function<bool(std::string_view)> hasMesh) { hasMesh_ = std::move(hasMesh); }

  const MaterialAsset* FindMaterial(Name name) const;
  const std::vector<MaterialAsset>& materials() const { return materials_; }
  bool Exists(TypeKind kind, Name name) const;

 private:
  bool LoadMaterials(const std::filesystem::path& file, std::string& error);
  std::vector<MaterialAsset> materials_;
  std::unordered_map<uint32_t, size_t> materialIndex_;
  std::unordered_set<uint32_t> sprites_;
  std::unordered_set<uint32_t> clips_;
  std::function<bool(std::string_view)> hasMesh_;
};

}  // namespace ds
