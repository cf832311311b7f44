/*
 * Turns scene JSON into SceneData trees and keeps the parsed scenes by index. ParseScene feeds
 * each entry of "objects" to a Parser while the text is still being read; ParseNodes hands it a
 * finished list. Inside the Parser, Expand peels off one repeat, generator or template at a time
 * and calls itself on the result until a plain node is left, which Node and Component read into
 * the output. The first error stops the work and travels up as false, with its message in the
 * Parser. ContentSceneSource::Load puts a cache in front of this, and the generator registry is
 * shared by all parses in the process.
 */
#include "scenes/scene_loader.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/scene_data.h"

namespace ds {
namespace {

// Every access to the map takes the mutex, because scenes are parsed on loader threads while the
// registry is one for the whole process.
struct GeneratorRegistry {
  std::mutex mutex;
  std::map<std::string, SceneGenerator, std::less<>> generators;
};
// A function-local static is built on first use, and thread-safely, so a generator can be
// registered from another file's static initializer without depending on initialization order.
GeneratorRegistry& Generators() {
  static GeneratorRegistry r;
  return r;
}

// Counts repeats and generators as well as templates, since each adds one level in Expand. Sixteen
// expansions inside each other pass; a seventeenth is refused.
constexpr int kMaxTemplateDepth = 16;
// The error text in Expand spells this number out, so change both together.
constexpr int kMaxRepeat = 10000;

// Replaces "{name}" / "{name+N}" / "{name-N}" / "{name*N}" in strings with parameter values.
std::string SubstituteString(const std::string& s, const Json& params, bool& whole, Json& wholeValue) {
  // Scans left to right and never rescans inserted values, so a parameter whose text contains
  // "{x}" is not expanded again in this pass. When `whole` comes back true the result is in
  // `wholeValue` and the returned string is to be ignored.
  whole = false;
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t open = s.find('{', i);
    if (open == std::string::npos) break;
    const size_t close = s.find('}', open);
    // A brace without a partner ends the scan; the rest of the string is copied as it stands after
    // the loop.
    if (close == std::string::npos) break;
    std::string expr = s.substr(open + 1, close - open - 1);
    char op = 0;
    long long operand = 0;
    size_t opAt = expr.find_first_of("+-*");
    std::string key = expr;
    // "{row+1}" splits into key "row", operator '+' and operand 1. An operator in first place is
    // taken as part of the name.
    if (opAt != std::string::npos && opAt > 0) {
      op = expr[opAt];
      key = expr.substr(0, opAt);
      try {
        operand = std::stoll(expr.substr(opAt + 1));
      } catch (...) {
        // What follows the operator is no number, as in "{door-left}", so the whole expression is
        // a parameter name.
        op = 0;
        key = expr;
      }
    }
    auto it = params.find(key);
    // An unknown name, or arithmetic on something other than an integer, leaves the placeholder in
    // the text, braces included. Nested expansions rely on this: a template's parameters are
    // filled in first, and the "{i}" of a repeat inside it survives until that repeat is expanded.
    if (it == params.end() || (op && !it->is_number_integer())) {
      out += s.substr(i, close + 1 - i);
      i = close + 1;
      continue;
    }
    Json value = *it;
    if (op) {
      long long v = it->get<long long>();
      value = op == '+' ? v + operand : op == '-' ? v - operand : v * operand;
    }
    // The placeholder is the entire string, so the value keeps its JSON type: with i = 4, "{i+1}"
    // gives the number 5, while "Row {i+1}" gives the string "Row 5".
    if (open == 0 && close == s.size() - 1) {
      whole = true;
      wholeValue = value;
      return s;
    }
    out += s.substr(i, open - i);
    // dump() would put quotes around a string, so strings are inserted by their raw text; numbers
    // and booleans use their JSON spelling.
    out += value.is_string() ? value.get<std::string>() : value.dump();
    i = close + 1;
  }
  out += s.substr(i);
  return out;
}

// Rebuilds the tree with placeholders replaced in string values at every level; object keys are
// left alone. As a lone placeholder becomes a typed value, a template can even write "count":
// "{n}" in a repeat and pass the integer check in Expand.
Json Substitute(const Json& j, const Json& params) {
  if (params.empty()) return j;
  if (j.is_string()) {
    bool whole;
    Json wholeValue;
    std::string s = SubstituteString(j.get<std::string>(), params, whole, wholeValue);
    return whole ? wholeValue : Json(s);
  }
  if (j.is_array()) {
    Json a = Json::array();
    for (const Json& e : j) a.push_back(Substitute(e, params));
    return a;
  }
  if (j.is_object()) {
    Json o = Json::object();
    for (auto it = j.begin(); it != j.end(); ++it) o[it.key()] = Substitute(it.value(), params);
    return o;
  }
  return j;
}

// On failure `out` may already hold the first one or two numbers, so a caller must give up on the
// node, as Node does.
bool ReadVec3(const Json& v, Vec3& out, bool allowScalar) {
  if (allowScalar && FitsFloat(v)) {
    out = Vec3(static_cast<float>(v.get<double>()));
    return true;
  }
  if (!v.is_array() || v.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!FitsFloat(v[i])) return false;
    out[i] = static_cast<float>(v[i].get<double>());
  }
  return true;
}

