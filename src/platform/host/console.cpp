#include "platform/host/console.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/binding.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/host/expression.h"
#include "platform/host/input_command.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

using OrderedJson = nlohmann::ordered_json;
constexpr long kMaxFramesPerCommand = 10'000'000;

nlohmann::json Vec3Json(Vec3 v) { return {v.x, v.y, v.z}; }

bool ParseInt(const std::string& s, long& out) {
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && end && *end == '\0';
}

bool ParseFloat(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// A finite number that fits a float: a larger one would turn into an infinity on the way.
bool ParseFloat(const std::string& s, float& out) {
  double d = 0;
  if (!ParseFloat(s, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// The text after the first `skip` words of `line`, trimmed.
std::string_view RestAfter(std::string_view line, int skip) {
  size_t i = 0;
  for (int w = 0; w < skip; ++w) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == '"') {
      i = line.find('"', i + 1);
      i = i == std::string_view::npos ? line.size() : i + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::string_view rest = line.substr(i);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
  return rest;
}

const char* TypeName(PrefType t) {
  switch (t) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::String: return "string";
    case PrefType::Missing: break;
  }
  return "missing";
}

GameObject* PlaceObject(const Place& p) {
  if (p.kind != Place::Kind::Field) return p.object;
  if (p.type->kind == TypeKind::Object) return static_cast<ObjectRef*>(p.address)->get();
  if (p.type->kind == TypeKind::Component) {
    Component* c = ComponentTable().Get(*static_cast<SlotId*>(p.address));
    return c ? &c->gameObject() : nullptr;
  }
  return nullptr;
}

// Values as the console shows them: objects (also inside lists and records) as their descriptions.
nlohmann::json ConsoleValue(const TypeInfo& type, void* address) {
  switch (type.kind) {
    case TypeKind::Object: {
      GameObject* o = static_cast<ObjectRef*>(address)->get();
      return o ? DescribeObject(*o) : nlohmann::json(nullptr);
    }
    case TypeKind::List: {
      nlohmann::json a = nlohmann::json::array();
      for (size_t i = 0, n = type.size(address); i < n; ++i) a.push_back(ConsoleValue(*type.element, type.at(address, i)));
      return a;
    }
    case TypeKind::Record: {
      nlohmann::json o = nlohmann::json::object();
      for (const FieldInfo& f : type.cls().fields) o[f.name] = ConsoleValue(*f.type, f.address(address));
      return o;
    }
    default: return WriteValue(type, address);
  }
}

}  // namespace

nlohmann::json DescribeObject(const GameObject& o) {
  nlohmann::json j;
  j["path"] = o.path();
  j["active"] = o.activeSelf();
  j["activeInHierarchy"] = o.activeInHierarchy();
  j["tag"] = o.tag();
  j["position"] = Vec3Json(o.transform().position());
  j["rotation"] = Vec3Json(EulerDegreesFromQuat(o.transform().rotation()));
  j["scale"] = Vec3Json(o.transform().localScale);
  j["childCount"] = o.childCount();
  if (const Text* t = o.GetComponent<Text>()) j["text"] = t->text;
  if (const Slider* s = o.GetComponent<Slider>()) j["value"] = s->value;
  if (const Button* b = o.GetComponent<Button>()) j["interactable"] = b->interactable;
  if (const Image* i = o.GetComponent<Image>()) j["sprite"] = std::string(i->sprite.name.str());
  return j;
}

Console::Console(World& world, PrefsStore& prefs, std::function<void()> runFrame)
    : world_(world), prefs_(prefs), runFrame_(std::move(runFrame)) {}

void Console::RegisterCommand(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

std::string Console::Execute(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
  if (line.empty() || line.front() == '#') return {};
  std::vector<std::string> words;
  std::string error;
  nlohmann::json answer = nlohmann::json::object();
  bool ok = SplitWords(line, words, error);
  // Names may be quoted ("Mouse X"); values are re-read from the raw line where JSON matters.
  for (std::string& word : words)
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
      nlohmann::json v = nlohmann::json::parse(word, nullptr, false);
      word = v.is_string() ? v.get<std::string>() : word.substr(1, word.size() - 2);
    }
  if (ok) {
    // No command may end the session: whatever a handler throws becomes this line's error.
    try {
      ok = Dispatch(words, line, answer, error);
    } catch (const std::exception& e) {
      ok = false;
      answer = nlohmann::json::object();
      error = std::string("the command failed: ") + e.what();
    }
  }
  OrderedJson out;
  out["ok"] = ok;
  if (ok) {
    for (auto it = answer.begin(); it != answer.end(); ++it) out[it.key()] = it.value();
  } else {
    out["error"] = error;
  }
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Console::FrameAnswer(nlohmann::json& answer) const {
  answer["frame"] = world_.time().frameCount;
  answer["time"] = world_.time().time;
  answer["scene"] = world_.activeSceneIndex();
}

bool Console::Dispatch(const std::vector<std::string>& w, std::string_view line, nlohmann::json& answer,
                       std::string& error) {
  const std::string& cmd = w[0];
  const size_t argc = w.size() - 1;
  auto need = [&](size_t n, const char* usage) {
    if (argc >= n) return true;
    error = std::string("usage: ") + usage;
    return false;
  };
  auto sceneFailed = [&] {
    if (world_.sceneError().empty()) return false;
    error = "scene failed to load: " + world_.sceneError();
    return true;
  };

  if (cmd == "frames") {
    long n = 0;
    if (!need(1, "frames N")) return false;
    if (!ParseInt(w[1], n) || n < 0 || n > kMaxFramesPerCommand) {
      error = "frames takes a count from 0 to 10000000";
      return false;
    }
    for (long i = 0; i < n && !sceneFailed(); ++i) runFrame_();
    if (sceneFailed()) return false;
    FrameAnswer(answer);
    return true;
  }
  if (cmd == "wait") {
    double s = 0;
    if (!need(1, "wait SECONDS")) return false;
    if (!ParseFloat(w[1], s) || s < 0) {
      error = "wait takes a number of seconds >= 0";
      return false;
    }
    if (s > 0 && world_.time().timeScale == 0.0f) {
      error = "game time is stopped (time scale 0)";
      return false;
    }
    // No frame moves game time more than the frame cap, so a longer wait could never end within the frame limit.
    const double reach = kMaxFramesPerCommand * Time::kMaxFrameTime * world_.time().timeScale;
    if (s > reach) {
      error = "wait takes at most " + std::to_string(static_cast<long long>(reach)) + " seconds (" +
              std::to_string(kMaxFramesPerCommand) + " frames)";
      return false;
    }
    const double target = world_.time().time + s;
    long frames = 0;
    for (; world_.time().time + 1e-9 < target && frames < kMaxFramesPerCommand && !sceneFailed(); ++frames)
      runFrame_();
    if (sceneFailed()) return false;
    if (world_.time().time + 1e-9 < target) {
      error = "wait stopped after " + std::to_string(frames) + " frames at time " +
              std::to_string(world_.time().time) + ", short of " + std::to_string(target);
      return false;
    }
    FrameAnswer(answer);
    return true;
  }
  if (cmd == "scene") {
    answer["scene"] = world_.activeSceneIndex();
    answer["name"] = world_.activeSceneName();
    answer["loading"] = world_.loading();
    return true;
  }
  if (cmd == "get") {
    if (!need(1, "get EXPR")) return false;
    Place p;
    if (!ResolvePlace(world_, w[1], p, error)) return false;
    if (p.kind == Place::Kind::Field) answer["value"] = ConsoleValue(*p.type, p.address);
    else if (p.kind == Place::Kind::ObjectActive) answer["value"] = p.object->activeSelf();
    else answer["value"] = DescribeObject(*p.object);
    return true;
  }
  if (cmd == "set") {
    if (!need(2, "set EXPR VALUE")) return false;
    Place p;
    if (!ResolvePlace(world_, w[1], p, error)) return false;
    nlohmann::json value;
    if (!ParseArgument(std::string(RestAfter(line, 2)), value, error)) return false;
    if (p.kind == Place::Kind::ObjectActive) {
      if (!value.is_boolean()) {
        error = "active takes true or false";
        return false;
      }
      p.object->SetActive(value.get<bool>());
      return true;
    }
    if (p.kind == Place::Kind::Object) {
      error = "an object cannot be set; set one of its fields";
      return false;
    }
    ReadContext ctx;
    ctx.resolveObject = [&](std::string_view path) { return world_.FindObject(path); };
    return ReadValue(*p.type, p.address, value, ctx, error);
  }
  if (cmd == "call") {
    if (!need(1, "call Class.Operation [ARGS...]")) return false;
    return RunBinding(world_, RestAfter(line, 1), true, error);
  }
  if (cmd == "press" || cmd == "slide") {
    if (!need(cmd == "press" ? 1 : 2, cmd == "press" ? "press EXPR" : "slide EXPR VALUE")) return false;
    Place p;
    if (!ResolvePlace(world_, w[1], p, error)) return false;
    GameObject* o = PlaceObject(p);
    if (!o) {
      error = w[1] + " is not an object";
      return false;
    }
    if (cmd == "press") {
      Button* b = o->GetComponent<Button>();
      if (!b) {
        error = o->path() + " has no Button";
        return false;
      }
      return PressButton(world_, CanvasSize{}, *b, error);
    }
    Slider* s = o->GetComponent<Slider>();
    float v = 0;
    if (!s) {
      error = o->path() + " has no Slider";
      return false;
    }
    if (!ParseFloat(w[2], v)) {
      error = "slide takes a number";
      return false;
    }
    return SlideSlider(world_, *s, v, error);
  }
  if (cmd == "obj") {
    if (!need(1, "obj PATH")) return false;
    GameObject* o = world_.FindObject(w[1]);
    if (!o) {
      error = "no object at " + w[1];
      return false;
    }
    answer["value"] = DescribeObject(*o);
    return true;
  }
  if (cmd == "find") {
    if (!need(1, "find TAG")) return false;
    nlohmann::json paths = nlohmann::json::array();
    for (GameObject* o : world_.FindObjectsWithTag(w[1])) paths.push_back(o->path());
    answer["value"] = paths;
    return true;
  }
  if (cmd == "pref") {
    if (!need(1, "pref get KEY | pref set KEY int|float|string VALUE | pref dump")) return false;
    if (w[1] == "dump") {
      nlohmann::json prefs = nlohmann::json::object();
      for (const PrefsStore::Entry& e : prefs_.Dump()) {
        nlohmann::json v = e.type == PrefType::Int ? nlohmann::json(e.i)
                           : e.type == PrefType::Float ? nlohmann::json(e.f)
                                                       : nlohmann::json(e.s);
        prefs[e.key] = {{"type", TypeName(e.type)}, {"value", v}};
      }
      answer["prefs"] = prefs;
      return true;
    }
    if (w[1] == "get") {
      if (!need(2, "pref get KEY")) return false;
      const PrefType t = prefs_.TypeOf(w[2]);
      answer["type"] = TypeName(t);
      answer["value"] = t == PrefType::Int     ? nlohmann::json(prefs_.GetInt(w[2]))
                        : t == PrefType::Float ? nlohmann::json(prefs_.GetFloat(w[2]))
                        : t == PrefType::String ? nlohmann::json(prefs_.GetString(w[2]))
                                                : nlohmann::json(nullptr);
      return true;
    }
    if (w[1] == "set") {
      if (!need(4, "pref set KEY int|float|string VALUE")) return false;
      const std::string& key = w[2];
      const std::string& type = w[3];
      if (!IsUtf8(key)) {
        error = "a key must be UTF-8 text";
        return false;
      }
      if (type == "int") {
        long v = 0;
        if (!ParseInt(w[4], v) || v < INT32_MIN || v > INT32_MAX) {
          error = "not a 32-bit integer: " + w[4];
          return false;
        }
        prefs_.SetInt(key, static_cast<int32_t>(v));
      } else if (type == "float") {
        float v = 0;
        if (!ParseFloat(w[4], v)) {
          error = "not a number that fits a 32-bit float: " + w[4];
          return false;
        }
        prefs_.SetFloat(key, v);
      } else if (type == "string") {
        nlohmann::json v;
        if (!ParseArgument(std::string(RestAfter(line, 4)), v, error)) return false;
        prefs_.SetString(key, v.is_string() ? v.get<std::string>() : v.dump());
      } else {
        error = "pref types are int, float and string";
        return false;
      }
      return true;
    }
    error = "pref takes get, set or dump";
    return false;
  }
  if (cmd == "input") return InputCommand(world_.input(), {w.begin() + 1, w.end()}, answer, error);
  if (cmd == "log") {
    nlohmann::json lines = nlohmann::json::array();
    for (const LogLine& l : TakeLogLines())
      lines.push_back({{"level", l.level == LogLevel::Info ? "info" : "error"}, {"text", l.text}});
    answer["lines"] = lines;
    return true;
  }
  if (cmd == "quit") {
    quit_ = true;
    return true;
  }
  auto it = commands_.find(cmd);
  if (it != commands_.end()) return it->second({w.begin() + 1, w.end()}, answer, error);
  error = "unknown command " + cmd;
  return false;
}

}  // namespace ds
