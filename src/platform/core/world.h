#pragma once
// The world: the live scene and the keep-alive objects, the clock, the frame loop, delayed calls, tasks, scene
// loading, services and world systems (physics, audio). One world per process; main thread only except Post().
// The order of one frame is written down in component.h.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/platform.h"
#include "platform/core/random.h"
#include "platform/core/task.h"

namespace ds {

struct SceneData;
struct NodeData;
struct ComponentData;
class World;

struct Time {
  double time = 0.0;  // game time: the sum of scaled frame times
  double unscaledTime = 0.0;
  float deltaTime = 0.0f;  // this frame, scaled, capped at kMaxFrameTime
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  uint64_t frameCount = 0;
  // How far the fixed-step clock is from its last step towards the next, 0..1: drawing puts moving bodies this far
  // between their last two steps.
  float fixedStepAlpha = 0.0f;
  static constexpr double kFixedDeltaTime = 1.0 / 120.0;
  static constexpr double kMaxFrameTime = 0.1;  // a stall cannot explode the physics
};

// When a background scene load lands.
enum class LoadTiming {
  // As soon as its parse is done: the desktop game, whose frames follow the wall clock anyway.
  WhenParsed,
  // kClockedLoadSeconds of unscaled game time after it was asked for, the main thread waiting for the parse if it
  // is not done by then: runs with a fixed frame time (headless, scripts, tests, benchmarks) land every load on the
  // same frame on every run and every machine, as the ad worker's jobs do.
  OnGameClock,
};
inline constexpr double kClockedLoadSeconds = 0.25;  // about what a course load takes on a phone

// Sees each frame's input before any game code reads it: a recorder copies it, a replay replaces it.
class InputTap {
 public:
  // `dt` is the frame's unscaled time; `frame` is what was fed (see Input), to be latched as it is left.
  virtual void OnFrameInput(double dt, InputFrame& frame) = 0;

 protected:
  ~InputTap() = default;
};

// Takes over the frames the host asks for (a replay plays its recorded frames at its own pace instead).
class FrameDriver {
 public:
  // The host's frame of `realDeltaSeconds`; runs World::RunFrame as often as it wants.
  virtual void Frame(World& world, double realDeltaSeconds) = 0;

 protected:
  ~FrameDriver() = default;
};

// Supplies scene content by index. Load() may run on a worker thread and must be thread-safe.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int SceneCount() const = 0;
  virtual std::string SceneName(int index) const = 0;
  // The parsed scene, or nullptr with `error` naming the file, the place in it and what was expected.
  virtual std::shared_ptr<const SceneData> Load(int index, std::string& error) = 0;
};

// A system stepped by the world: physics and audio plug in here.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // One fixed step of Time::kFixedDeltaTime, after the components' FixedUpdate.
  virtual void FixedStep(double /*dt*/) {}
  // Once per frame after LateUpdate, before the destroy sweep.
  virtual void EndFrame() {}
  // A switch to scene `index` has destroyed the old scene's objects; the new scene's come to life next.
  virtual void SceneSwitched(int /*index*/) {}
};

// A background scene load; the caller only asks whether it is done.
class AsyncLoad {
 public:
  bool isDone() const { return done_.load(); }