// State for one parse: the message of the error that ended it, and the templates read so far.
// Without a cache from the caller, `cache_` points at the object's own `ownCache_`, so a Parser
// must not be copied or moved: the new object would point into the old one.
class Parser {
 public:
  Parser(std::string label, std::filesystem::path contentDir, ContentCache* cache)
      : label_(std::move(label)), contentDir_(std::move(contentDir)), cache_(cache ? cache : &ownCache_) {}

  // The scene object around its objects, which ParseScene has already read one by one (its list is left empty).
  bool Scene(const Json& doc, SceneData& scene) {
    if (!doc.is_object()) return Fail("", "expected a scene object {\"name\", \"objects\"}");
    // Unknown keys are errors, so a misspelt key is reported instead of silently doing nothing.
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "name" && it.key() != "objects") return Fail("/" + it.key(), "unknown scene key");
    if (doc.contains("name")) {
      if (!doc["name"].is_string()) return Fail("/name", "expected a string");
      scene.name = doc["name"].get<std::string>();
    }
    if (doc.contains("objects") && !doc["objects"].is_array()) return Fail("/objects", "expected a list of objects");
    return true;
  }

  // One entry of the scene's object list.
  bool Object(const Json& node, size_t index, SceneData& scene) {
    return Expand(node, "/objects/" + std::to_string(index), 0, scene.roots);
  }

  // The list is itself the root here, so paths in messages start at "/0" rather than "/objects/0".
  bool Nodes(const Json& list, std::vector<NodeData>& out) {
    if (!list.is_array()) return Fail("", "expected a list of objects");
    return Children(list, "", 0, out);
  }

  const std::string& error() const { return error_; }

 private:
  // Returns false so that callers can write `return Fail(...)`. A message reads like
  // "scenes/menu.json: /objects/2/name: expected a string"; an empty path is shown as "/".
  bool Fail(const std::string& where, const std::string& message) {
    error_ = label_ + ": " + (where.empty() ? "/" : where) + ": " + message;
    return false;
  }

  // `depth` counts the expansions around the list, so a template that holds itself among its children is caught.
  bool Children(const Json& list, const std::string& where, int depth, std::vector<NodeData>& out) {
    out.reserve(out.size() + list.size());  // templates may add more; plain nodes, the most, are one each
    for (size_t i = 0; i < list.size(); ++i)
      if (!Expand(list[i], where + "/" + std::to_string(i), depth, out)) return false;
    return true;
  }

  // Expands repeats, generators and templates into plain nodes and parses each straight into `out`: a plain node is
  // read where it stands, never copied, so deep trees cost no more than flat ones.
  bool Expand(const Json& node, const std::string& where, int depth, std::vector<NodeData>& out) {
    if (!node.is_object()) return Fail(where, "expected an object node");
    if (depth > kMaxTemplateDepth) return Fail(where, "templates nest too deeply (a template that uses itself?)");
    // Repeat is handled before "generate" and "template", so a node can combine them: each copy
    // comes back through Expand with its index already filled into "args" or "params".
    if (node.contains("repeat")) {
      const Json& r = node["repeat"];
      if (!r.is_object() || !r.contains("count") || !r["count"].is_number_integer() || !r.contains("var") ||
          !r["var"].is_string())
        return Fail(where + "/repeat", "expected {\"count\": integer, \"var\": name}");
      const int count = r["count"].get<int>();
      if (count < 0 || count > kMaxRepeat) return Fail(where + "/repeat/count", "expected 0 to 10000");
      Json body = node;
      // Left in place, "repeat" would make every copy repeat again until the depth limit stopped
      // it.
      body.erase("repeat");
      for (int i = 0; i < count; ++i) {
        // The nested braces build an object with one member, such as {"i": 0}. With a count of 0
        // the loop does not run and the node vanishes without an error.
        Json params = {{r["var"].get<std::string>(), i}};
        if (!Expand(Substitute(body, params), where + "[" + std::to_string(i) + "]", depth + 1, out)) return false;
      }
      return true;
    }
    if (node.contains("generate")) {
      if (!node["generate"].is_string()) return Fail(where + "/generate", "expected a generator name");
      const std::string name = node["generate"].get<std::string>();
      SceneGenerator gen;
      {
        // The generator is copied out and the lock released before it runs. A slow generator then
        // does not hold up other loader threads, and one that itself parses nodes or registers a
        // generator does not deadlock on this mutex.
        GeneratorRegistry& g = Generators();
        std::lock_guard lock(g.mutex);
        auto it = g.generators.find(name);
        if (it != g.generators.end()) gen = it->second;
      }
      if (!gen) return Fail(where + "/generate", "no generator named " + name);
      Json nodes;
      std::string genError;
      const Json args = node.contains("args") ? node["args"] : Json::object();
      if (!gen(args, GeneratorContext{contentDir_, *cache_}, nodes, genError)) return Fail(where + "/args", genError);
      if (!nodes.is_array()) return Fail(where, "generator " + name + " made no node list");
      // Generated nodes go through Expand as well, so a generator may return nodes that use
      // templates, repeats or other generators. Their path reads like "/objects/3/Level[4]".
      for (size_t i = 0; i < nodes.size(); ++i)
        if (!Expand(nodes[i], where + "/" + name + "[" + std::to_string(i) + "]", depth + 1, out)) return false;
      return true;
    }
    if (node.contains("template")) {
      if (!node["template"].is_string()) return Fail(where + "/template", "expected a template name");
      const std::string name = node["template"].get<std::string>();
      // The pointer stays good while nested expansions add templates, because inserting into a
      // std::map does not move its existing entries.
      const Json* tmpl = Template(name, where);
      if (!tmpl) return false;
      const Json params = node.contains("params") ? node["params"] : Json::object();
      if (!params.is_object()) return Fail(where + "/params", "expected an object of parameters");
      Json expanded = Substitute(*tmpl, params);
      if (!expanded.is_object()) return Fail(where + "/template", "template " + name + " is not a node object");
      // Keys beside "template" replace the template's value whole: "children" given here displaces
      // the template's list instead of adding to it. They are merged after the substitution, so
      // `params` does not reach into them. "template" and "params" are skipped to preserve the
      // template's own, which lets one template build on another.
      for (auto it = node.begin(); it != node.end(); ++it)
        if (it.key() != "template" && it.key() != "params") expanded[it.key()] = it.value();
      return Expand(expanded, where + "(" + name + ")", depth + 1, out);
    }
    // The entry is created first and filled in place. The reference stays valid because Node adds
    // descendants to the entry's own `children`, not to `out`.
    out.emplace_back();
    return Node(node, where, depth, out.back());
  }

  // Reads each template once per Parser and returns the cached, unsubstituted tree; Substitute
  // makes a fresh copy for each use. The name is checked before it becomes part of a path. Null
  // means Fail has already set the message.
  const Json* Template(const std::string& name, const std::string& where) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return &it->second;
    if (!IsContainedRelativePath(name)) {
      Fail(where + "/template", "template names stay inside content/templates");
      return nullptr;
    }
    const std::filesystem::path file = contentDir_ / "templates" / (name + ".json");
    std::string text, readError;
    if (!ReadTextFile(file, text, readError)) {
      Fail(where + "/template", readError);
      return nullptr;
    }
    Json parsed;
    std::string parseError;
    if (!ParseJson(text, parsed, parseError)) {
      Fail(where + "/template", "templates/" + name + ".json: " + parseError);
      return nullptr;
    }
    return &templates_.emplace(name, std::move(parsed)).first->second;
  }

  bool Node(const Json& node, const std::string& where, int depth, NodeData& out) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string& k = it.key();
      const Json& v = it.value();
      if (k == "name") {
        if (!v.is_string()) return Fail(where + "/name", "expected a string");
        out.name = v.get<std::string>();
      } else if (k == "tag") {
        if (!v.is_string()) return Fail(where + "/tag", "expected a string");
        out.tag = v.get<std::string>();
      } else if (k == "active") {
        if (!v.is_boolean()) return Fail(where + "/active", "expected true or false");
        out.active = v.get<bool>();
      } else if (k == "position" || k == "rotation" || k == "scale") {
        // Only "scale" may be a single number, which then applies to all three axes.
        Vec3& dst = k == "position" ? out.position : k == "rotation" ? out.rotation : out.scale;
        if (!ReadVec3(v, dst, k == "scale")) return Fail(where + "/" + k, "expected [x, y, z]");
      } else if (k == "components") {
        if (!v.is_array()) return Fail(where + "/components", "expected a list of components");
        out.components.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
          out.components.emplace_back();
          if (!Component(v[i], where + "/components/" + std::to_string(i), out.components.back())) return false;
        }
      } else if (k == "children") {
        if (!v.is_array()) return Fail(where + "/children", "expected a list of objects");
        // `depth` is passed on unchanged: children in plain nodes are not an expansion and do not
        // use up the template limit.
        if (!Children(v, where + "/children", depth, out.children)) return false;
      } else if (k != "params") {
        return Fail(where + "/" + k, "unknown object key");
      }
    }
    // Checked after the loop, since the keys may come in any order.
    if (out.name.empty()) return Fail(where, "an object needs a name");
    // '/' separates the names in object reference paths, so a name containing one could not be
    // addressed.
    if (out.name.find('/') != std::string::npos) return Fail(where + "/name", "names cannot contain '/'");
    return true;
  }

  // Resolves the class and its field names now, but keeps each field's value as raw JSON beside
  // its FieldInfo; value types are not checked here. `where` records label and path so the place
  // can still be named once the Parser is gone.
  bool Component(const Json& c, const std::string& where, ComponentData& out) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      return Fail(where, "expected {\"type\": ClassName, fields...}");
    const std::string type = c["type"].get<std::string>();
    out.cls = FindClass(type);
    if (!out.cls || !out.cls->isComponent) return Fail(where + "/type", "no component class named " + type);
    out.where = label_ + ": " + where;
    // "type" is known to be present, so the size is at least 1 and the subtraction cannot wrap.
    out.fields.reserve(c.size() - 1);
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() == "type") continue;
      const FieldInfo* f = out.cls->FindField(it.key());
      if (!f || f->isStatic) return Fail(where + "/" + it.key(), type + " has no field " + it.key());
      out.fields.push_back({f, it.value()});
    }
    return true;
  }

  std::string label_;
  std::filesystem::path contentDir_;
  ContentCache ownCache_;
  ContentCache* cache_;
  std::string error_;
  std::map<std::string, Json> templates_;
};

}  // namespace

