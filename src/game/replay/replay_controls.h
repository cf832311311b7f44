#pragma once
// What the viewer sees and presses while a replay plays: a keep-alive overlay with play and pause, slower and
// faster, the camera (chase or free), back to the start, exit, a scrub bar and the replay's time; a screen-wide
// layer under them keeps the viewer's clicks off the course's own buttons, and dragging on it turns the free
// camera. Also the "Watch replay" buttons of the course's result panels.
#include <string>

#include "platform/core/component.h"
#include "platform/core/input.h"

namespace ds {

class Image;
class Text;
class Slider;
class PointerTarget;
class ReplayPlayer;

class ReplayControls : public Component {
  DS_COMPONENT(ReplayControls)
 public:
  static Ref<ReplayControls> instance;

  ObjectRef overlay;            // shown while a replay plays
  ObjectRef camera;             // the viewer's camera (a Camera above the course's)
  Ref<PointerTarget> dragArea;  // the screen-wide layer under the controls
  Ref<Text> playLabel;
  Ref<Image> playIcon;
  Ref<Text> speedLabel;
  Ref<Text> cameraLabel;
  Ref<Text> timeLabel;
  Ref<Text> statusLabel;
  Ref<Slider> scrubber;
  float chaseDistance = 7.0f;
  float chaseHeight = 2.6f;
  float orbitDistance = 10.0f;
  float orbitDegreesPerSecond = 90.0f;  // keys turn the free camera this fast
  float orbitDegreesPerPixel = 0.25f;   // and dragging this much per canvas pixel

  // ---- The overlay's buttons and the course's "Watch replay" ----
  void PlayPause();
  void Slower();
  void Faster();
  void ToggleCamera();
  void BackToStart();
  void ExitReplay();
  // The scrub bar moved: seek to its place.
  void Scrub();
  // Plays the drive that ended last (the "Watch replay" buttons).
  void WatchLastDrive();

  void Awake() override;

  // ---- From the player, once per shown frame ----
  void SetShown(bool shown);
  void Refresh(const ReplayPlayer& player, const InputFrame& live, float dt);

 private:
  void PlaceCamera(const ReplayPlayer& player, const InputFrame& live, float dt);
  ReplayPlayer* Player() const;

  bool snap_ = true;
  Vec3 smoothed_{0.0f};
  float yaw_ = 0.0f;  // free camera, degrees about the car
  float pitch_ = 25.0f;
  Vec2 lastDrag_{0.0f};
  bool dragging_ = false;
  bool refreshing_ = false;  // the scrub bar is being set to show progress, not moved by the viewer
};

}  // namespace ds
