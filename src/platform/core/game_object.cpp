/*
 * Walks the object tree for both placement and lifecycle. World transforms are recomputed through
 * the parents on each call, while activity is pushed down the tree and cached in
 * activeInHierarchy_. Objects and components enter the handle tables when created and leave them
 * when destroyed. Until live_ is set, SetActive and AddComponent only record their change and run
 * no activation.
 */
#include "platform/core/game_object.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"

namespace ds {

// ---- Transform ----

Mat4 Transform::LocalMatrix() const {
  // A point is scaled first, then rotated, then moved.
  Mat4 m = glm::translate(Mat4(1.0f), localPosition);
  m *= glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

Mat4 Transform::WorldMatrix() const {
  const GameObject* parent = owner_->parent();
  return parent ? parent->transform().WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vec3 Transform::position() const {
  const GameObject* parent = owner_->parent();
  return parent ? Vec3(parent->transform().WorldMatrix() * Vec4(localPosition, 1.0f)) : localPosition;
}

Quat Transform::rotation() const {
  const GameObject* parent = owner_->parent();
  return parent ? parent->transform().rotation() * localRotation : localRotation;
}

void Transform::SetPositionAndRotation(Vec3 position, Quat rotation) {
  const GameObject* parent = owner_->parent();
  if (!parent) {
    localPosition = position;
    localRotation = rotation;
    return;
  }
  // Needs a non-zero scale on each ancestor, or the matrix has no inverse. Under an unrotated,
  // unscaled parent at (10, 0, 0), a target of (12, 0, 0) becomes local (2, 0, 0).
  localPosition = Vec3(glm::inverse(parent->transform().WorldMatrix()) * Vec4(position, 1.0f));
  localRotation = glm::inverse(parent->transform().rotation()) * rotation;
}

void Transform::SetPosition(Vec3 position) { SetPositionAndRotation(position, rotation()); }

// Multiplying on the right makes the axis the object's own. It must not have zero length, since
// normalize divides by it.
void Transform::RotateLocal(Vec3 axis, float degrees) {
  localRotation = localRotation * glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// ---- GameObject ----

GameObject::GameObject(World& world, std::string name, GameObject* parent)
    : world_(&world), name_(std::move(name)), parent_(parent) {
  transform_.owner_ = this;
  id_ = ObjectTable().Add(this);
}

GameObject::~GameObject() {
  // Children and components go first; their handles are released with them.
  children_.clear();
  // Handles are released before any component is destroyed, so a destructor that looks up a
  // sibling by handle reads null.
  for (auto& c : components_) ComponentTable().Remove(c->id_);
  components_.clear();
  ObjectTable().Remove(id_);
}

std::string GameObject::path() const {
  if (!parent_) {
    const bool keepAlive = sceneHandle_ == 1;
    return (keepAlive ? "/DontDestroyOnLoad/" : "/") + name_;
  }
  return parent_->path() + "/" + name_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!live_) return;
  PropagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Stops where the effective state doesn't change: a child switched off by its own flag shields its
// whole subtree when the parent comes on.
void GameObject::PropagateActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Index loops: a hook may add components or children while we walk.
  if (now) {
    // A hook may switch this object off again, which ends the loop. The children are then given
    // the current flag, not the old one.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) world_->ActivateComponent(*components_[i]);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->PropagateActive(activeInHierarchy_);
  } else {
    for (size_t i = 0; i < components_.size(); ++i) world_->DeactivateComponent(*components_[i]);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->PropagateActive(false);
  }
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index].get();
}

GameObject* GameObject::FindChild(std::string_view childName) const {
  for (const auto& c : children_)
    if (c->name_ == childName) return c.get();
  return nullptr;
}

// An empty path gives this object, and ".." above a root gives null. Empty parts and "." are
// skipped, so "/A//B" finds the same object as "A/B".
GameObject* GameObject::FindDescendant(std::string_view relativePath) const {
  const GameObject* at = this;
  while (!relativePath.empty() && at) {
    const size_t slash = relativePath.find('/');
    const std::string_view part = relativePath.substr(0, slash);
    if (part == "..") at = at->parent_;
    else if (!part.empty() && part != ".") at = at->FindChild(part);
    relativePath = slash == std::string_view::npos ? std::string_view() : relativePath.substr(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

GameObject& GameObject::CreateChild(std::string childName) {
  children_.push_back(std::unique_ptr<GameObject>(new GameObject(*world_, std::move(childName), this)));
  GameObject& child = *children_.back();
  child.sceneHandle_ = sceneHandle_;
  child.live_ = live_;
  if (live_) child.PropagateActive(activeInHierarchy_);
  return child;
}

// Compares class records by address, so asking for a base class does not find a derived component.
Component* GameObject::GetComponent(const ClassInfo& cls) const {
  for (const auto& c : components_)
    if (&c->classInfo() == &cls) return c.get();
  return nullptr;
}

Component& GameObject::AddComponent(const ClassInfo& cls) {
  components_.push_back(cls.create());
  Component& c = *components_.back();
  // Owner and handle are set before the world hears of the component, as activation may run hooks
  // that use them. The reference survives hooks that add more components, since the vector holds
  // pointers.
  c.owner_ = this;
  c.id_ = ComponentTable().Add(&c);
  world_->RegisterComponent(c);
  if (live_ && activeInHierarchy_) world_->ActivateComponent(c);
  return c;
}

}  // namespace ds
