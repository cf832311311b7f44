/*
 * Starts the real game on a throwaway preference store, steps it at a fixed rate and adds up what
 * the frames cost. The constructor builds the directory, the store and the environment before the
 * host, because the host is created from them. Open then brings up a scene through console lines,
 * and Play steps it and gathers the figures. Failures leave their reason in error_, and without a
 * host Run and Open return false and Play returns empty figures.
 */
#include "play_run.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/desktop_host.h"
#include "app/game_setup.h"
#include "game/state/progress.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gfx/renderer.h"
#include "platform/prefs/prefs_store.h"
#include "x_display.h"

namespace ds::testing {
namespace {

double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// "KEY int|float|string VALUE" into the store; false for a line of another shape.
bool WritePref(PrefsStore& store, const std::string& line) {
  std::istringstream words(line);
  // Words are split at white space, so "CarName string Red Car" stores just "Red". A value that is
  // not a number after int or float makes std::stoi or std::stof throw instead of returning false.
  std::string key, type, value;
  if (!(words >> key >> type >> value)) return false;
  if (type == "int") store.SetInt(key, std::stoi(value));
  else if (type == "float") store.SetFloat(key, std::stof(value));
  else if (type == "string") store.SetString(key, value);
  else return false;
  return true;
}

double StatusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The field must start the line and include its colon. strtod skips the padding and stops at
    // the unit, so "VmRSS:  204800 kB" gives 204800 / 1024 = 200. A field that is not found gives
    // 0.
    if (line.rfind(field, 0) == 0)
      return std::strtod(line.c_str() + std::char_traits<char>::length(field), nullptr) / 1024.0;
  }
  return 0.0;
}

}  // namespace

PlayRun::PlayRun(int width, int height, const std::vector<std::string>& prefs) {
  // The initializer of a function-local static runs once per process, so later runs do not
  // register the classes again.
  static const bool registered = (RegisterAllClasses(), true);
  (void)registered;
  SetLogEcho(false);
  error_ = EnsureXDisplay();
  hasDisplay_ = error_.empty();
  if (!hasDisplay_) return;
  static int runs = 0;
  // The process id keeps parallel test processes apart, and the counter keeps apart several runs
  // within one process.
  dir_ =
      std::filesystem::temp_directory_path() / ("ds-play-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  HostOptions options;
  options.contentDir = DS_CONTENT_DIR;
  options.prefsPath = dir_ / "prefs.sqlite3";
  if (!prefs.empty()) {
    // The store lives only inside this block, so it is destroyed before the host opens the same
    // file.
    std::unique_ptr<PrefsStore> store = PrefsStore::Open(options.prefsPath, error_);
    if (!store) return;
    for (const std::string& line : prefs) {
      if (!WritePref(*store, line)) {
        error_ = "not a preference: " + line;
        return;
      }
    }
  }
  setenv("DS_WINDOW_SIZE", (std::to_string(width) + "x" + std::to_string(height)).c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  host_ = DesktopHost::Create(options, SetUpGame, error_);
}

PlayRun::~PlayRun() {
  // The host goes first because its preferences file lies in the directory removed next. dir_ is
  // still empty when there was no display.
  host_.reset();
  if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

bool PlayRun::Run(const std::string& line) {
  if (!host_) return false;
  const std::string answer = host_->session().console().Execute(line);
  // The ok must stand at the very start or after one character, such as an opening brace; the same
  // text deeper in an answer does not count.
  if (answer.find("\"ok\":true") == 0 || answer.find("\"ok\":true") == 1) return true;
  error_ = line + " -> " + answer;
  return false;
}

bool PlayRun::Open(int chapter, int level) {
  if (!host_) return false;
  // No consent form and no ad cards over what is measured; banners still show where the game puts them.
  if (!Run("ads consent status not-required")) return false;
  if (chapter > 0 && !Run("ads fill 0")) return false;
  World& world = host_->session().world();
  if (chapter == 0) return world.LoadSceneNow(1, error_) && Run("frames 1");
  // Chapter and level are written before scene 2 loads, and one frame runs before its start page
  // is pressed. Chapter 3 has no page to press and goes straight to the autopilot.
  SharedMenuFields(world).modeNo = chapter;
  SharedMenuFields(world).levelNo = level;
  if (!world.LoadSceneNow(2, error_) || !Run("frames 1")) return false;
  const std::string page = "Page" + std::to_string(level) + "/Start";
  if (chapter == 1 && !Run("press /Canvas/CityInstructions/" + page)) return false;
  if (chapter == 2 && !Run("press /Canvas/MultiStoryInstructions/" + page)) return false;
  return Run("autopilot on");
}

PlayStats PlayRun::Play(double seconds, double dt, double stopAfter) {
  PlayStats stats;
  if (!host_) return stats;
  // Adding 0.5 rounds to the nearest frame, so 20 s at 1/60 gives 1200 even if the division lands
  // just under it.
  int frames = static_cast<int>(seconds / dt + 0.5);
  const double threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  auto last = std::chrono::steady_clock::now();
  const auto start = last;
  for (int i = 0; i < frames; ++i) {
    host_->Step(dt);
    const RenderStats& scene = host_->renderer().Stats();
    stats.drawCalls += scene.drawCalls;
    stats.triangles += scene.triangles;
    stats.shadowDrawCalls += scene.shadowDrawCalls;
    stats.shadowTriangles += scene.shadowTriangles;
    stats.prepassTriangles += scene.prepassTriangles;
    const auto now = std::chrono::steady_clock::now();
    const double took = std::chrono::duration<double>(now - last).count();
    last = now;
    if (took > stats.longestFrameSeconds) {
      stats.longestFrameSeconds = took;
      stats.longestFrame = i;
    }
    // Lowering the bound both ends the loop and leaves the true count: a slow frame at index 41
    // makes it 42.
    if (took > stopAfter) frames = i + 1;
  }
  stats.frames = frames;
  stats.wallSeconds = std::chrono::duration<double>(last - start).count();
  stats.mainThreadSeconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
  stats.processSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
  return stats;
}

double ResidentMegabytes() { return StatusMegabytes("VmRSS:"); }
double PeakResidentMegabytes() { return StatusMegabytes("VmHWM:"); }

void ResetPeakResident() {
  // The text is buffered and reaches the kernel when the stream is destroyed on return.
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";  // "5" resets the peak resident size to the present one
}

}  // namespace ds::testing
