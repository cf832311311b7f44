#pragma once
// A real game session (real store on disk, the game's content) on a store of its own, driven through the console
// the way a player would. The end-to-end test fixtures build on it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/host/session.h"

namespace ds::test {

class ConsoleSession {
 public:
  ConsoleSession();  // makes a fresh, empty store folder; no game runs yet
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // Starts the game on the game's content (or `contentDir`) with its store in `dir`; `setup` runs after the game's
  // own set-up, before scene 0 loads. False (and a failed test) when the game does not start.
  bool OpenGame(const std::function<void(GameSession&)>& setup = {});
  bool OpenGame(const std::filesystem::path& contentDir, const std::function<void(GameSession&)>& setup = {});
  // Closes the game and removes its store.
  void Close();

  World& world() { return session->world(); }

  // One console line and its answer; Ok and Fails also check the answer's verdict.
  nlohmann::json Run(const std::string& line);
  nlohmann::json Ok(const std::string& line);
  std::string Fails(const std::string& line);  // the error text
  // The `value` of `get EXPR`.
  nlohmann::json Get(const std::string& expr) { return Ok("get " + expr)["value"]; }
  // The object description of `obj PATH`.
  nlohmann::json Obj(const std::string& path) { return Ok("obj " + path)["value"]; }
  bool Shown(const std::string& path);  // active in the hierarchy
  std::string Text(const std::string& path);
  nlohmann::json Pref(const std::string& key) { return Ok("pref get " + key)["value"]; }
  int PrefInt(const std::string& key) { return Pref(key).get<int>(); }
  void Frames(int n) { Ok("frames " + std::to_string(n)); }
  // Runs frames until `seconds` of game time have passed.
  void Wait(double seconds) { Ok("wait " + std::to_string(seconds)); }
  int Scene() { return Ok("scene")["scene"].get<int>(); }
  // Switches to scene `index` at once and runs its first frame.
  void LoadScene(int index);
  // The texts of the log lines written since the last take.
  std::vector<std::string> Logs();

  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
};

}  // namespace ds::test
