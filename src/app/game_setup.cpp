#include "app/game_setup.h"

#include "game/game_classes.h"
#include "platform/render/render_components.h"
#include "platform/ui/widgets.h"

namespace ds {

void RegisterAllClasses() {
  RegisterUiClasses();
  RegisterRenderClasses();
  RegisterGameClasses();
}

void SetUpGame(GameSession&) {}

std::unique_ptr<HeadlessPlatform> MakeHeadlessPlatform(const HostOptions& options) {
  const std::filesystem::path prefs = options.prefsPath.empty() ? PrefsStore::DefaultPath() : options.prefsPath;
  return std::make_unique<HeadlessPlatform>(prefs.parent_path() / "device-id");
}

}  // namespace ds
