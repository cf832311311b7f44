/*
 * Builds scene JSON for the course from the level files. Both generators check their arguments,
 * read the levels through ReadLevels and then fill `nodes`; a false return comes with a message in
 * `error`. "Course" sorts the levels into three chapter roots and writes matching lists into the
 * manager, and "StartInstructionPages" makes template pages for one chapter.
 */
#include "game/course/course_generators.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "game/course/level_builder.h"
#include "game/course/level_file.h"
#include "scenes/scene_loader.h"

namespace ds {
namespace {

using Json = nlohmann::json;

// These three arrays run in parallel, indexed by chapter number minus one.
constexpr const char* kChapterNodes[] = {"ChapterOne", "ChapterTwo", "ChapterThree"};
constexpr const char* kLevelLists[] = {"ChaptOneLevelSelection", "ChaptTwoLevelSelection", "ChaptThreeLevelSelection"};
constexpr const char* kStartLists[] = {"ChapOneCarPosition", "ChapTwoCarPosition", "ChapThreeCarPosition"};

bool ReadLevels(const Json& args, const GeneratorContext& context, std::filesystem::path& dir,
                std::shared_ptr<const std::vector<LevelDef>>& levels, std::string& error) {
  std::string folder = "levels";
  if (args.contains("levels")) {
    if (!args["levels"].is_string()) {
      error = "levels: expected a folder name under content/";
      return false;
    }
    folder = args["levels"].get<std::string>();
  }
  // Checked before the join, because an absolute path on the right of operator/ would replace
  // contentDir altogether.
  if (!IsContainedRelativePath(folder)) {
    error = "levels: the folder stays inside content/";
    return false;
  }
  dir = context.contentDir / folder;
  return CachedLevels(context.cache, dir, levels, error);
}

bool Course(const Json& args, const GeneratorContext& context, Json& nodes, std::string& error) {
  if (!args.is_object() || !args.contains("manager") || !args["manager"].is_object()) {
    error = "expected {\"levels\": folder, \"manager\": {GameManager fields}}";
    return false;
  }
  Json manager = args["manager"];
  // The lists are rebuilt below, so a hand-written one would be lost silently; it is refused
  // instead.
  for (int c = 0; c < 3; ++c)
    for (const char* generated : {kLevelLists[c], kStartLists[c]})
      if (manager.contains(generated)) {
        error = std::string("manager: ") + generated + " comes from the level files";
        return false;
      }
  std::filesystem::path dir;
  std::shared_ptr<const std::vector<LevelDef>> levels;
  if (!ReadLevels(args, context, dir, levels, error)) return false;

  Json chapters[3] = {Json::array(), Json::array(), Json::array()};
  // A chapter without levels still gets empty lists rather than absent fields.
  for (int c = 0; c < 3; ++c) manager[kLevelLists[c]] = manager[kStartLists[c]] = Json::array();
  for (const LevelDef& level : *levels) {
    // Chapters count from 1 and the arrays from 0, so this relies on level.chapter being 1 to 3.
    const int c = level.chapter - 1;
    Json node = BuildLevelNode(level, dir);
    // The object path and the start point are pushed in step, since GameManager reads both lists
    // with the same level number. The name is read here because the node is moved away below.
    manager[kLevelLists[c]].push_back("/" + std::string(kChapterNodes[c]) + "/" + node["name"].get<std::string>());
    manager[kStartLists[c]].push_back(StartPlacement(level));
    chapters[c].push_back(std::move(node));
  }
  manager["type"] = "GameManager";
  // The chapters are scene roots beside the controller rather than its children: a shallower tree loads faster.
  nodes = Json::array({{{"name", "Course"}, {"components", Json::array({std::move(manager)})}}});
  for (int c = 0; c < 3; ++c) nodes.push_back({{"name", kChapterNodes[c]}, {"children", std::move(chapters[c])}});
  return true;
}

bool StartInstructionPages(const Json& args, const GeneratorContext& context, Json& nodes, std::string& error) {
  if (!args.is_object() || !args.contains("chapter") || !args["chapter"].is_number_integer() ||
      !args.contains("template") || !args["template"].is_string()) {
    error = "expected {\"chapter\": 1 or 2, \"template\": name, \"levels\": folder}";
    return false;
  }
  const int chapter = args["chapter"].get<int>();
  std::filesystem::path dir;
  std::shared_ptr<const std::vector<LevelDef>> levels;
  if (!ReadLevels(args, context, dir, levels, error)) return false;
  nodes = Json::array();
  for (const LevelDef& level : *levels) {
    // A chapter that matches no level yields an empty array and still succeeds.
    if (level.chapter != chapter) continue;
    nodes.push_back(
        {{"template", args["template"]},
         {"name", "Page" + std::to_string(level.index)},
         {"params",
          {{"level", level.index}, {"number", level.index + 1}, {"title", level.name}, {"text", level.instruction}}}});
  }
  return true;
}

}  // namespace

void RegisterCourseGenerators() {
  RegisterSceneGenerator("Course", Course);
  RegisterSceneGenerator("StartInstructionPages", StartInstructionPages);
}

}  // namespace ds
