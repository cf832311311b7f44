#pragma once
// The autopilot: drives the player's car round the shown level the way a careful learner would, through the same
// controls a player uses (the steering and pedal axes, the indicator keys), so its drives are recorded and replay
// like a player's. The level's DrivingRoute says which way to go; it drives the lane line the road map makes of it
// (right of the centre line, round what stands in the lane), keeps to a speed the bends, the limits and the lines
// ahead allow, stops at STOP lines and for the lights, signals inside indicator zones and slows for the finish. The
// driving examiner passes it. It drives only while the course's clocks run, so briefings, pauses and results stop
// it.
//
// It lives on a keep-alive object, engaged by `--autopilot` or the console (`autopilot on|off|status`).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/autopilot/lawful_speed.h"
#include "game/autopilot/route_follower.h"
#include "platform/core/component.h"
#include "platform/core/input.h"

namespace ds {

class DrivingRoute;
class RoadMap;
class VehicleController;

class Autopilot : public Component {
  DS_COMPONENT(Autopilot)
 public:
  static Ref<Autopilot> instance;

  bool engaged = true;
  float cruiseKmh = 46.0f;  // top speed on straight road (limits permitting)
  // Read-outs for the console.
  int segment = 0;         // the route segment being driven
  float targetKmh = 0.0f;  // the speed asked for this frame
  int signalling = 0;      // the indicator state the autopilot has set (0 none)

  void Awake() override;
  void Update() override;

 private:
  void Drive(VehicleController& car, const RoadMap* map);
  void BeginCourse(const DrivingRoute& route);
  // Metres along the lane line to the car's place on it.
  float Along(Vec3 at) const;
  void Signal(VehicleController& car, float travelled);
  void Release();

  Ref<DrivingRoute> route_;
  RouteFollower follower_;
  std::vector<Vec3> line_;    // the lane line driven
  std::vector<float> along_;  // metres along it to each of its points
  LawfulSpeed lawful_;
  Vec3 lastPosition_{0.0f};
  float sinceZone_ = 0.0f;  // metres driven since the car was last inside an indicator zone
  float pedalIntegral_ = 0.0f;
  Key stalkKey_ = Key::Unknown;  // the indicator key held down since the last frame
  bool driving_ = false;
};

// Engages the autopilot, making its keep-alive object if there is none yet.
Autopilot& EngageAutopilot(World& world);
// The console command `autopilot [on|off|status]`: answers with the autopilot's state.
inline constexpr const char* kAutopilotUsage = "autopilot [on|off|status]";
bool AutopilotCommand(World& world, const std::vector<std::string>& args, nlohmann::json& answer, std::string& error);

}  // namespace ds
