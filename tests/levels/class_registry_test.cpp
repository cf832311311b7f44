// Every component class the game's sources define is registered, so content can name it: a class added without its
// line in a Register*Classes list fails here instead of at the first scene that uses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "platform/core/reflection.h"

namespace ds::test {
namespace {

// The classes named by DS_DEFINE_COMPONENT in every source file under `dir`, with the file that defines each.
std::vector<std::pair<std::string, std::string>> DefinedComponents(const std::filesystem::path& dir) {
  const std::regex define(R"(DS_DEFINE_COMPONENT\((\w+)\))");
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), define), end; it != end; ++it)
      found.emplace_back((*it)[1], entry.path().string());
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
