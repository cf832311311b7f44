/*
 * Drives the player's car through test cases by sending console input and running the game one
 * frame at a time. Begin starts a course, Place stands the car on a lane, and Step steers and
 * pedals it for a single frame; Drive and DriveTo repeat Step for a time or up to a point. The
 * input axes keep their last values between calls, which is why Place clears them before it moves
 * the car. The other helpers set up traffic and walkers or read back the car's position, the
 * faults and the stored results.
 */
#include "examiner_drive.h"

#include <algorithm>
#include <cmath>

#include "game/course/game_manager.h"
#include "game/course/level_file.h"
#include "game/roads/road_map.h"
#include "game/roads/road_network.h"
#include "game/traffic/pedestrians.h"
#include "game/traffic/traffic.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/vehicle/vehicle_components.h"
#include "platform/vehicle/vehicle_model.h"

namespace ds::test {
namespace {

Vec3 Forward(float heading) {
  const Vec2 d = HeadingDirection(heading);
  return {d.x, 0.0f, d.y};
}

}  // namespace

VehicleController& ExaminerTest::Car() {
  VehicleController* car = VehicleController::ActivePlayer(world());
  EXPECT_NE(car, nullptr);
  return *car;
}

void ExaminerTest::Begin(int modeNo, int levelNo, const std::string& phase, const std::string& traffic) {
  // The density is stored before the course starts, while the phase and the time are set on the
  // course once it is running.
  Ok("pref set TrafficDensity string " + traffic);
  StartCourse(modeNo, levelNo);
  if (modeNo != 3) CloseStartPage(modeNo, levelNo);
  Ok("set RoadMap.forcedPhase " + phase);
  Ok("set GameManager.timeRemaining 110");
  Ok("frames 1");
}

TrafficFlow* ExaminerTest::OnlyCars(int count) {
  TrafficFlow* flow = nullptr;
  for (Component* c : world().ComponentsOfType(Traffic::StaticClass()))
    if (static_cast<Traffic*>(c)->flow()) flow = static_cast<Traffic*>(c)->flow();
  if (!flow) return nullptr;
  // The cars are switched off and a frame is run while all of them are still in the list; only
  // then is the list cut to size, so none is dropped before its body has been hidden.
  for (TrafficCar& car : flow->cars()) car.active = false;
  Ok("frames 1");  // their bodies hidden and out of the way
  flow->cars().resize(count);
  for (TrafficCar& car : flow->cars()) car.active = false;  // one may have come on in that frame
  return flow;
}

WalkerFlow* ExaminerTest::StillWalkers() {
  WalkerFlow* flow = nullptr;
  for (Component* c : world().ComponentsOfType(Pedestrians::StaticClass()))
    if (static_cast<Pedestrians*>(c)->flow()) flow = static_cast<Pedestrians*>(c)->flow();
  if (!flow) return nullptr;
  for (Walker& w : flow->walkers()) {
    // Leg, t and position are reset together so that they agree on the first point of the walker's
    // way.
    w.leg = 0;
    w.heading = 1;
    w.t = 0.0f;
    w.position = w.way[0];
    w.walking = w.onRoad = false;
    w.rest = 1e6f;
  }
  return flow;
}

void ExaminerTest::Place(const Lane& lane, float back, float kmh) {
  VehicleController& car = Car();
  Rigidbody* body = car.body();
  ASSERT_NE(body, nullptr);
  // The body stays frozen through both frames, so it cannot roll or fall between the halt and the
  // new pose. The velocity comes last, once the constraints are gone.
  body->FreezeAll();
  Ok("input clear");
  Ok("frames 1");  // the examiner sees the car held and lets go of the drive so far
  const Vec2 dir = HeadingDirection(lane.heading);
  // With back 40 and offset 2.75 the car stands 40 m before the lane's point and 2.75 m to the
  // right of the line. The height is kept from where the car was.
  const Vec2 at = lane.at - dir * back + RightOf(dir) * lane.offset;
  const Vec3 p = car.transform().position();
  car.transform().SetPositionAndRotation({at.x, p.y, at.y}, glm::angleAxis(glm::radians(lane.heading), Vec3(0, 1, 0)));
  Ok("frames 1");  // the body is moved with the object
  body->RemoveAllConstraints();
  // Speeds are in km/h and the body takes metres per second: 45 / 3.6 = 12.5.
  body->SetVelocity(Forward(lane.heading) * (kmh / 3.6f));
}

void ExaminerTest::Signal(int state) { Car().SetIndicatorState(state); }

float ExaminerTest::OverTheLine(const Lane& lane) {
  const RoadMap* map = world().FindObjectOfType<RoadMap>();
  if (!map) return 0.0f;
  const RoadPlace place = map->network().Locate(Car().transform().position());
  if (place.span < 0) return 0.0f;
  // A span's side is measured along the span's own direction, so the sign flips when the lane runs
  // against it. A side of 2.75 gives -2.75 along the span and 2.75 against it. A result of 0 can
  // also mean that there is no road map or that the car is on no span.
  const float way =
      glm::dot(HeadingDirection(lane.heading), map->network().spans()[place.span].dir) >= 0.0f ? 1.0f : -1.0f;
  return -place.side * way;
}

float ExaminerTest::FrontLength() {
  const VehicleDef& def = Car().vehicle()->Def();
  // A positive chassisOffset.z shortens the result: a half length of 2.2 with an offset of 0.1
  // gives 2.1.
  return def.chassisHalfExtents.z - def.chassisOffset.z;
}

float ExaminerTest::Kmh() { return Car().speedKmh(); }

float ExaminerTest::Ahead(const Lane& lane) {
  const Vec2 dir = HeadingDirection(lane.heading);
  return glm::dot(lane.at - Ground(Car().transform().position()), dir);
}

void ExaminerTest::Step(const Lane& lane, float kmh) {
  VehicleController& car = Car();
  const Vec2 dir = HeadingDirection(lane.heading), right = RightOf(dir);
  const Vec2 at = Ground(car.transform().position());
  const Vec2 forward = Ground(car.transform().forward());
  const float error = glm::dot(at - lane.at, right) - lane.offset;  // metres right of the lane
  const float turned = glm::dot(forward, right);                    // pointing right of the lane
  // The first term pulls the car back to the lane and the second straightens it out. One metre to
  // the right and parallel gives -0.6, a turn to the left; the two terms cancel once forward
  // points 0.24 to the left, so the car closes in at a slant instead of swinging across.
  const float steer = std::clamp(-0.6f * error - 2.5f * turned, -1.0f, 1.0f);
  const float speed = car.speedKmh();
  const bool hold = kmh <= 0.0f && speed < 3.0f;
  // At 51 km/h with 53 wanted the pedal is 0.6, and a gap of more than about 3.3 km/h gives full
  // pedal or full braking. Below 3 km/h on the way to a stop the handbrake takes over and the
  // pedal is released.
  const float pedal = hold ? 0.0f : std::clamp(0.3f * (kmh - speed), -1.0f, 1.0f);
  Ok("input axis Horizontal " + std::to_string(steer));
  Ok("input axis Vertical " + std::to_string(pedal));
  Ok(std::string("input key Space ") + (hold ? "down" : "up"));
  Ok("frames 1");
}

void ExaminerTest::Drive(const Lane& lane, float kmh, float seconds) {
  const int frames = static_cast<int>(std::lround(seconds / world().time().deltaTime));
  for (int i = 0; i < frames; ++i) Step(lane, kmh);
}

void ExaminerTest::DriveTo(const Lane& lane, float kmh, float metres) {
  // The frame limit ends the loop for a car that is stuck, and the check after it then fails. A
  // car already near enough takes no step.
  for (int i = 0; i < 3600 && Ahead(lane) > metres; ++i) Step(lane, kmh);
  EXPECT_LE(Ahead(lane), metres) << "the car never got there";
}

void ExaminerTest::SpeedingMinors(int count) {
  const Lane north{{0.0f, -40.0f}, 0.0f, 2.75f};
  for (int i = 0; i < count; ++i) {
    // The count is read before the car is placed, so the final check demands exactly one new fault
    // from the whole pass, placing included.
    const int before = Get("Examiner.minor").get<int>();
    Place(north, 40.0f, 45.0f);
    Drive(north, 45.0f, 0.1f);  // under the limit: the next time over is a fault of its own
    for (int frame = 0; frame < 300 && Get("Examiner.minor").get<int>() == before; ++frame) Step(north, 53.0f);
    ASSERT_EQ(Get("Examiner.minor").get<int>(), before + 1);
  }
}

void ExaminerTest::FinishLawfully() {
  const RoadMap* map = world().FindObjectOfType<RoadMap>();
  ASSERT_TRUE(map && map->level());
  if (!Ok("autopilot status").value("engaged", false)) {
    Place({Ground(map->level()->start), map->level()->startHeading, 0.0f}, 0.0f, 0.0f);
    Ok("autopilot on");
  }
  const GameManager* gm = GameManager::instance.get();
  // At 60 frames a second this allows 125 s, more than the 110 that Begin puts on the timer. The
  // panel then gets up to 600 further frames to appear after the timer stops.
  for (int frame = 0; frame < 125 * 60 && gm->timerGoing; ++frame) Ok("frames 1");
  Ok("autopilot off");
  for (int frame = 0; frame < 600 && !Shown("/Canvas/CompletePanel"); ++frame) Ok("frames 1");
  ASSERT_TRUE(Shown("/Canvas/CompletePanel"));
}

int ExaminerTest::Stored(const std::string& key) {
  const nlohmann::json value = Ok("pref get " + key)["value"];
  return value.is_number() ? value.get<int>() : 0;
}

std::vector<std::string> ExaminerTest::Faults() {
  std::vector<std::string> out;
  for (const nlohmann::json& f : Get("Examiner.faults"))
    out.push_back(f["rule"].get<std::string>() + " " + f["severity"].get<std::string>());
  return out;
}

}  // namespace ds::test
