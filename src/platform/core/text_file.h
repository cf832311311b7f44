#pragma once
// Reading whole content files.
#include <filesystem>
#include <string>

namespace ds {

// Reads a whole file; false with a message naming it when it cannot be read.
bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error);

}  // namespace ds
