/*
 * Turns JSON text into checked sprite entries, gathering problems as text instead of stopping at
 * the first bad entry. LoadSpriteManifest reads the bytes and passes them to ParseSpriteManifest,
 * which hands each array element to ReadEntry. The reading helpers return false and leave a path
 * fragment in `problem`; the parser puts the file label and index before it, as in
 * "sprites.json[3].w: expected ...".
 */
#include "platform/render/sprite_manifest.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_set>

#include "platform/core/json_text.h"
#include "platform/core/text_file.h"

namespace ds {
namespace {

using Json = nlohmann::json;

// Reads a pixel size; says what was expected when it is something else.
bool ReadSize(const Json& entry, const char* key, int& out, std::string& problem) {
  const auto it = entry.find(key);
  // The type is tested first because get<long long>() throws on a string. The range is tested in
  // 64 bits, so 4294967297 is refused rather than cut down to 1 by the int below.
  if (it == entry.end() || !it->is_number_integer() || it->get<long long>() <= 0 || it->get<long long>() > 16384) {
    problem = std::string(".") + key + ": expected a whole number of pixels from 1 to 16384";
    return false;
  }
  out = it->get<int>();
  return true;
}

bool ReadBorder(const Json& entry, SpriteDef& sprite, std::string& problem) {
  const auto it = entry.find("border");
  // No border is valid: the insets keep the zeros SpriteDef starts with.
  if (it == entry.end()) return true;
  if (!it->is_array() || it->size() != 4) {
    problem = ".border: expected [left, top, right, bottom]";
    return false;
  }
  for (size_t i = 0; i < 4; ++i) {
    const Json& value = (*it)[i];
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 16384) {
      problem = ".border[" + std::to_string(i) + "]: expected a whole number of pixels, 0 or more";
      return false;
    }
    sprite.border[i] = value.get<int>();
  }
  // Needs width and height already read. Opposite insets may meet but not overlap: at width 64, 32
  // + 32 passes and 32 + 33 fails. With each inset capped at 16384 the sums cannot overflow.
  if (sprite.border[0] + sprite.border[2] > sprite.width || sprite.border[1] + sprite.border[3] > sprite.height) {
    problem = ".border: insets are larger than the sprite";
    return false;
  }
  return true;
}

bool ReadEntry(const Json& entry, SpriteDef& sprite, std::string& problem) {
  if (!entry.is_object()) {
    problem = ": expected an object";
    return false;
  }
  const auto name = entry.find("name");
  if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
    problem = ".name: expected a non-empty string";
    return false;
  }
  sprite.name = name->get<std::string>();
  const auto file = entry.find("file");
  if (file == entry.end() || !file->is_string() || file->get_ref<const std::string&>().empty()) {
    problem = ".file: expected a non-empty string";
    return false;
  }
  sprite.file = file->get<std::string>();
  if (!IsContainedRelativePath(sprite.file)) {
    problem = ".file: \"" + sprite.file + "\" must be a relative path inside the sprite folder";
    return false;
  }
  // && runs left to right, so the sizes are known before the border is compared with them, and the
  // first failure's text is the one kept.
  return ReadSize(entry, "w", sprite.width, problem) && ReadSize(entry, "h", sprite.height, problem) &&
         ReadBorder(entry, sprite, problem);
}

}  // namespace

SpriteManifest ParseSpriteManifest(std::string_view json, std::string_view fileLabel) {
  SpriteManifest manifest;
  Json root;
  std::string parseError;
  if (!ParseJson(json, root, parseError)) {
    manifest.errors.push_back(std::string(fileLabel) + ": " + parseError);
    return manifest;
  }
  if (!root.is_array()) {
    manifest.errors.push_back(std::string(fileLabel) + ": expected a list of sprites");
    return manifest;
  }
  // Set once the root is known to be an array, so an empty list counts as read, with no sprites
  // and no errors.
  manifest.listRead = true;
  std::unordered_set<std::string> names;
  for (size_t i = 0; i < root.size(); ++i) {
    SpriteDef sprite;
    std::string problem;
    const std::string where = std::string(fileLabel) + "[" + std::to_string(i) + "]";
    if (const auto name = root[i].is_object() ? root[i].find("name") : root[i].end();
        root[i].is_object() && name != root[i].end() && name->is_string())
      manifest.names.push_back(name->get<std::string>());
    // A name is reserved only by an entry that passes, so a valid sprite may reuse the name of an
    // earlier rejected one.
    if (!ReadEntry(root[i], sprite, problem)) {
      manifest.errors.push_back(where + problem);
    } else if (!names.insert(sprite.name).second) {
      manifest.errors.push_back(where + ".name: \"" + sprite.name + "\" is already used by an earlier sprite");
    } else {
      manifest.sprites.push_back(std::move(sprite));
    }
  }
  return manifest;
}

SpriteManifest LoadSpriteManifest(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    SpriteManifest manifest;
    manifest.errors.push_back(file.string() + ": cannot open the sprite list");
    return manifest;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseSpriteManifest(text.str(), file.string());
}

}  // namespace ds
