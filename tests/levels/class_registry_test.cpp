// Every component class the game's sources define is registered, so content can name it: a class added without its
// line in a Register*Classes list fails here instead of at the first scene that uses it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "platform/core/reflection.h"

namespace ds::test {
namespace {

// The classes named by DS_DEFINE_COMPONENT in every source file under `dir`, with the file that defines each.
std::vector<std::pair<std::string, std::string>> DefinedComponents(const std::filesystem::path& dir) {
  const std::string define = "DS_DEFINE_COMPONENT(";
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (size_t at = source.find(define); at != std::string::npos; at = source.find(define, at + 1)) {
      const size_t name = at + define.size();
      size_t end = name;
      while (end < source.size() && (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_'))
        ++end;
      if (end > name && end < source.size() && source[end] == ')')
        found.emplace_back(source.substr(name, end - name), entry.path().string());
    }
  }
  return found;
}

TEST(ClassRegistry, EveryDefinedComponentIsRegistered) {
  RegisterAllClasses();
  const std::filesystem::path sources = std::filesystem::path(DS_CONTENT_DIR).parent_path() / "src";
  const auto defined = DefinedComponents(sources);
  ASSERT_GT(defined.size(), 50u) << "no component definitions found under " << sources;
  for (const auto& [name, file] : defined)
    EXPECT_NE(FindClass(name), nullptr) << name << " (" << file << ") is not registered";
}

}  // namespace
}  // namespace ds::test
