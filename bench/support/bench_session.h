#pragma once
// A headless game for a benchmark: the real content, a fresh store in a temporary folder, the start-up scene run
// for a frame (so the keep-alive managers exist), no log echo; console lines and a course started as the menu would.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "game/state/progress.h"
#include "platform/core/log.h"

namespace ds {

struct BenchSession {
  static constexpr double kFrame = 1.0 / 60.0;

  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;

  explicit BenchSession(const std::filesystem::path& contentDir = DS_CONTENT_DIR) {
    static const bool registered = (RegisterAllClasses(), SetLogEcho(false), true);
    (void)registered;
    dir = std::filesystem::temp_directory_path() / ("ds-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string error;
    session = CreateHeadlessGame(contentDir, dir / "prefs.sqlite3", error);
    if (!session) std::fprintf(stderr, "%s\n", error.c_str());
    session->world().Frame(kFrame);
  }
  ~BenchSession() {
    session.reset();
    std::filesystem::remove_all(dir);
  }
  World& world() { return session->world(); }
  // Chooses chapter and level as the menu does, then loads the course scene and runs its first frame.
  void StartCourse(int modeNo, int levelNo) {
    SharedMenuFields(world()).modeNo = modeNo;
    SharedMenuFields(world()).levelNo = levelNo;
    std::string error;
    if (!world().LoadSceneNow(2, error)) std::fprintf(stderr, "%s\n", error.c_str());
    world().Frame(kFrame);
  }
  // One console line; false (with the answer on stderr) unless it is ok.
  bool Run(const std::string& line) {
    const std::string answer = session->console().Execute(line);
    if (answer.find("\"ok\":true") != std::string::npos) return true;
    std::fprintf(stderr, "%s -> %s\n", line.c_str(), answer.c_str());
    return false;
  }
};

}  // namespace ds
