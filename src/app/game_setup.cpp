/*
 * Assembles a playable session from the platform's parts and the game's. SetUpGame is the
 * installer handed to GameSession::Create: it adds the world systems, applies the stored settings,
 * registers console commands and ends by installing replays. A replay from the command line is
 * started afterwards, on the finished session, because it looks up the replay system installed
 * there. The replay folder and the device-id file both take their place from the directory of the
 * preferences store.
 */
#include "app/game_setup.h"

#include "app/ads_install.h"
#include "game/ads/ads_manager.h"
#include "game/autopilot/autopilot.h"
#include "game/course/game_manager.h"
#include "game/game_classes.h"
#include "game/replay/course_content.h"
#include "game/replay/replay_console.h"
#include "game/replay/replay_system.h"
#include "game/settings/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_theme.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {

// main calls this before it creates a session by either route. CreateHeadlessGame does not call
// it, so its callers have to see to registration themselves.
void RegisterAllClasses() {
  RegisterUiClasses();
  RegisterRenderClasses();
  RegisterAudioSourceClass();
  RegisterPhysicsClasses();
  RegisterVehicleClasses();
  RegisterGameClasses();
}

void SetUpGame(GameSession& session) {
  session.world().AddSystem(std::make_unique<PhysicsSystem>(session.world()));
  World& world = session.world();
  // The world owns the course's rule object and offers it under the CameraViewRule type, so code
  // that asks for that type needs no knowledge of the course.
  world.SetService<CameraViewRule>(&world.OwnedService<CourseCameraRule>());
  std::string error;
  ClipLibrary clips = LoadClipLibrary(session.options().contentDir / "sounds", error);
  if (!error.empty()) LogError(error);  // the clips that loaded still play
  session.world().AddSystem(std::make_unique<AudioSystem>(session.world(), std::move(clips)));
  InstallAds(session);
  InstallAdRequests(world);
  world.AddSystem(std::make_unique<UiTheme>());
  // The stored settings are checked before anything below reads them, then the controls go to the
  // input and the rest is applied to the world, whose physics, audio and theme systems were added
  // above.
  CheckStoredSettings(session.prefs());
  LoadStoredControls(session.prefs(), world.input());
  ApplySettings(session.prefs(), world);
  session.console().RegisterCommand(
      "autopilot", kAutopilotUsage,
      [&world](const std::vector<std::string>& args, nlohmann::json& answer, std::string& commandError) {
        return AutopilotCommand(world, args, answer, commandError);
      });
  if (session.options().autopilot) EngageAutopilot(world);
  InstallReplays(session);
}

void InstallReplays(GameSession& session) {
  const HostOptions& options = session.options();
  // With a store at /tmp/a/prefs.json the drives go to /tmp/a/replays; an empty path option means
  // the default store's directory.
  const std::filesystem::path prefs = options.prefsPath.empty() ? PrefsStore::DefaultPath() : options.prefsPath;
  World& world = session.world();
  // The commands below capture this reference, so they rely on the system staying in the world for
  // as long as the console can call them.
  ReplaySystem& replays = world.AddSystem(std::make_unique<ReplaySystem>(
      world, prefs.parent_path() / "replays", GameVersion(), HashCourseContent(options.contentDir)));
  session.console().RegisterCommand(
      "replay", kReplayUsage,
      [&world, &replays](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
        return ReplayCommand(world, replays, args, answer, error);
      });
  session.console().RegisterCommand(
      "hash", kHashUsage, [&world](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
        return HashCommand(world, args, answer, error);
      });
}

bool StartCommandLineReplay(GameSession& session, std::string& error) {
  // No replay on the command line counts as success, so callers can call this unconditionally.
  if (session.options().replay.empty()) return true;
  ReplaySystem* replays = FindReplays(session.world());
  return replays && replays->WatchFile(session.options().replay, error);
}

std::unique_ptr<HeadlessPlatform> MakeHeadlessPlatform(const HostOptions& options) {
  const std::filesystem::path prefs = options.prefsPath.empty() ? PrefsStore::DefaultPath() : options.prefsPath;
  return std::make_unique<HeadlessPlatform>(prefs.parent_path() / "device-id");
}

std::unique_ptr<GameSession> CreateHeadlessGame(const std::filesystem::path& contentDir,
                                                const std::filesystem::path& prefsPath, std::string& error) {
  HostOptions options;
  options.headless = true;
  options.contentDir = contentDir;
  options.prefsPath = prefsPath;
  // SetUpGame is passed along just as main does it, so a game made here has the same systems and
  // commands as a headless run.
  return GameSession::Create(options, MakeHeadlessPlatform(options), SetUpGame, error);
}

}  // namespace ds