// Registering a name again replaces the earlier generator; a parse that has already copied the old
// one finishes with it.
void RegisterSceneGenerator(std::string name, SceneGenerator generator) {
  GeneratorRegistry& g = Generators();
  std::lock_guard lock(g.mutex);
  g.generators[std::move(name)] = std::move(generator);
}

std::shared_ptr<SceneData> ParseScene(std::string_view text, const std::string& label,
                                      const std::filesystem::path& contentDir, std::string& error,
                                      ContentCache* cache) {
  // The streaming read below walks the text as it goes, so the nesting limit is checked on the text first.
  if (const int line = LineOfExcessNesting(text)) {
    error = label + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at line " + std::to_string(line);
    return nullptr;
  }
  auto scene = std::make_shared<SceneData>();
  scene->file = label;
  Parser parser(label, contentDir, cache);
  // Each entry of "objects" becomes scene data as soon as it has been read, and is then dropped from the JSON tree:
  // the file never stands in memory whole, and a large scene's tree is not freed in one burst at the end (which costs
  // more than reading it did).
  bool inObjects = false, failed = false;
  // Counts the entries handed to the parser, because they are dropped from the tree and their
  // position could not be read from it later.
  size_t index = 0;
  std::string key;
  const auto readObject = [&](int depth, Json::parse_event_t event, Json& parsed) {
    using Event = Json::parse_event_t;
    // At depth 1 are the keys of the scene object itself. The last one seen tells whether an array
    // starting at that depth is "objects".
    if (depth == 1 && event == Event::key) key = parsed.get<std::string>();
    if (depth == 1 && (event == Event::array_start || event == Event::array_end)) {
      inObjects = event == Event::array_start && key == "objects";
    }
    // Only a completed entry directly inside "objects" gets past this. Start events must return
    // true, or the reader would skip the entry's contents; values deeper down return true so that
    // they are still there when their entry ends.
    if (!inObjects || depth != 2 || !(event == Event::object_end || event == Event::array_end || event == Event::value))
      return true;
    // After a failure the remaining entries are still read and dropped, but no longer parsed, so
    // the first error is the one reported.
    if (!failed && !parser.Object(parsed, index++, *scene)) failed = true;
    return false;
  };
  Json doc = Json::parse(text.begin(), text.end(), readObject, false);
  // `failed` is tested first: a bad object is reported even if the text turns out to be broken
  // JSON further on. Scene runs only on a document that was read to the end.
  if (failed || (!doc.is_discarded() && !parser.Scene(doc, *scene))) {
    error = parser.error();
    return nullptr;
  }
  if (doc.is_discarded()) {
    error = label + ": not valid JSON";
    return nullptr;
  }
  return scene;
}

