/*
 * Parses the host's options, builds a game session from them and runs the console over it. Create
 * opens the preferences, catalogue and scenes first, points the world at them through raw
 * pointers, then makes the console, runs `setup` and loads the first scene. The session owns all
 * of these parts, and its destructor takes the world down before the last flush of the store.
 * RunConsole feeds lines to the finished session until the input ends, a quit is requested or a
 * scene error appears.
 */
#include "platform/host/session.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>

#include "platform/core/log.h"
#include "platform/mesh/mesh_registry.h"
#include "platform/ui/layout.h"

#ifndef DS_CONTENT_DIR
// A fallback relative to the working directory, for builds that do not define a content directory.
#define DS_CONTENT_DIR "content"
#endif

namespace ds {

bool ParseHostOptions(int argc, char** argv, HostOptions& o, std::string& error) {
  o.contentDir = DS_CONTENT_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Advances `i` past the value so that the loop does not read it again as an option. The next
    // word is taken whatever it looks like: `--script --headless` names "--headless" as the
    // script.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--prefs") {
      if (!value(v)) return false;
      o.prefsPath = v;
    } else if (a == "--script") {
      if (!value(v)) return false;
      o.script = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      o.screenshot = v;
    } else if (a == "--replay") {
      if (!value(v)) return false;
      o.replay = v;
    } else if (a == "--content") {
      if (!value(v)) return false;
      o.contentDir = v;
    } else if (a == "--dt") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.frameTime = std::strtod(v.c_str(), &end);
      // Written as !(x > 0.0) so that NaN, which fails every ordered comparison, is refused as
      // well. An empty value parses as 0 and is refused too; exactly 1 passes.
      if (!end || *end || !(o.frameTime > 0.0) || o.frameTime > 1.0) {
        error = "--dt takes seconds between 0 and 1";
        return false;
      }
    } else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.seed = std::strtoull(v.c_str(), &end, 10);
      // An empty value leaves `end` on the terminator and would pass as seed 0, hence the separate
      // test.
      if (!end || *end || v.empty()) {
        error = "--seed takes a whole number";
        return false;
      }
    } else {
      error = "unknown option " + a +
              "\nusage: drivingschool [--headless] [--prefs PATH] [--dt SECONDS] [--seed N] [--script FILE] "
              "[--screenshot FILE] [--content DIR] [--autopilot] [--replay FILE]";
      return false;
    }
  }
  return true;
}

HeadlessPlatform::HeadlessPlatform(std::filesystem::path deviceIdFile) : deviceIdFile_(std::move(deviceIdFile)) {}

bool HeadlessPlatform::OpenUrl(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    LogError("refusing to open link: " + std::string(url));
    return false;
  }
  LogInfo("open link: " + std::string(url));
  return true;
}

// Answers from memory after the first call. Before that it takes the file's first line if that has
// 32 characters; otherwise, as with a missing file, it makes 32 new hex digits and writes them
// out.
const std::string& HeadlessPlatform::DeviceId() {
  if (!deviceId_.empty()) return deviceId_;
  std::ifstream in(deviceIdFile_);
  std::getline(in, deviceId_);
  if (deviceId_.size() == 32) return deviceId_;
  std::random_device rd;
  static const char* kHex = "0123456789abcdef";
  deviceId_.clear();
  for (int i = 0; i < 32; ++i) deviceId_ += kHex[rd() % 16];
  std::error_code ec;
  // With an error code the call does not throw. If the directory is still missing, the stream
  // below fails to open and that failure is logged.
  std::filesystem::create_directories(deviceIdFile_.parent_path(), ec);
  std::ofstream out(deviceIdFile_);
  out << deviceId_ << "\n";
  if (!out) LogError("cannot keep the device id in " + deviceIdFile_.string());
  return deviceId_;
}

