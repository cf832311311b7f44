// The README's controls table is the one the default bindings make: change a default and this fails with the table
// to paste between the markers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/settings/controls_table.h"

namespace ds::test {
namespace {

TEST(ReadmeControlsTest, TheTableIsMadeFromTheDefaultBindings) {
  std::ifstream file(std::filesystem::path(DS_CONTENT_DIR).parent_path() / "README.md");
  ASSERT_TRUE(file) << "no README.md beside the content";
  std::stringstream text;
  text << file.rdbuf();
  const std::string readme = text.str();
  const std::string begin = "<!-- controls: made from the default bindings -->\n";
  const std::string end = "<!-- /controls -->";
  const size_t from = readme.find(begin);
  const size_t to = readme.find(end);
  ASSERT_NE(from, std::string::npos) << "the README lost its controls marker";
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(readme.substr(from + begin.size(), to - from - begin.size()), ControlsTableMarkdown())
      << "paste this between the README's controls markers:\n"
      << ControlsTableMarkdown();
}

}  // namespace
}  // namespace ds::test
