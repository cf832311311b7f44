// Game time, delayed calls and tasks.
#include "world_fixture.h"

namespace ds::test {
namespace {

using ClockTest = WorldTest;

// Drives a world frame by frame and checks when delayed calls, tasks and posted callbacks run.
// Probe components record what happened as label, handler and frame number, as in p.Ping@480, and
// the tests search that shared record or read a counter on the probe. Frames steps by 1/60 s, so
// frame counts stand for game time.
Probe& MakeProbe(World& w, const char* label) {
  GameObject& o = w.CreateObject(label);
  Probe& p = o.AddComponent<Probe>();
  p.label = label;
  return p;
}

TEST_F(ClockTest, FrameTimeIsCappedAndScaled) {
  world->Frame(5.0);  // a stall
  EXPECT_FLOAT_EQ(world->time().deltaTime, 0.1f);
  world->SetTimeScale(0.5f);
  world->Frame(0.02);
  EXPECT_FLOAT_EQ(world->time().deltaTime, 0.01f);
  // The stall counts as 0.1 and the second frame as 0.02 * 0.5 = 0.01. The unscaled clock below is
  // capped too: 0.1 + 0.02, not 5.02.
  EXPECT_NEAR(world->time().time, 0.11, 1e-9);
  EXPECT_NEAR(world->time().unscaledTime, 0.12, 1e-9);
  world->SetTimeScale(-1.0f);  // rejected
  EXPECT_FLOAT_EQ(world->time().timeScale, 0.5f);
}

TEST_F(ClockTest, DelayedCallFiresWhenItsGameTimeHasComeAndNotBefore) {
  Probe& p = MakeProbe(*world, "p");
  p.Invoke("Ping", 8.0f);
  Frames(474);  // 7.9 s
  EXPECT_FALSE(HappenedAny("p.Ping@"));
  Frames(6);  // 8.0 s after 480 frames of 1/60 s
  EXPECT_TRUE(Happened("p.Ping@480")) << ::testing::PrintToString(Events());
}

TEST_F(ClockTest, DelayedCallsWaitWhileTimeIsStopped) {
  Probe& p = MakeProbe(*world, "p");
  p.Invoke("Ping", 1.0f);
  world->SetTimeScale(0.0f);
  Frames(120);
  EXPECT_FALSE(p.IsInvoking("Nothing"));
  EXPECT_TRUE(p.IsInvoking("Ping"));
  world->SetTimeScale(1.0f);
  Frames(61);
  EXPECT_FALSE(p.IsInvoking("Ping"));
}

TEST_F(ClockTest, DelayedCallIsDroppedWithItsObjectAndCanBeCancelled) {
  Probe& a = MakeProbe(*world, "a");
  Probe& b = MakeProbe(*world, "b");
  a.Invoke("Ping", 0.5f);
  b.Invoke("Ping", 0.5f);
  world->Destroy(a.gameObject());
  b.CancelInvoke("Ping");
  // One second, twice the delay of both calls.
  Frames(60);
  EXPECT_FALSE(HappenedAny("a.Ping@"));
  EXPECT_FALSE(HappenedAny("b.Ping@"));
}

TEST_F(ClockTest, InvokeOfAnUnknownHandlerIsAnErrorNotACrash) {
  Probe& p = MakeProbe(*world, "p");
  p.Invoke("NoSuchHandler", 0.1f);
  p.Invoke("Add", 0.1f);  // takes an argument: not a handler
  Frames(10);
  EXPECT_EQ(p.value, 0);
}

TEST_F(ClockTest, TaskRunsItsFirstStepAtOnceThenOncePerFrame) {
  Probe& p = MakeProbe(*world, "p");
  Frames(1);
  p.StartTask(p.CountFrames(3));
  EXPECT_EQ(p.value, 1);
  Frames(1);
  EXPECT_EQ(p.value, 2);
  Frames(5);
  EXPECT_EQ(p.value, 3);
}

TEST_F(ClockTest, TaskWaitsOnGameTimeAndOnPredicates) {
  Probe& p = MakeProbe(*world, "p");
  Frames(1);
  p.StartTask(p.WaitThenMark(1.0));
  p.StartTask(p.WaitForFlag());
  // The task began at frame 1 and needs 60 frames, so after 59 more it is at frame 60 and still
  // waiting.
  Frames(59);
  EXPECT_FALSE(HappenedAny("p.waited@"));
  Frames(1);
  EXPECT_TRUE(Happened("p.waited@61"));
  p.flag = true;
  Frames(1);
  EXPECT_TRUE(Happened("p.flag@62"));
}

TEST_F(ClockTest, TasksAreDroppedWithTheirObject) {
  Probe& p = MakeProbe(*world, "p");
  Frames(1);
  p.StartTask(p.WaitThenMark(0.5));
  world->Destroy(p.gameObject());
  Frames(60);
  // Matching the prefix finds the mark at whatever frame it was made.
  EXPECT_TRUE(Events().end() == std::find_if(Events().begin(), Events().end(),
                                             [](const std::string& e) { return e.rfind("p.waited", 0) == 0; }));
}

TEST_F(ClockTest, PostedCallbacksFromOtherThreadsRunOnTheMainThreadBeforeTheFrame) {
  Probe& p = MakeProbe(*world, "p");
  std::thread t([&] {
    for (int i = 0; i < 100; ++i) world->Post([&p] { ++p.value; });
  });
  // Joining first means the 100 posts are queued before the count is read. The callbacks then run
  // in the frame on this thread, so value needs no lock.
  t.join();
  EXPECT_EQ(p.value, 0);
  Frames(1);
  EXPECT_EQ(p.value, 100);
}

}  // namespace
}  // namespace ds::test
