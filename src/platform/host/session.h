#pragma once
// What both hosts share: command-line options, the preferences store, the content catalogue and scenes, the world
// and the console.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/platform.h"
#include "platform/core/world.h"
#include "platform/host/console.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/asset_catalog.h"
#include "scenes/scene_loader.h"

namespace ds {

struct HostOptions {
  bool headless = false;
  std::filesystem::path prefsPath;  // empty: the default location
  double frameTime = 1.0 / 60.0;    // headless frame time
  uint64_t seed = 1;
  std::filesystem::path script;
  std::filesystem::path screenshot;
  std::filesystem::path contentDir;
  bool autopilot = false;
  std::filesystem::path replay;  // a replay file to play at start
};

// Parses the command line; false with a usage message on a bad option.
bool ParseHostOptions(int argc, char** argv, HostOptions& options, std::string& error);

// A platform for hosts without a device: links are logged, the device id lives in a file beside the store.
class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(std::filesystem::path deviceIdFile);
  void SetKeepScreenAwake(bool awake) override { keepAwake_ = awake; }
  void Quit() override { quit_ = true; }
  bool OpenUrl(std::string_view url) override;
  const std::string& DeviceId() override;
  bool quitRequested() const { return quit_; }
  bool keepScreenAwake() const { return keepAwake_; }

 protected:
  std::filesystem::path deviceIdFile_;
  std::string deviceId_;
  bool quit_ = false;
  bool keepAwake_ = false;
};

class GameSession {
 public:
  // Opens the store, reads the catalogue and the scene list, makes the world, runs `setup` (the game installs its
  // systems and console commands) and loads scene 0. Null with a clear message on any failure.
  static std::unique_ptr<GameSession> Create(const HostOptions& options, std::unique_ptr<HeadlessPlatform> platform,
                                             const std::function<void(GameSession&)>& setup, std::string& error);
  ~GameSession();

  World& world() { return *world_; }
  PrefsStore& prefs() { return *prefs_; }
  AssetCatalog& catalog() { return catalog_; }
  HeadlessPlatform& platform() { return *platform_; }
  Console& console() { return *console_; }
  const HostOptions& options() const { return options_; }
  // The host sets how a console `frames` step runs (the desktop host also draws).
  void SetFrameRunner(std::function<void()> runFrame) { runFrame_ = std::move(runFrame); }

 private:
  GameSession() = default;
  HostOptions options_;
  std::unique_ptr<PrefsStore> prefs_;
  AssetCatalog catalog_;
  std::unique_ptr<ContentSceneSource> scenes_;
  std::unique_ptr<HeadlessPlatform> platform_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Console> console_;
  std::function<void()> runFrame_;
};

// Runs the console over the script file or standard input until EOF or `quit`. Returns the process exit code.
int RunConsole(GameSession& session);

}  // namespace ds