std::unique_ptr<GameSession> GameSession::Create(const HostOptions& options, std::unique_ptr<HeadlessPlatform> platform,
                                                 const std::function<void(GameSession&)>& setup, std::string& error) {
  // The constructor is private, so make_unique cannot call it. On each early return below, the
  // half-built session is destroyed, which is why the destructor tests `prefs_`.
  auto s = std::unique_ptr<GameSession>(new GameSession());
  s->options_ = options;
  const std::filesystem::path prefsPath = options.prefsPath.empty() ? PrefsStore::DefaultPath() : options.prefsPath;
  s->prefs_ = PrefsStore::Open(prefsPath, error);
  if (!s->prefs_) return nullptr;
  s->graphics_ = std::make_unique<GraphicsOptions>(*s->prefs_);
  s->catalog_.SetMeshLookup([](std::string_view name) { return HasMesh(name); });
  if (!s->catalog_.Load(options.contentDir, error)) return nullptr;
  s->scenes_ = ContentSceneSource::Open(options.contentDir, error);
  if (!s->scenes_) return nullptr;
  s->platform_ = std::move(platform);
  s->world_ = std::make_unique<World>();
  World& w = *s->world_;
  w.random().Seed(options.seed);
  // A fixed frame time makes a run frame-exact, loads included; the desktop game switches to real loading when the
  // player takes over.
  w.SetLoadTiming(LoadTiming::OnGameClock);
  w.SetPlatform(s->platform_.get());
  w.SetSceneSource(s->scenes_.get());
  w.SetService<ContentCache>(&s->scenes_->cache());  // what the scene loads read, for the objects they make
  w.SetService<PrefsStore>(s->prefs_.get());
  w.SetService<GraphicsOptions>(s->graphics_.get());
  // The catalogue is a member of the heap-allocated session, so this address stays good when the
  // unique_ptr is moved to the caller.
  AssetCatalog* catalog = &s->catalog_;
  w.SetService<AssetCatalog>(catalog);  // what materials look like, for UI that shows them (paint swatches)
  w.SetAssetValidator([catalog](TypeKind kind, Name name) { return catalog->Exists(kind, name); });
  const double dt = options.frameTime;
  GameSession* raw = s.get();
  s->runFrame_ = [raw, dt] { raw->world().Frame(dt); };
  // The lambda looks up `runFrame_` at each call instead of copying it, so a runner set later
  // through SetFrameRunner also serves the console.
  s->console_ = std::make_unique<Console>(w, *s->prefs_, [raw] { raw->runFrame_(); });
  // Runs before scene 0 loads, so what it installs is already there for that scene.
  if (setup) setup(*s);
  if (!w.LoadSceneNow(0, error)) return nullptr;
  return s;
}

GameSession::~GameSession() {
  // Left to the automatic member destruction, the world would go after this body has run, and its
  // last writes would miss the flush.
  world_.reset();  // components may write the store as they go
  if (prefs_) prefs_->Flush();
}

// Returns 0 at the end of input or on a quit, 1 when the script cannot be opened, and 2 as soon as
// a line leaves a scene error behind.
int RunConsole(GameSession& session) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (!session.options().script.empty()) {
    file.open(session.options().script);
    if (!file) {
      std::fprintf(stderr, "error: cannot read script %s\n", session.options().script.string().c_str());
      return 1;
    }
    in = &file;
  }
  std::string line;
  // The quit tests come before getline, so that after a quit the loop does not wait for another
  // line on standard input.
  while (!session.console().quitRequested() && !session.platform().quitRequested() && std::getline(*in, line)) {
    const std::string answer = session.console().Execute(line);
    if (!answer.empty()) {
      std::fwrite(answer.data(), 1, answer.size(), stdout);
      std::fputc('\n', stdout);
      // Flushed per answer, so a program driving the console through a pipe sees each reply before
      // it sends the next line.
      std::fflush(stdout);
    }
    if (!session.world().sceneError().empty()) return 2;
  }
  return 0;
}

}  // namespace ds