bool ParseNodes(const Json& nodes, const std::string& label, const std::filesystem::path& contentDir,
                std::vector<NodeData>& out, std::string& error) {
  // On failure `out` may keep the nodes parsed before the error, the last of them incomplete.
  Parser parser(label, contentDir, nullptr);
  if (parser.Nodes(nodes, out)) return true;
  error = parser.error();
  return false;
}

bool InstantiateNodes(const Json& nodes, const std::string& label, GameObject& parent, std::string& error) {
  std::vector<NodeData> parsed;
  // The world is touched only when the whole list has parsed, so a malformed node creates no
  // objects.
  return ParseNodes(nodes, label, {}, parsed, error) && parent.world().Instantiate(parsed, parent, error);
}

std::unique_ptr<ContentSceneSource> ContentSceneSource::Open(const std::filesystem::path& contentDir,
                                                             std::string& error) {
  const std::filesystem::path index = contentDir / "scenes" / "scenes.json";
  std::string text;
  if (!ReadTextFile(index, text, error)) return nullptr;
  Json doc;
  std::string parseError;
  if (!ParseJson(text, doc, parseError) || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    // `parseError` is empty when the text is valid JSON of the wrong shape; then only the expected
    // form is shown.
    error = index.string() + ": " + (parseError.empty() ? "" : parseError + "; ") +
            "expected {\"scenes\": [\"file.json\", ...]}";
    return nullptr;
  }
  auto source = std::unique_ptr<ContentSceneSource>(new ContentSceneSource());
  source->contentDir_ = contentDir;
  // The position in this list is the scene index. Names are checked here, once, so Load can join
  // them to the folder directly; whether a file exists shows only when it is loaded.
  for (size_t i = 0; i < doc["scenes"].size(); ++i) {
    const Json& f = doc["scenes"][i];
    if (!f.is_string()) {
      error = index.string() + ": /scenes/" + std::to_string(i) + ": every scene entry must be a file name";
      return nullptr;
    }
    if (!IsContainedRelativePath(f.get<std::string>())) {
      error = index.string() + ": /scenes/" + std::to_string(i) + ": \"" + f.get<std::string>() +
              "\" must be a relative path inside " + (contentDir / "scenes").string();
      return nullptr;
    }
    source->files_.push_back(f.get<std::string>());
  }
  return source;
}

