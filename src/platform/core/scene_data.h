#pragma once
// Parsed scene content: what the content loader produces (on any thread) and the world instantiates.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace ds {

struct FieldData {
  const FieldInfo* field = nullptr;
  Json value;
};

struct ComponentData {
  const ClassInfo* cls = nullptr;
  std::vector<FieldData> fields;
  std::string where;  // "content/scenes/menu.json: /objects/0/components/1", for error messages (+ "/" + field name)
};

struct NodeData {
  std::string name;
  std::string tag;
  bool active = true;
  Vec3 position{0.0f};
  Vec3 rotation{0.0f};  // Euler degrees
  Vec3 scale{1.0f};
  std::vector<ComponentData> components;
  std::vector<NodeData> children;
};

struct SceneData {
  std::string name;
  std::string file;
  std::vector<NodeData> roots;
};

}  // namespace ds
