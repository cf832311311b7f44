// The control scheme buttons of the course screen and the camera reset before leaving.
#include <string>

#include "game/course/game_manager.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {

namespace {
constexpr int kSchemeCount = 4;
constexpr int kFallbackScheme = 2;  // the first-run scheme, the steering wheel
}  // namespace

void GameManager::setControlls(int index) {
  if (index < 0 || index >= kSchemeCount) {
    LogError("course: no control scheme " + std::to_string(index) + "; the stored scheme stays");
    return;
  }
  Prefs(*this).SetInt(keys::kController, index);
  ShowControlScheme(Prefs(*this).GetInt(keys::kController));
}

void GameManager::ControlsOnStart() { ShowControlScheme(Prefs(*this).GetInt(keys::kController)); }

void GameManager::ShowControlScheme(int scheme) {
  const int buttons = static_cast<int>(buttonControllers.size());
  for (int i = 0; i < buttons; ++i)
    if (Image* image = buttonControllers[i].get(); image && i < static_cast<int>(UnSelectedControllers.size()))
      image->sprite = UnSelectedControllers[i];
  // A stored value that selects no scheme is bad data: show the first-run scheme's look and leave the vehicle's
  // control as it is.
  const bool valid = scheme >= 0 && scheme < kSchemeCount;
  if (!valid) LogError("course: stored Controller " + std::to_string(scheme) + " selects no control scheme");
  const int shown = valid ? scheme : kFallbackScheme;
  if (shown < buttons && shown < static_cast<int>(SelectedControllers.size()))
    if (Image* image = buttonControllers[shown].get()) image->sprite = SelectedControllers[shown];
  if (valid) MobileControls::SetMobileControlScheme(world(), scheme);
}

void GameManager::CamHandle() {
  canmHandle = true;
  if (DrivingCamera* camera = world().FindObjectOfType<DrivingCamera>()) camera->ChangeView();
}

bool CourseCameraRule::ResetToFirstView(World&) {
  const GameManager* gm = GameManager::instance.get();
  return gm && gm->canmHandle;
}

}  // namespace ds
