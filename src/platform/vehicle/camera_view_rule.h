#pragma once
namespace ds {

class World;

// Whether a driving camera's view change goes back to the first view instead (a game rule, a world service; with
// none the views simply cycle).
class CameraViewRule {
 public:
  virtual bool ResetToFirstView(World& world) = 0;

 protected:
  ~CameraViewRule() = default;
};

}  // namespace ds
