#pragma once
// Scenes as content: JSON files under content/scenes become SceneData the world instantiates.
//
// A scene file:  {"name": "menu", "objects": [node, ...]}
// A node:        {"name": "Play", "tag": "", "active": true, "position": [x,y,z], "rotation": [x,y,z] (degrees),
//                 "scale": s or [x,y,z], "components": [{"type": "Button", "<field>": value, ...}],
//                 "children": [node, ...]}
// Reuse:         "template": "ui/button" (content/templates/ui/button.json, a node) with "params": {"label": "Go"};
//                every "{label}" in the template's strings is replaced, a string that is only "{n}" becomes the
//                value itself, and "{n+1}" / "{n-1}" / "{n*2}" do integer arithmetic. Keys beside "template"
//                override the template's own (name, tag, active, position, rotation, scale).
//                "repeat": {"count": 25, "var": "i"} expands the node 25 times with i = 0..24.
//                "generate": "Level", "args": {...} replaces the node by the nodes a registered generator makes.
// Object references in fields are paths: "/Root/Child" from the scene root, "Child/Sub" or "../Sibling" from the
// object that holds the component. Errors name the file, the JSON path and what was expected.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/text_file.h"
#include "platform/core/world.h"
#include "scenes/content_cache.h"

namespace ds {

// What a generator reads from: the content directory, and the content its scene source keeps for every load.
struct GeneratorContext {
  const std::filesystem::path& contentDir;
  ContentCache& cache;
};

// Makes scene nodes (JSON, in the node format above) from arguments. Runs on loader threads: must be a pure function
// of its arguments and of files under the content directory. Returns false with `error` on bad arguments.
using SceneGenerator =
    std::function<bool(const Json& args, const GeneratorContext& context, Json& nodesOut, std::string& error)>;
void RegisterSceneGenerator(std::string name, SceneGenerator generator);

// Parses scene JSON text. `label` names the file in messages. Templates are read from contentDir/templates. The
// generators keep what they read in `cache` (a cache of this parse alone when none is given).
std::shared_ptr<SceneData> ParseScene(std::string_view text, const std::string& label,
                                      const std::filesystem::path& contentDir, std::string& error,
                                      ContentCache* cache = nullptr);

// Parses a list of nodes made at run time (`label` names their source in messages) into `out`.
bool ParseNodes(const Json& nodes, const std::string& label, const std::filesystem::path& contentDir,
                std::vector<NodeData>& out, std::string& error);
// Parses nodes made at run time (their templates, if any, from no folder) and makes them children of `parent`.
bool InstantiateNodes(const Json& nodes, const std::string& label, GameObject& parent, std::string& error);

// The game's scenes by index, from content/scenes/scenes.json ({"scenes": ["startup.json", ...]}).
// Parsed scenes are cached: a scene file is read once per run, and what its generators read is kept in cache().
class ContentSceneSource final : public SceneSource {
 public:
  static std::unique_ptr<ContentSceneSource> Open(const std::filesystem::path& contentDir, std::string& error);
  int SceneCount() const override { return static_cast<int>(files_.size()); }
  std::string SceneName(int index) const override;
  std::shared_ptr<const SceneData> Load(int index, std::string& error) override;
  const std::filesystem::path& contentDir() const { return contentDir_; }
  ContentCache& cache() { return content_; }

 private:
  std::filesystem::path contentDir_;
  std::vector<std::string> files_;
  std::mutex mutex_;
  std::map<int, std::shared_ptr<const SceneData>> cache_;
  ContentCache content_;
};

}  // namespace ds
