#include "game/examiner/examiner_generator.h"

#include <nlohmann/json.hpp>

#include "game/examiner/marking.h"
#include "platform/core/text_file.h"
#include "scenes/scene_loader.h"

namespace ds {
namespace {

using Json = nlohmann::json;

// The course scene's examiner, with its marking table read and checked as the scene loads: a bad table is a
// content error with the file and the place in it, not a surprise on the road.
bool ExaminerNode(const Json& args, const GeneratorContext& context, Json& nodes, std::string& error) {
  if (!args.is_object() || !args.contains("marking") || !args["marking"].is_string() ||
      (args.contains("examiner") && !args["examiner"].is_object())) {
    error = "expected {\"marking\": file under content/, \"examiner\": {Examiner fields}}";
    return false;
  }
  const std::string file = args["marking"].get<std::string>();
  if (!IsContainedRelativePath(file)) {
    error = "marking: the file stays inside content/";
    return false;
  }
  std::shared_ptr<const MarkingTable> table;
  const std::filesystem::path path = context.contentDir / file;
  if (!CachedMarking(context.cache, path, table, error)) return false;
  Json examiner = args.value("examiner", Json::object());
  examiner["type"] = "Examiner";
  examiner["marking"] = path.string();
  nodes = Json::array({{{"name", "Examiner"}, {"components", Json::array({std::move(examiner)})}}});
  return true;
}

}  // namespace

void RegisterExaminerGenerators() { RegisterSceneGenerator("Examiner", ExaminerNode); }

}  // namespace ds
