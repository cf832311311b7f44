// The lifecycle contract of component.h, driven frame by frame.
#include "world_fixture.h"

namespace ds::test {
namespace {

using LifecycleTest = WorldTest;

Probe& AddProbe(GameObject& o, const char* label) {
  Probe& p = o.AddComponent<Probe>();
  p.label = label;
  return p;
}

TEST_F(LifecycleTest, SceneObjectsAwakeInTreeOrderAndStartBeforeAnyUpdate) {
  std::string error;
  ASSERT_TRUE(world->LoadSceneNow(0, error)) << error;
  // Awake and OnEnable come at instantiation, for active objects only; the inactive panel and its child wait.
  EXPECT_LT(IndexOf("keeper.Awake"), IndexOf("root.Awake"));
  EXPECT_LT(IndexOf("root.Awake"), IndexOf("root.OnEnable"));
  EXPECT_LT(IndexOf("root.OnEnable"), IndexOf("item1.Awake"));
  EXPECT_FALSE(Happened("panel.Awake"));
  EXPECT_FALSE(Happened("inner.Awake"));
  EXPECT_FALSE(Happened("root.Start"));
  Frames(1);
  EXPECT_LT(IndexOf("item3.Start"), IndexOf("keeper.Update"));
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
  EXPECT_LT(IndexOf("c.Start"), IndexOf("c.Update"));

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

}  // namespace
}  // namespace ds::test
