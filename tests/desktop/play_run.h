#pragma once
// The desktop game played as a player sees it, for the stall check and the frame benchmarks: the real game in a real
// window (a private Xvfb when there is no display), on the menu or on the first course of a chapter driven by the
// autopilot, every frame drawn and shown, each frame's wall time noted.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ds {

class DesktopHost;

namespace testing {

// What a stretch of play cost.
struct PlayStats {
  int frames = 0;
  double wallSeconds = 0.0;
  double longestFrameSeconds = 0.0;
  int longestFrame = 0;            // its index, from 0
  double mainThreadSeconds = 0.0;  // CPU time of the main thread over the stretch
  double processSeconds = 0.0;     // CPU time of every thread (the driver's rasterizers too): the work done
  // What the 3D scene handed the driver over the stretch (main pass, depth prepass and shadow map).
  int64_t drawCalls = 0;
  int64_t triangles = 0;
  int64_t shadowDrawCalls = 0;
  int64_t shadowTriangles = 0;
  int64_t prepassTriangles = 0;
  double FramesPerSecond() const { return wallSeconds > 0.0 ? frames / wallSeconds : 0.0; }
};

class PlayRun {
 public:
  // Opens the game at `width` × `height` with a fresh store holding `prefs` (console `pref set` lines without the
  // prefix, e.g. "GraphicsPreset int 0"). `error` says why when there is no display or the game cannot start.
  PlayRun(int width, int height, const std::vector<std::string>& prefs = {});
  ~PlayRun();
  PlayRun(const PlayRun&) = delete;
  PlayRun& operator=(const PlayRun&) = delete;

  // Shows the menu (chapter 0) or course `level` (from 0) of chapter 1 to 3 with its start page closed and the
  // autopilot driving. False with `error` set when that fails.
  bool Open(int chapter, int level = 0);
  // Plays `seconds` of game time at a fixed `dt`, drawing every frame; stops early after a frame that took longer
  // than `stopAfter` seconds of wall time.
  PlayStats Play(double seconds, double dt = 1.0 / 60.0, double stopAfter = 1e9);
  // Runs a console line; false (and `error`) unless it answers ok.
  bool Run(const std::string& line);

  DesktopHost* host() { return host_.get(); }
  const std::string& error() const { return error_; }
  // False when no X display could be had (tests skip then).
  bool hasDisplay() const { return hasDisplay_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<DesktopHost> host_;
  std::string error_;
  bool hasDisplay_ = false;
};

// Resident and peak resident memory of this process in MB (VmRSS and VmHWM).
double ResidentMegabytes();
double PeakResidentMegabytes();
// Starts the peak over from the present resident size (so one process can measure several runs' peaks).
void ResetPeakResident();

}  // namespace testing
}  // namespace ds
