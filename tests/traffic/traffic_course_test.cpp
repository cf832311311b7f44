// Traffic in a real course, frame by frame: a queue at a red light, a hit on a traffic car, the density switched
// off, and the same seed giving the same traffic.
#include <algorithm>
#include <tuple>

#include "course_session.h"
#include "game/course/game_manager.h"
#include "game/roads/road_map.h"
#include "game/traffic/pedestrians.h"
#include "game/traffic/traffic.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace ds::test {
namespace {

class TrafficCourseTest : public CourseTest {
 protected:
  // The first city course, its start page closed so the clock (and the traffic) runs.
  void StartCity(int level = 0) {
    StartCourse(1, level);
    CloseStartPage(1, level);
    Ok("frames 1");
  }
  Traffic* LiveTraffic() {
    for (Component* c : world().ComponentsOfType(Traffic::StaticClass()))
      if (static_cast<Traffic*>(c)->flow()) return static_cast<Traffic*>(c);
    return nullptr;
  }
  // The lane piece the player's car stands on, and how far along it.
  int PlayerPiece(const TrafficFlow& flow, float& along) {
    const RoadUser me = Traffic::Player(world());
    return flow.graph().PieceAt(me.at, me.dir, 3.0f, along);
  }
};

TEST_F(TrafficCourseTest, AQueueAtARedLightStopsWithoutOverlapAndMovesOffInOrder) {
  StartCity();
  Traffic* traffic = LiveTraffic();
  ASSERT_NE(traffic, nullptr);
  TrafficFlow& flow = *traffic->flow();
  RoadMap* map = traffic->gameObject().GetComponent<RoadMap>();
  map->ForcePhase("red");
  float along = 0.0f;
  const int piece = PlayerPiece(flow, along);
  ASSERT_GE(piece, 0);
  const TrafficTrack& lane = flow.graph().tracks()[piece];
  ASSERT_EQ(lane.priority, Priority::Signal);
  // Four cars on the way to the light ahead of the player's car, which stands at the start.
  const int queue[] = {0, 1, 2, 3};
  for (int k = 0; k < 4; ++k) flow.Place(queue[k], piece, along + 12.0f + 8.0f * k, 8.0f);
  const auto gapsHold = [&] {
    for (int a : queue)
      for (int b : queue) {
        const TrafficCar &p = flow.cars()[a], &q = flow.cars()[b];
        if (a == b || !p.active || !q.active || p.track != q.track || p.s > q.s) continue;
        if (q.s - p.s < p.halfLength + q.halfLength) return false;
      }
    return true;
  };
  for (int frame = 0; frame < 60 * 15; ++frame) {
    Ok("frames 1");
    ASSERT_TRUE(gapsHold()) << "cars overlap at frame " << frame;
  }
  for (int k : queue) {
    EXPECT_EQ(flow.cars()[k].track, piece);
    EXPECT_LT(flow.cars()[k].v, 0.05f) << "car " << k << " stands in the queue";
    EXPECT_LE(flow.cars()[k].s + flow.cars()[k].halfLength, lane.waitAt + 0.05f) << "behind the line";
  }
  // Green: they leave the lane front first.
  map->ForcePhase("green");
  std::vector<int> order;
  for (int frame = 0; frame < 60 * 20 && order.size() < 4; ++frame) {
    Ok("frames 1");
    ASSERT_TRUE(gapsHold()) << "cars overlap at frame " << frame;
    for (int k : queue)
      if (flow.cars()[k].track != piece && std::find(order.begin(), order.end(), k) == order.end()) order.push_back(k);
  }
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 0})) << "the car at the front goes first, and so on down the queue";
}

TEST_F(TrafficCourseTest, TouchingATrafficCarCountsOneHitPerContact) {
  StartCity();
  Traffic* traffic = LiveTraffic();
  ASSERT_NE(traffic, nullptr);
  TrafficFlow& flow = *traffic->flow();
  traffic->gameObject().GetComponent<RoadMap>()->ForcePhase("red");
  float along = 0.0f;
  const int piece = PlayerPiece(flow, along);
  ASSERT_GE(piece, 0);
  // A car waiting at the red light ahead; the player, moved over into its lane, drives into its back and keeps
  // pushing.
  flow.Place(0, piece, flow.graph().tracks()[piece].waitAt - 3.0f, 0.0f);
  GameObject* me = world().FindObject("/Cars/Car0");
  ASSERT_NE(me, nullptr);
  const Vec3 lane = flow.graph().tracks()[piece].PointAt(along);
  me->transform().SetPositionAndRotation({lane.x, me->transform().position().y, lane.z}, me->transform().rotation());
  Ok("frames 2");
  GameManager* gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  Ok("input axis Vertical 1");
  for (int frame = 0; frame < 60 * 14 && gm->collisionCount == 0; ++frame) Ok("frames 1");
  EXPECT_EQ(gm->collisionCount, 1);
  Ok("wait 1.5");  // still pressing against it: the same contact
  EXPECT_EQ(gm->collisionCount, 1);
  Ok("input axis Vertical -1");  // back off, then drive into it again
  Ok("wait 2.5");
  Ok("input axis Vertical 0");
  Ok("wait 1");
  Ok("input axis Vertical 1");
  for (int frame = 0; frame < 60 * 6 && gm->collisionCount == 1; ++frame) Ok("frames 1");
  EXPECT_EQ(gm->collisionCount, 2) << "a second contact is a second hit";
  EXPECT_TRUE(flow.cars()[0].active) << "the traffic car stayed where it was hit";
}

TEST_F(TrafficCourseTest, DensityOffLeavesTheCourseWithoutTrafficOrWalkers) {
  Ok("pref set TrafficDensity string off");
  // The busiest city course, and a car park whose bays would have cars pulling out.
  for (const auto& [mode, index, path] : {std::tuple{1, 24, "/ChapterOne/Level24"}, {2, 13, "/ChapterTwo/Level13"}}) {
    SCOPED_TRACE(path);
    StartCourse(mode, index);
    CloseStartPage(mode, index);
    Ok("frames 1");
    EXPECT_EQ(LiveTraffic(), nullptr);
    const GameObject* level = world().FindObject(path);
    ASSERT_NE(level, nullptr);
    for (int i = 0; i < level->childCount(); ++i) {
      const std::string& name = level->GetChild(i)->name();
      EXPECT_NE(name.rfind("TrafficCar", 0), 0u) << name;
      EXPECT_NE(name.rfind("Walker", 0), 0u) << name;
      EXPECT_NE(name.rfind("Crossing", 0), 0u) << name;
    }
    for (Component* c : world().ComponentsOfType(Pedestrians::StaticClass()))
      EXPECT_EQ(static_cast<Pedestrians*>(c)->flow(), nullptr);
    EXPECT_EQ(Get("Traffic.density"), "off");
  }
}

TEST_F(TrafficCourseTest, TheSameSeedGivesTheSameTrafficEveryRun) {
  const auto drive = [&](uint64_t seed) {
    world().random().Seed(seed);
    StartCity(12);
    Ok("wait 12");
    std::vector<float> state;
    for (const TrafficCar& car : LiveTraffic()->flow()->cars())
      for (float v : {car.position.x, car.position.z, car.v, car.active ? 1.0f : 0.0f}) state.push_back(v);
    return state;
  };
  const std::vector<float> first = drive(77);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(drive(77), first);
  EXPECT_NE(drive(78), first) << "another seed, other traffic";
}

}  // namespace
}  // namespace ds::test