// Cuts at the last dot and keeps folders: "levels/one.json" becomes "levels/one". An index out of
// range gives an empty name.
std::string ContentSceneSource::SceneName(int index) const {
  if (index < 0 || index >= SceneCount()) return {};
  std::string name = files_[index];
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::shared_ptr<const SceneData> ContentSceneSource::Load(int index, std::string& error) {
  if (index < 0 || index >= SceneCount()) {
    error = "no scene with index " + std::to_string(index);
    return nullptr;
  }
  {
    // The lock covers only the lookup and the store, not the reading and parsing between them, so
    // different scenes can load in parallel. Two threads asking for the same uncached index may
    // both parse it; the later store replaces the earlier, and each caller's shared_ptr stays
    // valid.
    std::lock_guard lock(mutex_);
    auto it = cache_.find(index);
    if (it != cache_.end()) return it->second;
  }
  const std::filesystem::path file = contentDir_ / "scenes" / files_[index];
  std::string text;
  if (!ReadTextFile(file, text, error)) return nullptr;
  std::shared_ptr<const SceneData> scene = ParseScene(text, "scenes/" + files_[index], contentDir_, error, &content_);
  // Failures are not cached, so the next call reads the file again.
  if (!scene) return nullptr;
  std::lock_guard lock(mutex_);
  cache_[index] = scene;
  return scene;
}

}  // namespace ds
