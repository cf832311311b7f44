/*
 * Loads the names that content may use from JSON lists and answers whether a given name exists.
 * Load takes the materials first, then sprites, then sounds, and ends by checking each material's
 * texture against the sprite names. Names are stored as 32-bit ids; materials_ holds the looks,
 * and materialIndex_ maps an id to a position in it. A bad material or sound list stops the load
 * with a message, while a bad sprite entry or picture is only logged.
 */
#include "platform/render/asset_catalog.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/text_file.h"
#include "platform/render/sprite_manifest.h"

namespace ds {
namespace {

bool ReadJson(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
  std::string text;
  if (!ReadTextFile(file, text, error)) return false;
  // ParseJson sees only the text, so the file's path is put in front of its message here.
  if (!ParseJson(text, out, error)) {
    error = file.string() + ": " + error;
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
    // The order of the tests matters: indexing a const JSON object with a key it lacks is
    // undefined, so contains must come before [].
    if (!list[i].is_object() || !list[i].contains("name") || !list[i]["name"].is_string()) {
      error = file.string() + ": /" + std::to_string(i) + ": expected an entry with a \"name\"";
      return false;
    }
    // The set merges repeated names, so a duplicate entry is no error here.
    out.insert(Name(list[i]["name"].get<std::string>()).id());
  }
  return true;
}

// Why the PNG at `file` cannot be drawn, from its header alone (the headless game decodes no picture); empty when
// it looks sound. The desktop renderer decodes it and reports what the header cannot show.
std::string PngProblem(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open " + file.string();
  // 24 bytes reach just past the picture's size: 8 of signature, 4 of chunk length, 4 of chunk
  // type, 4 of width and 4 of height. A shorter file fails the gcount test below.
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                                 0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (in.gcount() < static_cast<std::streamsize>(sizeof header) ||
      !std::equal(std::begin(kSignature), std::end(kSignature), header))
    return file.string() + " is not a PNG picture";
  // PNG stores numbers with the high byte first: bytes 0, 0, 1, 0 give 256. The bytes are widened
  // to uint32_t before shifting, so a high byte of 128 or more does not overflow a signed int.
  auto be32 = [&](int at) {
    return uint32_t{header[at]} << 24 | uint32_t{header[at + 1]} << 16 | uint32_t{header[at + 2]} << 8 | header[at + 3];
  };
  // Width starts at offset 16 and height at offset 20.
  if (be32(16) == 0 || be32(20) == 0) return file.string() + " is a PNG with no pixels";
  return {};
}

// Every sprite's file stays inside the sprite folder and is a PNG. A bad one is reported, and the sprite keeps its
// name (content may still refer to it); it is drawn as nothing, as a sound that cannot be read plays as silence.
// Logs each listed sprite whose picture cannot be drawn.
void CheckSpriteFiles(const std::filesystem::path& listFile, const SpriteManifest& manifest) {
  for (size_t i = 0; i < manifest.sprites.size(); ++i) {
    const SpriteDef& sprite = manifest.sprites[i];
    if (const std::string problem = PngProblem(listFile.parent_path() / sprite.file); !problem.empty())
      LogError(listFile.string() + ": sprite \"" + sprite.name + "\": " + problem);
  }
}

}  // namespace

// Adds one file's materials to the shared list and index, so a name repeated in another file is
// caught too. It stops at the first bad entry; the materials before it stay in the catalog.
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
    // A fresh value for each entry, so a key that is left out keeps the default from
    // MaterialAsset.
    MaterialAsset def;
    def.name = Name(m["name"].get<std::string>());
    ReadContext ctx;
    std::string fieldError;
    // A missing key counts as success and leaves dst alone. dst is untyped, so the TypeInfo passed
    // must match the variable it points to; the compiler cannot catch a mismatch.
    auto read = [&](const char* key, const TypeInfo& type, void* dst) {
      if (!m.contains(key)) return true;
      if (ReadValue(type, dst, m[key], ctx, fieldError)) return true;
      error = where + "/" + key + ": " + fieldError;
      return false;
    };
    std::string texture;
    std::string tiling = "mesh";
    // The chain stops at the first failure, so error names that key and is not overwritten by a
    // later one.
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
    // Rejects a misspelled key such as "roughnes", which would otherwise silently leave the
    // default in place. A new material key has to be added to kKeys as well as to the reads above.
    for (auto it = m.begin(); it != m.end(); ++it) {
      static const char* kKeys[] = {"name",      "color",    "texture",     "uvScale", "metallic",
                                    "roughness", "emissive", "transparent", "tiling"};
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
    // Taken before push_back, the size is the new element's position: with 3 materials loaded, the
    // next gets 3. Positions stay right when the vector grows and moves its elements, which
    // pointers would not.
    materialIndex_[def.name.id()] = materials_.size();
    materials_.push_back(def);
  }
  return true;
}

bool AssetCatalog::Load(const std::filesystem::path& contentDir, std::string& error) {
  // Materials come from every file in content/materials/, in name order, so each part of the game keeps its own.
  std::vector<std::filesystem::path> files;
  // With an error code, a directory that cannot be opened gives an empty loop and sets ec instead
  // of throwing.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(contentDir / "materials", ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) {
    error = "cannot read " + (contentDir / "materials").string() + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified; sorting fixes the order of materials_ and which of two
  // duplicates gets reported.
  std::sort(files.begin(), files.end());
  for (const auto& file : files)
    if (!LoadMaterials(file, error)) return false;

  const auto spritesFile = contentDir / "sprites" / "sprites.json";
  const SpriteManifest sprites = LoadSpriteManifest(spritesFile);
  // Relies on an unread list coming with at least one error, since front() on an empty vector is
  // undefined.
  if (!sprites.listRead) {
    error = sprites.errors.front();
    return false;
  }
  for (const std::string& problem : sprites.errors) LogError(problem);  // the entry is left out; the rest load
  for (const std::string& name : sprites.names) sprites_.insert(Name(name).id());
  CheckSpriteFiles(spritesFile, sprites);
  nlohmann::json doc;
  const auto soundsFile = contentDir / "sounds" / "sounds.json";
  if (!ReadJson(soundsFile, doc, error) || !ReadNames(soundsFile, doc, clips_, error)) return false;
  // This has to wait until both the materials and the sprite names are loaded. An empty texture
  // means none and passes.
  for (const MaterialAsset& m : materials_) {
    if (!m.texture.empty() && !sprites_.count(m.texture.id())) {
      error = "material " + std::string(m.name.str()) + " uses the unknown texture " + std::string(m.texture.str());
      return false;
    }
  }
  return true;
}

// The pointer leads into materials_, so loading more materials may invalidate it.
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
    // Until SetMeshLookup has supplied a lookup, every mesh name is accepted.
    case TypeKind::Mesh: return !hasMesh_ || hasMesh_(name.str());
    default: return true;
  }
}

}  // namespace ds
