#pragma once
// Test components: a Probe that records its lifecycle into a shared event list and carries one field of each kind.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/task.h"
#include "platform/core/world.h"

namespace ds::test {

std::vector<std::string>& Events();

struct Pair {
  DS_RECORD(Pair)
  std::string key;
  int value = 0;
};

class Probe : public Component {
  DS_COMPONENT(Probe)
 public:
  static Ref<Probe> instance;
  int value = 0;
  float speed = 0.0f;
  bool flag = false;
  std::string label;
  Vec3 offset{0.0f};
  Color tint;
  ObjectRef target;
  Ref<Probe> other;
  std::vector<int> numbers;
  std::vector<ObjectRef> targets;
  std::vector<Pair> pairs;
  SpriteRef sprite;

  // Behaviour switches for tests.
  bool createChildInStart = false;
  bool hideTargetInAwake = false;
  bool keepAlive = false;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Bump() { ++value; }
  void Add(int amount) { value += amount; }
  void Rename(std::string name) { label = std::move(name); }
  void Ping() { Events().push_back(label + ".Ping@" + std::to_string(world().time().frameCount)); }
  Task CountFrames(int frames);
  Task WaitThenMark(double seconds);
  Task WaitForFlag();

 private:
  void Log(const char* what) { Events().push_back(label + "." + what); }
};

// Registers Probe and the UI/render classes (idempotent).
void RegisterTestClasses();

}  // namespace ds::test
