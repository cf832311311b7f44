#pragma once
// Scene objects: a tree of named, tagged objects with a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace ds {

class World;

class Transform {
 public:
  Vec3 localPosition{0.0f};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1.0f};

  Mat4 LocalMatrix() const;
  Mat4 WorldMatrix() const;
  Vec3 position() const;
  Quat rotation() const;
  // Places the object in world space (its local values are set through the parent's inverse).
  void SetPositionAndRotation(Vec3 position, Quat rotation);
  void SetPosition(Vec3 position);
  Vec3 forward() const { return Forward(rotation()); }
  Vec3 right() const { return Right(rotation()); }
  Vec3 up() const { return Up(rotation()); }
  // Rotates about the object's own axis by `degrees`.
  void RotateLocal(Vec3 axis, float degrees);

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  World& world() const { return *world_; }
  ObjectRef ref() const { return ObjectRef(id_); }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  // Path from the scene root, e.g. "/Canvas/MainMenu/PlayButton"; keep-alive objects under "/DontDestroyOnLoad".
  std::string path() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;  // nullptr when out of range
  GameObject* FindChild(std::string_view childName) const;
  // Follows a relative path of child names separated by '/'.
  GameObject* FindDescendant(std::string_view relativePath) const;
  // Creates a new child object (active) at the end of the child list.
  GameObject& CreateChild(std::string childName);

  int componentCount() const { return static_cast<int>(components_.size()); }
  Component* GetComponentAt(int index) const { return components_[index].get(); }
  Component* GetComponent(const ClassInfo& cls) const;
  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(GetComponent(T::StaticClass()));
  }
  // Adds a component created from its class (runs Awake/OnEnable at once when the object is live and active).
  Component& AddComponent(const ClassInfo& cls);
  template <class T>
  T& AddComponent() {
    return static_cast<T&>(AddComponent(T::StaticClass()));
  }

 private:
  friend class World;
  friend class Component;
  GameObject(World& world, std::string name, GameObject* parent);
  void PropagateActive(bool parentActive);

  World* world_;
  SlotId id_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when the scene goes live
  bool live_ = false;               // lifecycle started (instantiated scene objects go live together)
  bool destroyed_ = false;
  int sceneHandle_ = 0;  // which scene list it belongs to (roots only meaningful)
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ds
