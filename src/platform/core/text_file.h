#pragma once
// Reading whole content files, and the paths content may name.
#include <filesystem>
#include <string>

namespace ds {

// Reads a whole file; false with a message naming it when it cannot be read.
bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error);

// True for a relative path that stays inside the folder it is taken from: not empty, no root, no ".." part. Every
// file name found in content goes through this before it is opened.
bool IsContainedRelativePath(const std::filesystem::path& path);

}  // namespace ds