 private:
  friend class World;
  int index_ = 0;
  double due_ = 0.0;  // unscaled time it lands at, under LoadTiming::OnGameClock
  std::atomic<bool> parsed_{false};
  std::atomic<bool> done_{false};
  std::shared_ptr<const SceneData> data_;
  std::string error_;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- Services ----
  void SetSceneSource(SceneSource* source) { sceneSource_ = source; }
  void SetPlatform(Platform* platform) { platform_ = platform; }
  // Checks asset names in content as scenes are instantiated.
  void SetAssetValidator(std::function<bool(TypeKind, Name)> validator) { assetValidator_ = std::move(validator); }
  Platform& platform();
  Input& input() { return input_; }
  Random& random() { return random_; }
  // A service by type (the preferences store, the audio mixer…); nullptr when none was set.
  template <class S>
  S* Service() const {
    auto it = services_.find(std::type_index(typeid(S)));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second);
  }
  template <class S>
  void SetService(S* service) {
    services_[std::type_index(typeid(S))] = service;
  }
  // A service the world owns, made on first use: state that outlives scene loads but not the world (so no test or
  // session inherits another's).
  template <class S>
  S& OwnedService() {
    if (S* s = Service<S>()) return *s;
    auto owned = std::make_shared<S>();
    S& ref = *owned;
    owned_.push_back(std::move(owned));
    SetService<S>(&ref);
    return ref;
  }
  // Value events between subsystems.
  EventBus& events() { return events_; }
  // World systems are owned by the world and stepped in the order added.
  template <class S>
  S& AddSystem(std::unique_ptr<S> system) {
    S& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class S>
  S* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* typed = dynamic_cast<S*>(s.get())) return typed;
    return nullptr;
  }

  // ---- Time and frames ----
  const Time& time() const { return time_; }
  void SetTimeScale(float scale);
  // The host's frame of `realDeltaSeconds` of wall time: one RunFrame, or whatever the frame driver makes of it.
  void Frame(double realDeltaSeconds);
  // Runs one frame of `deltaSeconds` (see component.h for the phases).
  void RunFrame(double deltaSeconds);
  // True while a frame runs (false between frames, where hosts and the console feed input).
  bool inFrame() const { return inFrame_; }
  void SetInputTap(InputTap* tap) { inputTap_ = tap; }
  void SetFrameDriver(FrameDriver* driver) { frameDriver_ = driver; }
  FrameDriver* frameDriver() const { return frameDriver_; }

  // ---- Scenes ----
  // Replaces the active scene at the start of the next frame.
  void LoadScene(int index);
  // Loads the scene on a worker thread while the current scene keeps running; switches when it lands (see
  // LoadTiming).
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int index);
  void SetLoadTiming(LoadTiming timing) { loadTiming_ = timing; }
  LoadTiming loadTiming() const { return loadTiming_; }
  // Switches to `index` at once, outside a frame (host start-up and tests). False with `error` on a content error.
  bool LoadSceneNow(int index, std::string& error);
  int activeSceneIndex() const { return activeScene_; }
  std::string activeSceneName() const;
  bool loading() const;
  // The content error that stopped a scene load; empty when none. The host exits with it.
  const std::string& sceneError() const { return sceneError_; }

  // ---- Objects ----
  // A new root object in the active scene.
  GameObject& CreateObject(std::string name);
  // Builds scene nodes as new children of `parent`, alive as the parent is. False with `error` on a content error
  // (a bad field value or reference); then nothing is added.
  bool Instantiate(const std::vector<NodeData>& nodes, GameObject& parent, std::string& error);
  // Destroys the object and its children at the end of the frame.
  void Destroy(GameObject& object);
  // Moves a root object to the keep-alive list: it survives scene loads.
  void DontDestroyOnLoad(GameObject& object);
  const std::vector<std::unique_ptr<GameObject>>& sceneRoots() const { return sceneRoots_; }
  const std::vector<std::unique_ptr<GameObject>>& keepAliveRoots() const { return keepAliveRoots_; }

  // Object at `path` ("/Canvas/Menu", keep-alive objects under "/DontDestroyOnLoad/…"); nullptr when none.
  GameObject* FindObject(std::string_view path) const;
  // Active objects with `tag`, keep-alive objects first, then the scene, each in tree order.
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  // The first live component of the class on an active object (keep-alive first); nullptr when none.
  Component* FindObjectOfType(const ClassInfo& cls) const;
  template <class T>
  T* FindObjectOfType() const {
    return static_cast<T*>(FindObjectOfType(T::StaticClass()));
  }
  // The class-wide `instance` when the class has a live one, else the first live component of the class.
  Component* FindInstance(const ClassInfo& cls) const;
  // Every live component of the class (also on inactive objects), in creation order.
  const std::vector<Component*>& ComponentsOfType(const ClassInfo& cls) const;

  // ---- Cross-thread hand-over ----
  // Queues `fn` to run on the main thread at the start of the next frame. Thread-safe.
  void Post(std::function<void()> fn);

 private:
  friend class GameObject;
  friend class Component;
  friend uint64_t TaskWorldFrame(const World&);
  friend double TaskWorldTime(const World&);

  struct DelayedCall {
    SlotId target;
    const MethodInfo* method;
    double due;
    uint64_t order;
  };
  struct RunningTask {
    SlotId owner;
    Task::Handle handle;
  };

  // Object lifecycle
  void RegisterComponent(Component& c);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void DestroyNow(GameObject& object);
  void DestroyRoots(std::vector<std::unique_ptr<GameObject>>& roots);
  // Frame phases
  void DrainPosted();
  void ApplyPendingScene();
  bool AsyncLoadLands(AsyncLoad& op);
  void RunStarts();
  void RunFixedSteps();
  void RunUpdates();
  void RunDelayedCalls();
  void RunTasks();
  void RunLateUpdates();
  void SweepDestroyed();
  bool SwitchScene(int index, const SceneData& data, std::string& error);
  void BuildNode(const NodeData& n, GameObject* parent, std::unique_ptr<GameObject>& out,
                 std::vector<std::pair<Component*, const ComponentData*>>& pending);
  // Reads the built components' fields; absolute paths look in `sceneRoots` when given, else in the live world.
  bool ReadFields(const std::vector<std::pair<Component*, const ComponentData*>>& pending,
                  const std::vector<std::unique_ptr<GameObject>>* sceneRoots, std::string& error);
  static void MarkLive(GameObject& g);

  Time time_;
  double fixedAccumulator_ = 0.0;  // the one fixed-step clock: game time not yet stepped
  bool inFrame_ = false;
  InputTap* inputTap_ = nullptr;
  FrameDriver* frameDriver_ = nullptr;
  LoadTiming loadTiming_ = LoadTiming::WhenParsed;
  Input input_;
  Random random_;
  Platform* platform_ = nullptr;
  SceneSource* sceneSource_ = nullptr;
  std::function<bool(TypeKind, Name)> assetValidator_;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<std::shared_ptr<void>> owned_;
  EventBus events_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;

  std::vector<std::unique_ptr<GameObject>> sceneRoots_;
  std::vector<std::unique_ptr<GameObject>> keepAliveRoots_;
  int activeScene_ = -1;
  std::string sceneError_;
  int pendingScene_ = -1;
  std::shared_ptr<AsyncLoad> pendingAsync_;
  struct Loader {
    std::jthread thread;
    std::shared_ptr<AsyncLoad> op;
  };
  std::vector<Loader> loaders_;

  std::vector<Component*> started_;  // the order they started: the phases walk only these, so components of
                                     // hidden objects that never started cost nothing per frame
  std::unordered_map<const ClassInfo*, std::vector<Component*>> byClass_;
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<DelayedCall> delayed_;
  uint64_t delayedOrder_ = 0;
  std::vector<RunningTask> tasks_;

  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> draining_;
};

}  // namespace ds
