/*
 * Replays the best stored drive as a second car and shows the time gap at each checkpoint. Start
 * picks the drive and dresses the car; a null best_ afterwards means no ghost, and LateUpdate then
 * returns at once. Otherwise LateUpdate places the car by the course clock and compares splits
 * whenever the crossed count grows.
 */
#include "game/replay/ghost_car.h"

#include <cmath>
#include <cstdio>

#include "game/course/game_manager.h"
#include "game/replay/course_progress.h"
#include "game/replay/ghost_switch.h"
#include "game/replay/replay_system.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/mesh/car_model.h"
#include "platform/render/render_components.h"
#include "platform/ui/widgets.h"

namespace ds {

DS_DEFINE_COMPONENT(GhostCar)
void GhostCar::Describe(ClassBuilder<GhostCar>& c) {
  c.Field("car", &GhostCar::car)
      .Field("wheels", &GhostCar::wheels)
      .Field("splitPanel", &GhostCar::splitPanel)
      .Field("splitText", &GhostCar::splitText)
      .Field("splitSeconds", &GhostCar::splitSeconds)
      .Field("aheadColor", &GhostCar::aheadColor)
      .Field("behindColor", &GhostCar::behindColor);
}

void GhostCar::Start() {
  car.SetActive(false);
  splitPanel.SetActive(false);
  ReplaySystem* replays = FindReplays(world());
  if (!replays || replays->player().active() || !GhostSwitch::IsOn(Prefs(*this))) return;
  const MenuSharedFields& shared = SharedMenuFields(world());
  best_ = replays->store().Best(shared.modeNo, shared.levelNo);
  if (!best_ || best_->ghost.empty()) {
    // Dropped so that LateUpdate, which tests only best_, never indexes an empty path.
    best_ = nullptr;
    return;
  }
  Dress(best_->header.car);
  car.SetActive(true);
  // Starts from the present count, so only later crossings bring up a split.
  crossed_ = CheckpointsCrossed();
}

void GhostCar::Dress(int carIndex) {
  const auto names = CarModelNames();
  // An index outside the model list falls back to the first model.
  const std::string& model = names[carIndex >= 0 && carIndex < static_cast<int>(names.size()) ? carIndex : 0];
  const CarModelInfo& info = GetCarModelInfo(model);
  if (GameObject* body = car.get())
    if (MeshRenderer* r = body->GetComponent<MeshRenderer>()) r->mesh.name = Name("car/" + model);
  for (size_t i = 0; i < wheels.size() && i < 4; ++i) {
    GameObject* wheel = wheels[i].get();
    if (!wheel) continue;
    wheel->transform().localPosition = info.wheelPositions[i];
    if (MeshRenderer* r = wheel->GetComponent<MeshRenderer>()) r->mesh.name = Name("car/" + model + "/wheel");
  }
}

void GhostCar::LateUpdate() {
  if (!best_) return;
  const GameManager* gm = GameManager::instance.get();
  GameObject* body = car.get();
  if (!gm || !body) return;
  // The pose at the course clock's time, between the two samples around it.
  const std::vector<GhostSample>& path = best_->ghost;
  // The clock turned into samples: at = 12.25 gives i = 12, j = 13 and t = 0.25. Past the end i
  // and j are both the last sample, so the car rests there.
  const float at = std::max(0.0f, gm->elapsedTime) / kGhostSampleSeconds;
  const size_t i = std::min(static_cast<size_t>(at), path.size() - 1);
  const size_t j = std::min(i + 1, path.size() - 1);
  const float t = std::clamp(at - static_cast<float>(i), 0.0f, 1.0f);
  body->transform().SetPositionAndRotation(glm::mix(path[i].position, path[j].position, t),
                                           glm::slerp(path[i].rotation, path[j].rotation, t));

  const size_t crossed = CheckpointsCrossed();
  // Catches up one by one if several were crossed together; crossed_ is the 0-based index of the
  // split.
  for (; crossed_ < crossed; ++crossed_)
    if (crossed_ < best_->splits.size()) ShowSplit(gm->elapsedTime - best_->splits[crossed_]);
  if (splitHiddenAt_ > 0.0 && world().time().time >= splitHiddenAt_) {
    splitPanel.SetActive(false);
    splitHiddenAt_ = 0.0;
  }
}

void GhostCar::ShowSplit(float difference) {
  Text* text = splitText.get();
  if (!text) return;
  char line[32];
  std::snprintf(line, sizeof line, "%s%.2f s", difference < 0.0f ? "\u2212" : "+", std::abs(difference));
  text->text = line;
  text->color = difference < 0.0f ? aheadColor : behindColor;
  splitPanel.SetActive(true);
  splitHiddenAt_ = world().time().time + splitSeconds;
}

}  // namespace ds
