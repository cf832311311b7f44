#pragma once
// The sprite list `content/sprites/sprites.json`: [{"name", "file", "w", "h", "border": [l, t, r, b]?}, ...]. The
// one reader of that file: the renderer packs its pictures, the asset catalogue and the quiz check names against it.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ds {

struct SpriteDef {
  std::string name;
  std::string file;  // relative to the manifest's folder
  int width = 0;
  int height = 0;
  std::array<int, 4> border{};  // 9-slice insets in pixels: left, top, right, bottom; all 0 = no 9-slice
};

struct SpriteManifest {
  std::vector<SpriteDef> sprites;   // the valid entries, in file order
  std::vector<std::string> errors;  // one line per rejected entry or field, naming the file and the path inside it
  std::vector<std::string> names;   // every entry's name, rejected entries' too: content may still name them (they
                                    // draw as nothing)
  bool listRead = false;            // false: the file could not be read as a list at all (errors says why)
};

// Parses manifest text. `fileLabel` names the file in error lines. Bad entries are skipped, good ones kept.
SpriteManifest ParseSpriteManifest(std::string_view json, std::string_view fileLabel);

// Reads and parses a manifest file; a missing or unreadable file is one error line.
SpriteManifest LoadSpriteManifest(const std::filesystem::path& file);

}  // namespace ds
