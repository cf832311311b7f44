/*
 * Runs the live game: steps the clock and the frame phases, takes objects from creation to
 * destruction, and swaps scenes. Scene data becomes a detached object tree first, its fields are
 * read, and only then are its components registered and activated. Activation queues a component
 * for Start; starting it appends it to the started list that the update phases walk. Destroy only
 * queues an object, and the sweep at the end of the frame runs its hooks, purges the raw pointer
 * lists and then frees it. Delayed calls and tasks hold ids instead of pointers, so they look
 * their component up when they run.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_data.h"

namespace ds {
namespace {

// A delayed call is due when game time has reached it; the tolerance absorbs the rounding of summed frame times
// (600 frames of 1/60 s must count as 10 s).
constexpr double kTimeTolerance = 1e-9;

// Reads the mark DestroyNow leaves on the owning object, so it may only be asked while that object
// is still allocated; lists are purged with it before the objects are freed.
bool Dead(const Component* c) { return c->gameObject().destroyed(); }

// Lets ComponentsOfType return a reference for a class that has no list.
const std::vector<Component*> kNoComponents;

}  // namespace

// Defined here because task.h only forward-declares World and cannot read its clock.
uint64_t TaskWorldFrame(const World& world) { return world.time_.frameCount; }
double TaskWorldTime(const World& world) { return world.time_.time; }

World::World() = default;

World::~World() {
  loaders_.clear();  // joins
  DestroyRoots(sceneRoots_);
  DestroyRoots(keepAliveRoots_);
  // A coroutine handle does not own its frame, so tasks still suspended have to be destroyed by
  // hand.
  for (auto& t : tasks_) t.handle.destroy();
}

namespace {
// Fallback for runs without a host platform: a link is logged and judged by IsOpenableUrl but not
// opened.
class NullPlatform final : public Platform {
 public:
  void SetKeepScreenAwake(bool) override {}
  void Quit() override {}
  bool OpenUrl(std::string_view url) override {
    LogInfo("open link: " + std::string(url));
    return IsOpenableUrl(url);
  }
  const std::string& DeviceId() override { return id_; }

 private:
  std::string id_ = "headless-device";
};
}  // namespace

Platform& World::platform() {
  static NullPlatform fallback;
  return platform_ ? *platform_ : fallback;
}

// A scale of 0 pauses game time: deltaTime is 0 and no fixed steps accumulate, while Update still
// runs and unscaledTime goes on. The finite check also keeps NaN out of the clock, where it would
// stick in the running sum.
void World::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) {
    LogError("time scale must be a finite number >= 0");
    return;
  }
  time_.timeScale = scale;
}

// ---- Frame ----------------------------------------------------------------------------------------------------------

void World::Frame(double realDeltaSeconds) {
  if (frameDriver_) frameDriver_->Frame(*this, realDeltaSeconds);
  else RunFrame(realDeltaSeconds);
}

void World::RunFrame(double deltaSeconds) {
  // A bad delta becomes a frame of zero length, which still counts and runs its phases.
  if (!std::isfinite(deltaSeconds) || deltaSeconds < 0.0) deltaSeconds = 0.0;
  // The cap comes before the time scale: a 0.5 s stall counts as 0.1 s, which is 12 fixed steps at
  // scale 1 and 24 at scale 2.
  const double dt = std::min(deltaSeconds, Time::kMaxFrameTime);
  inFrame_ = true;
  time_.unscaledDeltaTime = static_cast<float>(dt);
  time_.deltaTime = static_cast<float>(dt * time_.timeScale);
  // Summed from the double dt rather than the float deltaTime, so the running total does not
  // collect float rounding.
  time_.time += dt * time_.timeScale;
  time_.unscaledTime += dt;
  ++time_.frameCount;
  InputFrame fed = input_.TakeFed(static_cast<float>(dt));
  // The tap gets the input before BeginFrame latches it, so what it changes is what the game sees
  // this frame.
  if (inputTap_) inputTap_->OnFrameInput(dt, fed);
  input_.BeginFrame(fed);

  // Posted functions go first so that a LoadScene they ask for is applied in this same frame, and
  // the scene goes before the Starts so that its components start in the frame they awake.
  DrainPosted();
  ApplyPendingScene();
  RunStarts();
  RunFixedSteps();
  RunUpdates();
  RunDelayedCalls();
  RunTasks();
  RunLateUpdates();
  for (auto& s : systems_) s->EndFrame();
  SweepDestroyed();
  inFrame_ = false;
}

void World::DrainPosted() {
  {
    // The lock covers only the swap. The functions run without it, so they may call Post
    // themselves; what they post lands in the other list and runs next frame.
    std::lock_guard lock(postedMutex_);
    draining_.swap(posted_);
  }
  for (auto& fn : draining_) fn();
  draining_.clear();
}

void World::Post(std::function<void()> fn) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

void World::RunStarts() {
  // Components queued while these Starts run wait for the next frame.
  std::vector<Component*> queue;
  queue.swap(startQueue_);
  for (Component* c : queue) {
    if (Dead(c)) continue;
    // Cleared even when Start is skipped below, so a component that was disabled while it waited
    // can be queued again by its next activation.
    c->startQueued_ = false;
    if (!c->started_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      // Joins the list before the later phases, so a component gets its first FixedUpdate and
      // Update in the frame it starts.
      started_.push_back(c);
      c->Start();
    }
  }
  // Swapped back only if no Start queued anything, since the swap would otherwise throw those new
  // entries away.
  if (startQueue_.empty()) {
    queue.clear();
    startQueue_.swap(queue);  // keep the capacity
  }
}

// Turns variable frame times into whole steps of 1/120 s and carries the rest over. With frames of
// 1/144 s the first takes no step; the second has 0.0139 s, takes one step and keeps 0.0056 s,
// which gives an alpha of about 0.67.
void World::RunFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  while (fixedAccumulator_ >= Time::kFixedDeltaTime) {
    fixedAccumulator_ -= Time::kFixedDeltaTime;
    const size_t n = started_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = started_[i];
      if (c->isActiveAndEnabled()) c->FixedUpdate();
    }
    for (auto& s : systems_) s->FixedStep(Time::kFixedDeltaTime);
  }
  time_.fixedStepAlpha = static_cast<float>(std::clamp(fixedAccumulator_ / Time::kFixedDeltaTime, 0.0, 1.0));
}

void World::RunUpdates() {
  const size_t n = started_.size();
  for (size_t i = 0; i < n; ++i) {
    // An object passed to Destroy stays in this list until the sweep, so its components can still
    // be updated for the rest of the frame.
    Component* c = started_[i];
    if (c->isActiveAndEnabled()) c->Update();
  }
}

// Comes after delayed calls and tasks, so LateUpdate sees what they changed this frame.
void World::RunLateUpdates() {
  const size_t n = started_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = started_[i];
    if (c->isActiveAndEnabled()) c->LateUpdate();
  }
}

void World::RunDelayedCalls() {
  // Calls scheduled by the handlers that run now wait at least until the next frame.
  const uint64_t lastOrder = delayedOrder_;
  // Picks the earliest due call, ties going to the lower order, and searches afresh after each one
  // because a handler may change the list. At time 1.2, calls due at 1.0 (order 5), 0.5 (order 7)
  // and 1.0 (order 3) run as 7, 3, 5.
  for (;;) {
    auto due = delayed_.end();
    for (auto it = delayed_.begin(); it != delayed_.end(); ++it) {
      if (it->order >= lastOrder || it->due > time_.time + kTimeTolerance) continue;
      if (due == delayed_.end() || it->due < due->due || (it->due == due->due && it->order < due->order)) due = it;
    }
    if (due == delayed_.end()) return;
    // Copied and erased before the call, as a handler that changes the list would invalidate the
    // iterator.
    const DelayedCall call = *due;
    delayed_.erase(due);
    Component* c = ComponentTable().Get(call.target);
    // A call whose target is gone or marked destroyed is dropped without an error.
    if (!c || Dead(c)) continue;
    std::string error;
    if (!CallMethod(*call.method, c->classInfo().self(c), nullptr, error)) LogError(error);
  }
}

void World::RunTasks() {
  // Tasks started by the steps below are appended past this count and wait for the next frame.
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    RunningTask& t = tasks_[i];
    Component* owner = ComponentTable().Get(t.owner);
    if (!owner || Dead(owner)) {
      t.handle.destroy();
      // The entry is only blanked here, which keeps the indices steady; the erase after the loop
      // removes it.
      t.handle = {};
      continue;
    }
    auto& p = t.handle.promise();
    // A task steps at most once a frame: one that suspended in frame 10 is looked at again in
    // frame 11 at the earliest, even after WaitSeconds of 0.
    if (time_.frameCount <= p.suspendedFrame) continue;
    bool ready = false;
    switch (p.wait) {
      case Task::promise_type::Wait::None:
      case Task::promise_type::Wait::Frame: ready = true; break;
      case Task::promise_type::Wait::Time: ready = time_.time + kTimeTolerance >= p.resumeAt; break;
      case Task::promise_type::Wait::Until: ready = p.until(); break;
    }
    if (!ready) continue;
    Task::Handle h = t.handle;  // `t` may move if the step starts another task
    h.resume();
    // The final suspend keeps a finished coroutine's frame allocated, so it is freed here. The
    // entry is reached by index again because the step may have reallocated the list.
    if (h.done()) {
      h.destroy();
      tasks_[i].handle = {};
    }
  }
  std::erase_if(tasks_, [](const RunningTask& t) { return !t.handle; });
}

// ---- Lifecycle ------------------------------------------------------------------------------------------------------

void World::RegisterComponent(Component& c) { byClass_[&c.classInfo()].push_back(&c); }

// Can be called repeatedly: the flags let Awake run once, OnEnable once per enabling, and the
// component sit in the start queue only once. Awake runs on the first call even if the component
// is disabled.
void World::ActivateComponent(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Checked after Awake, which may itself have disabled the component or its object.
  if (!c.enabled_ || !c.owner_->activeInHierarchy() || c.owner_->destroyed()) return;
  if (!c.enableNotified_) {
    c.enableNotified_ = true;
    c.OnEnable();
  }
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
}

// Pairs each OnDisable with an earlier OnEnable; a component that was not enabled gets no call.
// The flag is cleared first so that a nested call does not run the hook again.
void World::DeactivateComponent(Component& c) {
  if (c.enableNotified_) {
    c.enableNotified_ = false;
    c.OnDisable();
  }
}

// Runs the hooks and marks the subtree but frees nothing: the caller must purge the lists that
// hold raw pointers and then release the object.
void World::DestroyNow(GameObject& o) {
  if (o.destroyed_) return;
  // Hooks first (they may still look at the tree), then the mark.
  struct Walker {
    // Children come before their parent, and within one object the OnDisable calls come before the
    // OnDestroy calls. Components that never awoke get no OnDestroy.
    static void Hooks(World& w, GameObject& g) {
      for (int i = 0; i < g.childCount(); ++i) Hooks(w, *g.GetChild(i));
      for (auto& c : g.components_) w.DeactivateComponent(*c);
      for (auto& c : g.components_)
        if (c->awoken_) c->OnDestroy();
    }
    static void Mark(GameObject& g) {
      g.destroyed_ = true;
      g.activeInHierarchy_ = false;
      for (auto& child : g.children_) Mark(*child);
    }
  };
  Walker::Hooks(*this, o);
  Walker::Mark(o);
}

// The lists must be purged before the final clear, because the Dead test reads the owning object.
// Delayed calls and tasks need no purge here, as they find their component by id.
void World::DestroyRoots(std::vector<std::unique_ptr<GameObject>>& roots) {
  for (auto& r : roots) DestroyNow(*r);
  std::erase_if(started_, Dead);
  for (auto& [cls, list] : byClass_) std::erase_if(list, Dead);
  std::erase_if(startQueue_, Dead);
  std::erase_if(destroyQueue_, [](GameObject* g) { return g->destroyed(); });
  roots.clear();
}

void World::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  destroyQueue_.push_back(&object);
}

void World::SweepDestroyed() {
  // Hooks may destroy more objects; those land in the emptied queue and are swept by another round
  // in the same frame.
  while (!destroyQueue_.empty()) {
    std::vector<GameObject*> queue;
    queue.swap(destroyQueue_);
    std::vector<GameObject*> tops;
    for (GameObject* g : queue) {
      // Skips duplicates and objects already marked through a parent earlier in the queue. Both
      // are still allocated here, since freeing waits for the loop below.
      if (g->destroyed_) continue;
      DestroyNow(*g);
      tops.push_back(g);
    }
    std::erase_if(started_, Dead);
    for (auto& [cls, list] : byClass_) std::erase_if(list, Dead);
    std::erase_if(startQueue_, Dead);
    for (GameObject* g : tops) {
      // A destroyed object under a destroyed parent is freed with its parent.
      bool underDestroyed = false;
      for (GameObject* p = g->parent_; p; p = p->parent_) underDestroyed |= p->destroyed_ && p != g;
      if (underDestroyed) continue;
      // Only roots get to the handle test: DontDestroyOnLoad sets it to 1, which tells which root
      // list owns the object. Erasing the owning pointer frees the subtree.
      auto& list = g->parent_ ? g->parent_->children_ : (g->sceneHandle_ == 1 ? keepAliveRoots_ : sceneRoots_);
      std::erase_if(list, [g](const std::unique_ptr<GameObject>& p) { return p.get() == g; });
    }
  }
}

GameObject& World::CreateObject(std::string name) {
  sceneRoots_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), nullptr)));
  GameObject& o = *sceneRoots_.back();
  o.live_ = true;
  o.PropagateActive(true);
  return o;
}

void World::DontDestroyOnLoad(GameObject& object) {
  if (object.parent_) {
    LogError("DontDestroyOnLoad only works for root objects: " + object.path());
    return;
  }
  auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(),
                         [&](const std::unique_ptr<GameObject>& p) { return p.get() == &object; });
  if (it == sceneRoots_.end()) return;  // already kept alive
  // Only the owning pointer moves, so references to the object stay valid; the empty slot it
  // leaves is erased next.
  keepAliveRoots_.push_back(std::move(*it));
  sceneRoots_.erase(it);
  object.sceneHandle_ = 1;
}

// ---- Queries --------------------------------------------------------------------------------------------------------

GameObject* World::FindObject(std::string_view path) const {
  if (path.empty() || path[0] != '/') return nullptr;
  path.remove_prefix(1);
  const std::vector<std::unique_ptr<GameObject>>* roots = &sceneRoots_;
  constexpr std::string_view kKeep = "DontDestroyOnLoad";
  // The name must end or be followed by a slash, so a scene root called DontDestroyOnLoadX is
  // still looked up in the scene.
  if (path.substr(0, kKeep.size()) == kKeep && (path.size() == kKeep.size() || path[kKeep.size()] == '/')) {
    roots = &keepAliveRoots_;
    // The bare name is 17 characters with no slash after it, so the minimum keeps the removal from
    // running past the end.
    path.remove_prefix(std::min(path.size(), kKeep.size() + 1));
  }
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (const auto& r : *roots) {
    if (r->name() != rootName) continue;
    if (slash == std::string_view::npos) return r.get();
    // Several roots may share a name: if this one lacks the rest of the path, the search goes on
    // with the next. For "/Canvas/Menu" the root is "Canvas" and the rest is "Menu".
    if (GameObject* found = r->FindDescendant(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

namespace {
void CollectTagged(GameObject& g, std::string_view tag, std::vector<GameObject*>& out) {
  // An inactive object ends the descent, so its whole branch is left out.
  if (!g.activeInHierarchy()) return;
  if (g.tag() == tag) out.push_back(&g);
  for (int i = 0; i < g.childCount(); ++i) CollectTagged(*g.GetChild(i), tag, out);
}
}  // namespace

std::vector<GameObject*> World::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& r : keepAliveRoots_) CollectTagged(*r, tag, out);
  for (const auto& r : sceneRoots_) CollectTagged(*r, tag, out);
  return out;
}

Component* World::FindObjectOfType(const ClassInfo& cls) const {
  // Lists are keyed by a component's own class, so asking for a base class does not find
  // components of derived ones.
  auto it = byClass_.find(&cls);
  if (it == byClass_.end()) return nullptr;
  for (Component* c : it->second)
    if (!Dead(c) && c->gameObject().activeInHierarchy()) return c;
  return nullptr;
}

Component* World::FindInstance(const ClassInfo& cls) const {
  // Unlike the fallback below, this returns the instance even if its object is inactive.
  if (cls.instance)
    if (Component* c = cls.instance(); c && !Dead(c)) return c;
  return FindObjectOfType(cls);
}

// Returns the list itself, not a copy: registering a component of the class or sweeping destroyed
// ones changes it, so do not do either while iterating over it.
const std::vector<Component*>& World::ComponentsOfType(const ClassInfo& cls) const {
  auto it = byClass_.find(&cls);
  return it == byClass_.end() ? kNoComponents : it->second;
}

// ---- Scenes ---------------------------------------------------------------------------------------------------------

std::string World::activeSceneName() const {
  return sceneSource_ && activeScene_ >= 0 ? sceneSource_->SceneName(activeScene_) : std::string();
}

bool World::loading() const { return pendingScene_ >= 0 || pendingAsync_ != nullptr; }

// The latest request wins. A background load that was pending is forgotten here; its thread still
// finishes, but its scene is not switched to.
void World::LoadScene(int index) {
  pendingScene_ = index;
  pendingAsync_.reset();
}

std::shared_ptr<AsyncLoad> World::LoadSceneAsync(int index) {
  auto op = std::make_shared<AsyncLoad>();
  op->index_ = index;
  op->due_ = time_.unscaledTime + kClockedLoadSeconds;
  pendingAsync_ = op;
  pendingScene_ = -1;
  // The worker uses this raw pointer, so the source must outlive the loader threads.
  SceneSource* source = sceneSource_;
  loaders_.push_back({std::jthread([op, source] {
                        if (source) op->data_ = source->Load(op->index_, op->error_);
                        else op->error_ = "no scene source";
                        // Set last: the main thread reads the data and the error only once this
                        // atomic is true or the thread has been joined.
                        op->parsed_ = true;
                      }),
                      op});
  return op;
}

bool World::LoadSceneNow(int index, std::string& error) {
  if (!sceneSource_) {
    error = "no scene source";
    return false;
  }
  // The shared pointer keeps the data alive through the switch, which holds pointers into it.
  std::shared_ptr<const SceneData> data = sceneSource_->Load(index, error);
  return data && SwitchScene(index, *data, error);
}

bool World::AsyncLoadLands(AsyncLoad& op) {
  if (loadTiming_ == LoadTiming::WhenParsed) return op.parsed_;
  // Unscaled time, so a load lands even while the game is paused. One asked for at 10.0 is due at
  // 10.25, 15 frames later at 1/60 s; the tolerance covers the rounding of that sum.
  if (time_.unscaledTime + kTimeTolerance < op.due_) return false;
  // Due: the frame waits for the parse, so the landing frame does not depend on the worker's speed.
  for (Loader& l : loaders_)
    if (l.op.get() == &op && l.thread.joinable()) l.thread.join();
  return true;
}

void World::ApplyPendingScene() {
  std::string error;
  if (pendingScene_ >= 0) {
    const int index = pendingScene_;
    // Cleared before loading, so a failed load is not retried each frame and a LoadScene from an
    // Awake of the new scene is kept for the next frame.
    pendingScene_ = -1;
    if (!LoadSceneNow(index, error)) {
      sceneError_ = error;
      LogError("scene " + std::to_string(index) + " failed to load: " + error);
    }
  } else if (pendingAsync_ && AsyncLoadLands(*pendingAsync_)) {
    std::shared_ptr<AsyncLoad> op = std::move(pendingAsync_);
    if (!op->data_ || !SwitchScene(op->index_, *op->data_, op->error_)) {
      sceneError_ = op->error_;
      LogError("scene " + std::to_string(op->index_) + " failed to load: " + op->error_);
    }
    // Set on failure too, so isDone means finished, not succeeded; the outcome is in sceneError_.
    op->done_ = true;
  }
  // Finished loader threads are joined here rather than piling up.
  std::erase_if(loaders_, [](Loader& l) { return l.op->parsed_.load(); });
}

// Builds one node and its subtree without running hooks. Components are noted in tree order, an
// object's own before its children's, and that is the order their fields are read and they are
// registered.
void World::BuildNode(const NodeData& n, GameObject* parent, std::unique_ptr<GameObject>& out,
                      std::vector<std::pair<Component*, const ComponentData*>>& pending) {
  out.reset(new GameObject(*this, n.name, parent));
  GameObject& g = *out;
  g.tag_ = n.tag;
  g.activeSelf_ = n.active;
  g.transform_.localPosition = n.position;
  g.transform_.localRotation = QuatFromEulerDegrees(n.rotation);
  g.transform_.localScale = n.scale;
  for (const ComponentData& cd : n.components) {
    g.components_.push_back(cd.cls->create());
    Component& c = *g.components_.back();
    c.owner_ = &g;
    c.id_ = ComponentTable().Add(&c);
    pending.emplace_back(&c, &cd);
  }
  // Sized before the recursion, because each child is built straight into its slot and a
  // reallocation would leave that reference dangling.
  g.children_.resize(n.children.size());
  for (size_t i = 0; i < n.children.size(); ++i) BuildNode(n.children[i], &g, g.children_[i], pending);
}

// Runs once the whole tree is built, so a field can refer to an object that comes later in the
// content. Stops at the first bad value, naming its place.
bool World::ReadFields(const std::vector<std::pair<Component*, const ComponentData*>>& pending,
                       const std::vector<std::unique_ptr<GameObject>>* sceneRoots, std::string& error) {
  for (auto& [component, cd] : pending) {
    GameObject& owner = component->gameObject();
    ReadContext ctx;
    ctx.assetExists = assetValidator_;
    ctx.resolveObject = [&](std::string_view path) -> GameObject* {
      if (path.empty()) return nullptr;
      if (path[0] != '/') return owner.FindDescendant(path);
      constexpr std::string_view kKeep = "/DontDestroyOnLoad/";
      // A scene being loaded is not in the live world yet, so its absolute paths are searched in
      // the new roots; FindObject would still look in the outgoing scene. Keep-alive paths do go
      // to the live world.
      if (!sceneRoots || path.substr(0, kKeep.size()) == kKeep) return FindObject(path);
      std::string_view rest = path.substr(1);
      const size_t slash = rest.find('/');
      for (auto& r : *sceneRoots) {
        if (r->name() != rest.substr(0, slash)) continue;
        if (slash == std::string_view::npos) return r.get();
        if (GameObject* found = r->FindDescendant(rest.substr(slash + 1))) return found;
      }
      return nullptr;
    };
    void* self = cd->cls->self(component);
    for (const FieldData& f : cd->fields) {
      std::string fieldError;
      if (!ReadValue(*f.field->type, f.field->address(self), f.value, ctx, fieldError)) {
        error = cd->where + "/" + f.field->name + ": " + fieldError;
        return false;
      }
    }
  }
  return true;
}

void World::MarkLive(GameObject& g) {
  g.live_ = true;
  for (auto& c : g.children_) MarkLive(*c);
}

bool World::SwitchScene(int index, const SceneData& data, std::string& error) {
  // Build the new tree off-line (no lifecycle yet) so a content error leaves nothing half-built.
  std::vector<std::unique_ptr<GameObject>> roots(data.roots.size());
  std::vector<std::pair<Component*, const ComponentData*>> pending;
  for (size_t i = 0; i < data.roots.size(); ++i) BuildNode(data.roots[i], nullptr, roots[i], pending);
  if (!ReadFields(pending, &roots, error)) return false;  // no hook has run; `roots` frees it all

  // The new scene is valid: retire the old one, then bring the new one to life in tree order. Its fixed-step clock
  // starts afresh, so how many steps its frames take does not depend on the scenes before it.
  DestroyRoots(sceneRoots_);
  // Systems are told after the old objects are freed and before the new ones are registered.
  for (auto& s : systems_) s->SceneSwitched(index);
  fixedAccumulator_ = 0.0;
  time_.fixedStepAlpha = 0.0f;
  sceneRoots_ = std::move(roots);
  activeScene_ = index;
  // Registering and marking live are finished for the whole scene before the first Awake, so a
  // hook can already find the other components through ComponentsOfType.
  for (auto& [component, cd] : pending) RegisterComponent(*component);
  for (auto& r : sceneRoots_) MarkLive(*r);
  // Snapshot: an Awake may move its object to the keep-alive list or create new roots.
  std::vector<GameObject*> order;
  for (auto& r : sceneRoots_) order.push_back(r.get());
  for (GameObject* r : order) r->PropagateActive(true);
  return true;
}

bool World::Instantiate(const std::vector<NodeData>& nodes, GameObject& parent, std::string& error) {
  std::vector<std::unique_ptr<GameObject>> roots(nodes.size());
  std::vector<std::pair<Component*, const ComponentData*>> pending;
  for (size_t i = 0; i < nodes.size(); ++i) BuildNode(nodes[i], &parent, roots[i], pending);
  // With no roots given, absolute paths resolve in the live world, where the new nodes are not
  // attached yet; they can refer to their own descendants by relative path. On failure the local
  // roots free what was built.
  if (!ReadFields(pending, nullptr, error)) return false;

  for (auto& [component, cd] : pending) RegisterComponent(*component);
  const size_t first = parent.children_.size();
  for (auto& r : roots) {
    // Takes over the parent's handle, so objects added under a kept-alive parent carry the same
    // mark.
    r->sceneHandle_ = parent.sceneHandle_;
    if (parent.live_) MarkLive(*r);
    parent.children_.push_back(std::move(r));
  }
  // Activation waits until the new children are attached, so an Awake sees its siblings. Under a
  // parent that is not live, no hooks run here.
  if (parent.live_)
    for (size_t i = first; i < parent.children_.size(); ++i)
      parent.children_[i]->PropagateActive(parent.activeInHierarchy_);
  return true;
}

}  // namespace ds
