#pragma once
// The headless console: one command per line in, exactly one JSON line out ({"ok":true,...} or
// {"ok":false,"error":"..."}). Every command is one entry of a table: its name, its usage text and a small handler.
// The console brings frames, wait, scene, get, set, call, press, slide, obj, find, pref, input, log, help and quit;
// the game adds its own (ads, autopilot, replay, hash). `help` lists the table; an unknown command answers with the
// nearest names.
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
  // Adds a command (or replaces the one of that name). `usage` is what `help` shows and what a line with fewer than
  // `minArgs` words after the name is answered with.
  void RegisterCommand(std::string name, std::string usage, Command command, size_t minArgs = 0);

 private:
  struct Entry {
    std::string usage;
    size_t minArgs = 0;
    Command run;
  };

  bool Dispatch(std::vector<std::string>& words, nlohmann::json& answer, std::string& error);
  void RegisterBuiltins();
  // The text after the first `skip` words of the line being executed (values whose JSON form matters).
  std::string_view RestAfter(int skip) const;
  void FrameAnswer(nlohmann::json& answer) const;
  bool SceneFailed(std::string& error) const;
  std::string NearestNames(std::string_view name) const;

  // The built-in commands (console_commands.cpp).
  bool Frames(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error);
  bool Wait(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error);
  bool Scene(nlohmann::json& answer) const;
  bool Get(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error);
  bool Set(const std::vector<std::string>& args, std::string& error);
  bool Press(const std::vector<std::string>& args, std::string& error);
  bool Slide(const std::vector<std::string>& args, std::string& error);
  bool Obj(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error);
  bool Find(const std::vector<std::string>& args, nlohmann::json& answer) const;
  bool Pref(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error);
  bool PrefSet(const std::vector<std::string>& args, std::string& error);
  bool InputCommand(const std::vector<std::string>& args, std::string& error);
  bool Help(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) const;

  World& world_;
  PrefsStore& prefs_;
  std::function<void()> runFrame_;
  std::map<std::string, Entry, std::less<>> commands_;
  std::string_view line_;  // the line being executed, valid during Execute
  bool quit_ = false;
};

}  // namespace ds
