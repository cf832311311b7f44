#pragma once
// The headless console: one command per line in, exactly one JSON line out ({"ok":true,...} or
// {"ok":false,"error":"..."}). Commands: frames, wait, scene, get, set, call, press, slide, obj, find, pref, input,
// log, quit, and any command a subsystem registers (the ad networks add `ads`).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ds {

class World;
class PrefsStore;
class GameObject;

// The JSON description of an object: path, active flags, tag, transform, and the state of its widgets.
nlohmann::json DescribeObject(const GameObject& object);

class Console {
 public:
  // A command handler gets the words after the command name and fills `answer` (without "ok"); false with `error`.
  using Command = std::function<bool(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error)>;

  // `runFrame` advances the game by one frame (the host decides the frame time and whether it draws).
  Console(World& world, PrefsStore& prefs, std::function<void()> runFrame);

  // Executes one line; returns the answer line (no newline), or an empty string for blank and comment lines.
  std::string Execute(std::string_view line);
  bool quitRequested() const { return quit_; }
  void RegisterCommand(std::string name, Command command);

 private:
  bool Dispatch(const std::vector<std::string>& words, std::string_view rest, nlohmann::json& answer,
                std::string& error);
  void FrameAnswer(nlohmann::json& answer) const;

  World& world_;
  PrefsStore& prefs_;
  std::function<void()> runFrame_;
  std::map<std::string, Command, std::less<>> commands_;
  bool quit_ = false;
};

}  // namespace ds
