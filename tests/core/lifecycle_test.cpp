// The lifecycle contract of component.h, driven frame by frame.
#include "world_fixture.h"

namespace ds::test {
namespace {

using LifecycleTest = WorldTest;

// Writes each phase it is called in into the event list.
class PhaseProbe : public Component {
  DS_COMPONENT(PhaseProbe)
 public:
  void FixedUpdate() override { Events().push_back("FixedUpdate"); }
  void Update() override { Events().push_back("Update"); }
  void LateUpdate() override { Events().push_back("LateUpdate"); }
  void Delayed() { Events().push_back("Delayed"); }
  Task Steps() {
    for (;;) {
      Events().push_back("Task");
      co_await NextFrame{};
    }
  }
};
DS_DEFINE_COMPONENT(PhaseProbe)
void PhaseProbe::Describe(ClassBuilder<PhaseProbe>& c) { c.Handler("Delayed", &PhaseProbe::Delayed); }

// Marks a world system's end of frame, after the late updates.
class EndFrameProbe final : public WorldSystem {
 public:
  void EndFrame() override { Events().push_back("EndFrame"); }
};

Probe& AddProbe(GameObject& o, const char* label) {
  Probe& p = o.AddComponent<Probe>();
  p.label = label;
  return p;
}

TEST_F(LifecycleTest, SceneObjectsAwakeInTreeOrderAndStartBeforeAnyUpdate) {
  std::string error;
  ASSERT_TRUE(world->LoadSceneNow(0, error)) << error;
  // Awake and OnEnable come at instantiation, for active objects only; the inactive panel and its child wait.
  EXPECT_TRUE(Before("keeper.Awake", "root.Awake"));
  EXPECT_TRUE(Before("root.Awake", "root.OnEnable"));
  EXPECT_TRUE(Before("root.OnEnable", "item1.Awake"));
  EXPECT_FALSE(Happened("panel.Awake"));
  EXPECT_FALSE(Happened("inner.Awake"));
  EXPECT_FALSE(Happened("root.Start"));
  Frames(1);
  EXPECT_TRUE(Before("item3.Start", "keeper.Update"));
  EXPECT_TRUE(Happened("root.Update"));
}

TEST_F(LifecycleTest, ActivationRunsAwakeOnceAndQueuesStartForTheNextFrame) {
  GameObject& parent = world->CreateObject("Parent");
  GameObject& child = parent.CreateChild("Child");
  child.SetActive(false);
  AddProbe(child, "c");
  EXPECT_FALSE(Happened("c.Awake"));
  Frames(1);
  child.SetActive(true);
  EXPECT_TRUE(Happened("c.Awake"));
  EXPECT_TRUE(Happened("c.OnEnable"));
  EXPECT_FALSE(Happened("c.Start"));
  Frames(1);
  EXPECT_TRUE(Before("c.Start", "c.Update"));

  Events().clear();
  parent.SetActive(false);  // the child leaves the hierarchy with its parent
  EXPECT_EQ(Events(), (std::vector<std::string>{"c.OnDisable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  Frames(1);
  EXPECT_FALSE(Happened("c.Update"));
  parent.SetActive(true);
  EXPECT_TRUE(Happened("c.OnEnable"));
  EXPECT_FALSE(Happened("c.Awake"));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringStartStartNextFrame) {
  GameObject& o = world->CreateObject("Spawner");
  AddProbe(o, "spawner").createChildInStart = true;
  Frames(1);
  EXPECT_TRUE(Happened("spawner.Start"));
  ASSERT_TRUE(world->FindObject("/Spawner/Spawned"));
  EXPECT_FALSE(Happened("spawned.Start"));
  Frames(1);
  EXPECT_TRUE(Happened("spawned.Start"));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesReadNull) {
  GameObject& o = world->CreateObject("Doomed");
  GameObject& child = o.CreateChild("Kid");
  Probe& p = AddProbe(o, "doomed");
  AddProbe(child, "kid");
  Ref<Probe> ref(&p);
  ObjectRef objRef = o.ref();
  ObjectRef kidRef = child.ref();
  Frames(1);
  world->Destroy(o);
  EXPECT_TRUE(ref) << "still there until the sweep";
  Events().clear();
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(kidRef);
  ASSERT_GE(Events().size(), 4u);
  EXPECT_EQ(std::vector<std::string>(Events().end() - 4, Events().end()),
            (std::vector<std::string>{"kid.OnDisable", "kid.OnDestroy", "doomed.OnDisable", "doomed.OnDestroy"}));
  // A new object may reuse the slot; the old handle stays null.
  GameObject& fresh = world->CreateObject("Fresh");
  EXPECT_FALSE(objRef);
  EXPECT_TRUE(fresh.ref());
}

TEST_F(LifecycleTest, AwakeMayHideObjectsTheTraversalHasNotReachedYet) {
  GameObject& a = world->CreateObject("A");
  GameObject& b = world->CreateObject("B");
  a.SetActive(false);
  b.SetActive(false);
  Probe& hider = AddProbe(a, "hider");
  hider.hideTargetInAwake = true;
  hider.target = b.ref();
  AddProbe(b, "hidden");
  b.SetActive(true);
  a.SetActive(true);  // a's Awake hides b again
  EXPECT_FALSE(b.activeSelf());
  Frames(1);
  EXPECT_TRUE(Happened("hidden.Awake"));
  EXPECT_FALSE(Happened("hidden.Start"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateButStaysAwake) {
  GameObject& o = world->CreateObject("O");
  Probe& p = AddProbe(o, "p");
  Frames(1);
  p.SetEnabled(false);
  EXPECT_TRUE(Happened("p.OnDisable"));
  Events().clear();
  Frames(2);
  EXPECT_TRUE(Events().empty());
}

// One frame runs its phases in the written order: fixed steps, updates, due delayed calls, task steps, late updates,
// then the systems' end of frame.
TEST_F(LifecycleTest, AFrameRunsFixedStepsUpdatesDelayedCallsTasksAndLateUpdatesInThatOrder) {
  world->AddSystem(std::make_unique<EndFrameProbe>());
  PhaseProbe& p = world->CreateObject("phases").AddComponent<PhaseProbe>();
  Frames(1);  // Start
  p.Invoke("Delayed", 0.0f);
  p.StartTask(p.Steps());
  Events().clear();
  Frames(1);
  std::vector<std::string> phases;  // runs of one phase (two fixed steps at 60 frames a second) as one entry
  for (const std::string& e : Events())
    if (phases.empty() || phases.back() != e) phases.push_back(e);
  EXPECT_EQ(phases, (std::vector<std::string>{"FixedUpdate", "Update", "Delayed", "Task", "LateUpdate", "EndFrame"}));
}

}  // namespace
}  // namespace ds::test
