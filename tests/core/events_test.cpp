// Value events and world-owned services: a subscriber is reached only while it lives, in the order of subscription,
// and what a world owns dies with it.
#include <gtest/gtest.h>

#include "world_fixture.h"

namespace ds::test {
namespace {

struct Knock {
  int strength = 0;
};

struct Tally {
  int count = 0;
};

class EventsTest : public WorldTest {
 protected:
  Probe& Listener(const std::string& name) {
    GameObject& o = world->CreateObject(name);
    Probe& p = o.AddComponent<Probe>();
    p.label = name;
    world->events().Subscribe<Knock>(
        p, [&p](const Knock& k) { Events().push_back(p.label + ".Knock" + std::to_string(k.strength)); });
    return p;
  }
};

TEST_F(EventsTest, SubscribersHearEventsInOrderUntilTheyAreDestroyed) {
  Probe& first = Listener("A");
  Listener("B");
  Frames(1);
  Events().clear();
  world->events().Send(Knock{1});
  EXPECT_EQ(Events(), (std::vector<std::string>{"A.Knock1", "B.Knock1"}));

  world->Destroy(first.gameObject());
  Frames(1);
  Events().clear();
  world->events().Send(Knock{2});
  EXPECT_EQ(Events(), (std::vector<std::string>{"B.Knock2"})) << "a destroyed subscriber is never called";
  EXPECT_EQ(world->events().SubscriberCount<Knock>(), 1u);
  // A slot reused by a new component does not inherit the old subscription.
  GameObject& reuse = world->CreateObject("C");
  reuse.AddComponent<Probe>().label = "C";
  Events().clear();
  world->events().Send(Knock{3});
  EXPECT_EQ(Events(), (std::vector<std::string>{"B.Knock3"}));
}

TEST_F(EventsTest, ASubscriberAddedByAHandlerHearsTheNextEventNotThisOne) {
  int outer = 0, inner = 0;
  world->events().SubscribeForever<Knock>([&](const Knock&) {
    if (++outer == 1) world->events().SubscribeForever<Knock>([&](const Knock&) { ++inner; });
  });
  world->events().Send(Knock{});
  EXPECT_EQ(inner, 0);
  world->events().Send(Knock{});
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(inner, 1);
}

TEST_F(EventsTest, AnOwnedServiceIsMadeOnceAndEachWorldHasItsOwn) {
  world->OwnedService<Tally>().count = 3;
  EXPECT_EQ(world->OwnedService<Tally>().count, 3);
  EXPECT_EQ(world->Service<Tally>(), &world->OwnedService<Tally>());
  World other;
  EXPECT_EQ(other.OwnedService<Tally>().count, 0) << "a second world starts afresh";
}

}  // namespace
}  // namespace ds::test
