/*
 * Finds the content files a drive depends on and folds them into one hash. CourseContentFiles
 * walks from the course scene through the templates named in each file's text, then adds the level
 * files; HashCourseContent hashes the paths and bytes in that order.
 */
#include "game/replay/course_content.h"

#include <fstream>
#include <set>
#include <string>

namespace ds {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in `"template": "folder/name"` pairs of a content file's text.
std::vector<std::string> TemplatesNamed(const std::string& text) {
  std::vector<std::string> names;
  constexpr std::string_view kKey = "\"template\"";
  // For "template": "road/bend" the inner loop skips the colon and space, and the text between the
  // next two quotes, road/bend, is kept.
  for (size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at + kKey.size())) {
    size_t i = at + kKey.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == ':' || text[i] == '\n')) ++i;
    if (i >= text.size() || text[i] != '"') continue;
    const size_t end = text.find('"', i + 1);
    if (end == std::string::npos) break;
    names.push_back(text.substr(i + 1, end - i - 1));
  }
  return names;
}

}  // namespace

std::vector<fs::path> CourseContentFiles(const fs::path& contentDir) {
  std::set<fs::path> files;
  std::vector<fs::path> open{contentDir / "scenes" / "course.json"};
  std::error_code ec;
  while (!open.empty()) {
    const fs::path file = open.back();
    open.pop_back();
    // insert reports false for a file already seen, so templates that name each other do not loop
    // forever.
    if (!fs::is_regular_file(file, ec) || !files.insert(file).second) continue;
    for (const std::string& name : TemplatesNamed(ReadAll(file)))
      if (name.find("..") == std::string::npos) open.push_back(contentDir / "templates" / (name + ".json"));
  }
  for (const auto& entry : fs::directory_iterator(contentDir / "levels", ec))
    if (entry.path().extension() == ".json") files.insert(entry.path());
  // The set sorts the paths, so the hash does not depend on directory order.
  return {files.begin(), files.end()};
}

uint64_t HashCourseContent(const fs::path& contentDir) {
  uint64_t h = 0xcbf29ce484222325ull;
  const auto add = [&h](const std::string& bytes) {
    for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
    h = (h ^ 0xff) * 0x100000001b3ull;  // an end mark, so two files cannot run into each other
  };
  std::error_code ec;
  for (const fs::path& file : CourseContentFiles(contentDir)) {
    // Relative paths with forward slashes keep the content folder's location out of the hash.
    add(fs::relative(file, contentDir, ec).generic_string());
    add(ReadAll(file));
  }
  return h;
}

}  // namespace ds
