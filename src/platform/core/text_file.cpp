#include "platform/core/text_file.h"

#include <fstream>

namespace ds {

bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  // Read in one go into a string of the file's size: a string stream copies the text twice over.
  const std::streamoff size = in.tellg();
  if (size < 0 || !in.seekg(0)) {
    error = "cannot read " + file.string();
    return false;
  }
  text.resize(static_cast<size_t>(size));
  in.read(text.data(), size);
  text.resize(static_cast<size_t>(in.gcount()));
  return true;
}

bool IsContainedRelativePath(const std::filesystem::path& path) {
  if (path.empty() || path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

}  // namespace ds
