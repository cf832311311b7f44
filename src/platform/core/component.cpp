/*
 * Links a component to its object and world: enabling goes through the world's activation calls,
 * while Invoke and StartTask put entries in the world's lists. Those entries carry the component's
 * id, which CancelInvoke and IsInvoking match on.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ds {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy() && !owner_->destroyed(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag changes; no activation or deactivation is run.
  if (!owner_->live_ || !owner_->activeInHierarchy()) return;
  if (enabled) world().ActivateComponent(*this);
  else world().DeactivateComponent(*this);
}

void Component::Invoke(std::string_view handler, float seconds) {
  const MethodInfo* m = classInfo().FindMethod(handler);
  // A delayed call stores no arguments, so a handler that takes parameters is refused here.
  if (!m || !m->params.empty()) {
    LogError(classInfo().name + " has no handler " + std::string(handler) + " to invoke");
    return;
  }
  World& w = world();
  w.delayed_.push_back({id_, m, w.time_.time + seconds, w.delayedOrder_++});
}

void Component::CancelInvoke(std::string_view handler) {
  auto& calls = world().delayed_;
  std::erase_if(calls, [&](const World::DelayedCall& d) { return d.target == id_ && d.method->name == handler; });
}

bool Component::IsInvoking(std::string_view handler) const {
  for (const auto& d : world().delayed_)
    if (d.target == id_ && d.method->name == handler) return true;
  return false;
}

void Component::StartTask(Task task) {
  World& w = world();
  Task::Handle h = task.Release();
  // Set before the first resume, so the world is already there when the task's first step runs.
  h.promise().world = &w;
  h.resume();  // the first step runs at once
  if (h.done()) {
    // A task that finishes in its first step never joins the list, so its frame is freed here.
    h.destroy();
    return;
  }
  w.tasks_.push_back({id_, h});
}

}  // namespace ds
