/*
 * Records what happens to a test component as "label.what" strings in one shared list, which the
 * tests read to check order. The field and method table built here lets scene content fill a probe
 * and lets delayed calls find its handler by name. The tasks suspend between frames and then
 * change a counter or add an entry stamped with the frame number.
 */
#include "probe.h"

#include "platform/render/render_components.h"
#include "platform/ui/widgets.h"

namespace ds::test {

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

DS_DEFINE_RECORD(Pair)
void Pair::Describe(ClassBuilder<Pair>& c) { c.Field("key", &Pair::key).Field("value", &Pair::value); }

Ref<Probe> Probe::instance;

DS_DEFINE_COMPONENT(Probe)
void Probe::Describe(ClassBuilder<Probe>& c) {
  c.Instance(&Probe::instance)
      .Field("value", &Probe::value)
      .Field("speed", &Probe::speed)
      .Field("flag", &Probe::flag)
      .Field("label", &Probe::label)
      .Field("offset", &Probe::offset)
      .Field("tint", &Probe::tint)
      .Field("target", &Probe::target)
      .Field("other", &Probe::other)
      .Field("numbers", &Probe::numbers)
      .Field("targets", &Probe::targets)
      .Field("pairs", &Probe::pairs)
      .Field("sprite", &Probe::sprite)
      .Field("createChildInStart", &Probe::createChildInStart)
      .Field("hideTargetInAwake", &Probe::hideTargetInAwake)
      .Field("keepAlive", &Probe::keepAlive)
      .Method("Bump", &Probe::Bump)
      .Method("Add", &Probe::Add)
      .Method("Rename", &Probe::Rename)
      .Handler("Ping", &Probe::Ping);
}

void Probe::Awake() {
  // The first probe to wake keeps the slot while it lives; later ones leave it alone.
  if (!instance) instance = this;
  if (hideTargetInAwake) target.SetActive(false);
  if (keepAlive) world().DontDestroyOnLoad(gameObject());
  Log("Awake");
}
void Probe::OnEnable() { Log("OnEnable"); }
void Probe::Start() {
  Log("Start");
  if (createChildInStart) {
    GameObject& child = gameObject().CreateChild("Spawned");
    Probe& p = child.AddComponent<Probe>();
    // The label arrives after AddComponent but before the child's Start, which waits for the next
    // frame, so that entry reads "spawned.Start".
    p.label = "spawned";
  }
}
void Probe::Update() { Log("Update"); }
void Probe::OnDisable() { Log("OnDisable"); }
void Probe::OnDestroy() { Log("OnDestroy"); }

Task Probe::CountFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    ++value;
    co_await NextFrame{};
  }
}

Task Probe::WaitThenMark(double seconds) {
  co_await WaitSeconds{seconds};
  Events().push_back(label + ".waited@" + std::to_string(world().time().frameCount));
}

Task Probe::WaitForFlag() {
  // The condition reads the member through this, so setting flag from outside ends the wait.
  co_await WaitUntil{[this] { return flag; }};
  Events().push_back(label + ".flag@" + std::to_string(world().time().frameCount));
}

void RegisterTestClasses() {
  RegisterClass(Probe::StaticClass());
  RegisterUiClasses();
  RegisterRenderClasses();
}

}  // namespace ds::test
