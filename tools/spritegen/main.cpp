// spritegen OUTPUT_DIR [--contact FILE [--cell PIXELS]] [--only NAME]...
// Draws every sprite of the game as PNG into OUTPUT_DIR and lists them in OUTPUT_DIR/sprites.json. OUTPUT_DIR is the
// content's sprites folder: the car pictures read the car looks from the content folder above it.
// With --only, just the named sprites are drawn and sprites.json is left alone (for working on art).
// --contact also writes one overview picture of everything drawn, on a checkerboard, with names,
// each sprite shrunk to fit a cell (200 pixels unless --cell says otherwise).

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "sprite.h"

namespace {

using namespace spritegen;

// File names are appended as plain text, so the trailing slash is needed.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

// Empty values carry meaning here: no `contactPath` means no overview picture, and an empty `only`
// means every sprite.
struct Options {
  std::string outputDir;
  std::string contactPath;
  std::set<std::string> only;
  int cell = 200;
};

// Returns false for an unknown flag, a second folder or a missing folder. A flag that lacks its
// value fails its own test, falls through to the last branch and is refused there as well.
bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--contact" && i + 1 < argc) {
      options.contactPath = argv[++i];
    } else if (arg == "--cell" && i + 1 < argc) {
      options.cell = std::atoi(argv[++i]);
      // Text that is not a number becomes 0 and is refused here. The lower bound also leaves the
      // contact sheet room for a picture, since it takes 24 pixels off each cell: 32 leaves 8.
      if (options.cell < 32 || options.cell > 2048) return false;
    } else if (arg == "--only" && i + 1 < argc) {
      options.only.insert(argv[++i]);
    } else if (!arg.empty() && arg[0] != '-' && options.outputDir.empty()) {
      options.outputDir = arg;
    } else {
      return false;
    }
  }
  return !options.outputDir.empty();
}

// Points into the caller's sprite list, which must stay alive and unmoved as long as this is used.
struct Rendered {
  const Sprite* sprite;
  Canvas canvas;
};

// Draws the sprites on all cores; each sprite is drawn by one thread, so the output is deterministic.
std::vector<Rendered> RenderAll(const std::vector<const Sprite*>& sprites) {
  std::vector<Rendered> results;
  // All canvases exist before the first thread starts, so the vector never reallocates while
  // workers draw into it.
  for (const Sprite* s : sprites) results.push_back({s, Canvas(s->width, s->height)});
  std::atomic<size_t> next{0};
  // hardware_concurrency() may return 0 when the count is unknown; one worker is still needed
  // then.
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      // The atomic counter hands each index to one worker, and a worker stops at its first index
      // past the end. With 3 sprites and 2 threads, 0 to 2 are drawn while 3 and 4 end the loops.
      // Draw callbacks run at the same time, so they must not change anything they share.
      for (size_t i = next++; i < results.size(); i = next++) results[i].sprite->draw(results[i].canvas);
    });
  }
  // The workers refer to locals of this function, so they must finish before it returns.
  for (auto& w : workers) w.join();
  return results;
}

// Fills the sheet row by row. A cell of 200 has a picture area of 176 pixels starting 2 from the
// top, and its label takes the last 20, from 180 on.
void DrawContactSheet(const std::vector<Rendered>& rendered, const Font& font, Canvas& sheet, int columns, int cell) {
  sheet.Generate([](int x, int y) { return ((x / 16 + y / 16) % 2) ? Hex(0x9a9a9a) : Hex(0x6e6e6e); });
  for (size_t i = 0; i < rendered.size(); ++i) {
    const Canvas& c = rendered[i].canvas;
    // With 10 columns of 200 pixels, sprite 13 lands in column 3 of row 1, at (600, 200).
    const int cx = static_cast<int>(i % columns) * cell, cy = static_cast<int>(i / columns) * cell;
    const int box = cell - 24;
    // The cap of 1 keeps small sprites at their own size. A 1024 x 384 picture in a box of 176
    // gets a factor of 0.171875 and becomes 176 x 66.
    const float fit = std::min(1.0f, std::min(box / float(c.Width()), box / float(c.Height())));
    // A very long, thin sprite could round down to 0 pixels on its short side.
    const int w = std::max(1, int(c.Width() * fit)), h = std::max(1, int(c.Height() * fit));
    sheet.Draw(c, cx + (cell - w) / 2, cy + 2 + (box - h) / 2, w, h);
    Canvas label(cell, 20);
    const vec2 e = label.Extent();
    label.Fill(Box({0, 0}, e), WithAlpha(Hex(0x000000), 0.6f));
    label.Fill(font.Text(rendered[i].sprite->name, {0, 0}, 0.9f, 2 * e.x - 0.2f), Hex(0xffffff));
    sheet.Draw(label, cx, cy + cell - 20, cell, 20);
  }
}

}  // namespace

