#include "platform/render/asset_catalog.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/text_file.h"

namespace ds {
namespace {

bool ReadJson(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
  std::string text;
  if (!ReadTextFile(file, text, error)) return false;
  out = nlohmann::json::parse(text, nullptr, false);
  if (out.is_discarded()) {
    error = file.string() + ": not valid JSON";
    return false;
  }
  return true;
}

// Reads the "name" of every entry of a manifest list.
bool ReadNames(const std::filesystem::path& file, const nlohmann::json& list, std::unordered_set<uint32_t>& out,
               std::string& error) {
  if (!list.is_array()) {
    error = file.string() + ": expected a list of entries";
    return false;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_object() || !list[i].contains("name") || !list[i]["name"].is_string()) {
      error = file.string() + ": /" + std::to_string(i) + ": expected an entry with a \"name\"";
      return false;
    }
    out.insert(Name(list[i]["name"].get<std::string>()).id());
  }
  return true;
}

}  // namespace

bool AssetCatalog::LoadMaterials(const std::filesystem::path& materialsFile, std::string& error) {
  nlohmann::json doc;
  if (!ReadJson(materialsFile, doc, error)) return false;
  if (!doc.is_object() || !doc.contains("materials") || !doc["materials"].is_array()) {
    error = materialsFile.string() + ": expected {\"materials\": [...]}";
    return false;
  }
  const nlohmann::json& list = doc["materials"];
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& m = list[i];
    const std::string where = materialsFile.string() + ": /materials/" + std::to_string(i);
    if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) {
      error = where + ": expected a material with a \"name\"";
      return false;
    }
    MaterialAsset def;
    def.name = Name(m["name"].get<std::string>());
    ReadContext ctx;
    std::string fieldError;
    auto read = [&](const char* key, const TypeInfo& type, void* dst) {
      if (!m.contains(key)) return true;
      if (ReadValue(type, dst, m[key], ctx, fieldError)) return true;
      error = where + "/" + key + ": " + fieldError;
      return false;
    };
    std::string texture;
    std::string tiling = "mesh";
    if (!read("color", TypeOf<Color>(), &def.color) || !read("texture", TypeOf<std::string>(), &texture) ||
        !read("uvScale", TypeOf<float>(), &def.uvScale) || !read("metallic", TypeOf<float>(), &def.metallic) ||
        !read("roughness", TypeOf<float>(), &def.roughness) || !read("emissive", TypeOf<Color>(), &def.emissive) ||
        !read("transparent", TypeOf<bool>(), &def.transparent) || !read("tiling", TypeOf<std::string>(), &tiling))
      return false;
    if (tiling != "mesh" && tiling != "world") {
      error = where + "/tiling: expected \"mesh\" or \"world\", got \"" + tiling + "\"";
      return false;
    }
    def.worldTiling = tiling == "world";
    for (auto it = m.begin(); it != m.end(); ++it) {
      static const char* kKeys[] = {"name", "color", "texture", "uvScale", "metallic", "roughness", "emissive",
                                    "transparent", "tiling"};
      if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys)) {
        error = where + "/" + it.key() + ": unknown material key";
        return false;
      }
    }
    def.texture = Name(texture);
    if (materialIndex_.count(def.name.id())) {
      error = where + ": a second material named " + std::string(def.name.str());
      return false;
    }
    materialIndex_[def.name.id()] = materials_.size();
    materials_.push_back(def);
  }
  return true;
}

bool AssetCatalog::Load(const std::filesystem::path& contentDir, std::string& error) {
  // Materials come from every file in content/materials/, in name order, so each part of the game keeps its own.
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(contentDir / "materials", ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) {
    error = "cannot read " + (contentDir / "materials").string() + ": " + ec.message();
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files)
    if (!LoadMaterials(file, error)) return false;

  nlohmann::json doc;
  const auto spritesFile = contentDir / "sprites" / "sprites.json";
  if (!ReadJson(spritesFile, doc, error) || !ReadNames(spritesFile, doc, sprites_, error)) return false;
  const auto soundsFile = contentDir / "sounds" / "sounds.json";
  if (!ReadJson(soundsFile, doc, error) || !ReadNames(soundsFile, doc, clips_, error)) return false;
  for (const MaterialAsset& m : materials_) {
    if (!m.texture.empty() && !sprites_.count(m.texture.id())) {
      error = "material " + std::string(m.name.str()) + " uses the unknown texture " +
              std::string(m.texture.str());
      return false;
    }
  }
  return true;
}

const MaterialAsset* AssetCatalog::FindMaterial(Name name) const {
  auto it = materialIndex_.find(name.id());
  return it == materialIndex_.end() ? nullptr : &materials_[it->second];
}

bool AssetCatalog::Exists(TypeKind kind, Name name) const {
  if (name.empty()) return true;  // "no asset" is always allowed
  switch (kind) {
    case TypeKind::Material: return materialIndex_.count(name.id()) > 0;
    case TypeKind::Sprite: return sprites_.count(name.id()) > 0;
    case TypeKind::AudioClip: return clips_.count(name.id()) > 0;
    case TypeKind::Mesh: return !hasMesh_ || hasMesh_(name.str());
    default: return true;
  }
}

}  // namespace ds