// Exit codes: 2 for bad arguments or an unknown sprite name, 1 when loading or writing fails, 0 on
// success.
int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) {
    std::fprintf(stderr, "usage: spritegen OUTPUT_DIR [--contact FILE [--cell PIXELS]] [--only NAME]...\n");
    return 2;
  }
  // Declared before `list`, whose callbacks may refer to the fonts, so it is destroyed after it.
  Fonts fonts;
  std::string error;
  if (!fonts.bold.Load(std::string(kFontDir) + "DejaVuSans-Bold.ttf", error) ||
      !fonts.regular.Load(std::string(kFontDir) + "DejaVuSans.ttf", error)) {
    std::fprintf(stderr, "spritegen: %s (install fonts-dejavu-core)\n", error.c_str());
    return 1;
  }

  SpriteList list;
  AddSigns(list, fonts);
  AddIcons(list, fonts);
  AddControls(list, fonts);
  AddPanels(list);
  AddRims(list);
  AddTextures(list);
  AddLogo(list, fonts);
  // Resolves the parent purely as text, so the folder need not exist yet: content/sprites becomes
  // content/.
  if (!AddCarThumbnails(list, (std::filesystem::path(options.outputDir) / "..").lexically_normal(), error)) {
    std::fprintf(stderr, "spritegen: %s\n", error.c_str());
    return 1;
  }

  // Holds pointers into `list`, so nothing may be added to the list from here on.
  std::vector<const Sprite*> chosen;
  for (const Sprite& s : list) {
    if (options.only.empty() || options.only.count(s.name)) chosen.push_back(&s);
  }
  // Unknown names are refused before any folder is made or picture drawn.
  for (const std::string& name : options.only) {
    if (std::none_of(list.begin(), list.end(), [&](const Sprite& s) { return s.name == name; })) {
      std::fprintf(stderr, "spritegen: no sprite named %s\n", name.c_str());
      return 2;
    }
  }

  std::error_code ec;
  std::filesystem::create_directories(options.outputDir, ec);
  if (ec) {
    std::fprintf(stderr, "spritegen: cannot create %s: %s\n", options.outputDir.c_str(), ec.message().c_str());
    return 1;
  }

  const std::vector<Rendered> rendered = RenderAll(chosen);
  // The ordered type keeps keys in insertion order, so entries read name, file, w, h, border.
  nlohmann::ordered_json manifest = nlohmann::ordered_json::array();
  size_t totalBytes = 0;
  for (const Rendered& r : rendered) {
    const Sprite& s = *r.sprite;
    const std::string file = s.name + ".png";
    const std::string path = (std::filesystem::path(options.outputDir) / file).string();
    if (!WritePng(path, s.width, s.height, r.canvas.ToRgba8(), error)) {
      std::fprintf(stderr, "spritegen: %s\n", error.c_str());
      return 1;
    }
    totalBytes += std::filesystem::file_size(path, ec);
    nlohmann::ordered_json entry = {{"name", s.name}, {"file", file}, {"w", s.width}, {"h", s.height}};
    // An all-zero border marks a sprite that is not stretched in slices, and the key is left out.
    if (s.border != std::array<int, 4>{}) entry["border"] = s.border;
    manifest.push_back(entry);
  }
  // A partial run would otherwise replace the full list with just the named sprites.
  if (options.only.empty()) {
    const std::string path = (std::filesystem::path(options.outputDir) / "sprites.json").string();
    // One sprite per line keeps the file readable and its diffs small.
    std::ofstream out(path);
    out << "[\n";
    for (size_t i = 0; i < manifest.size(); ++i)
      out << "  " << manifest[i].dump() << (i + 1 < manifest.size() ? ",\n" : "\n");
    out << "]\n";
    // A stream that failed to open stays failed, so this test covers that case along with the
    // writes above.
    if (!out) {
      std::fprintf(stderr, "spritegen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("spritegen: %zu sprites, %zu KiB of PNG in %s\n", rendered.size(), totalBytes / 1024,
              options.outputDir.c_str());

  if (!options.contactPath.empty()) {
    // A cell of 200 gives 10 columns; 2048 would give 0, hence the minimum of 1.
    const int cell = options.cell, columns = std::max(1, 2000 / cell);
    // Rounds up, so a part-filled last row counts: 23 sprites in 10 columns need 32 / 10 = 3 rows.
    const int rows = static_cast<int>((rendered.size() + columns - 1) / columns);
    Canvas sheet(columns * cell, std::max(1, rows) * cell);
    DrawContactSheet(rendered, fonts.regular, sheet, columns, cell);
    if (!WritePng(options.contactPath, sheet.Width(), sheet.Height(), sheet.ToRgba8(), error)) {
      std::fprintf(stderr, "spritegen: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
