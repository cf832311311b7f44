// The console's own commands, one handler each, registered with their usage in RegisterBuiltins.
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/binding.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/host/console.h"
#include "platform/host/expression.h"
#include "platform/host/input_command.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

using Args = std::vector<std::string>;
// Bounds the loops of both frames and wait, so a mistyped number cannot ask for an endless run.
constexpr long kMaxFramesPerCommand = 10'000'000;

// The whole word has to be used up, so "12x" and an empty word fail. An overflow is not reported
// here: strtol returns the nearest end of long's range, and the caller's range test has to deal
// with it.
bool ParseInt(const std::string& s, long& out) {
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && end && *end == '\0';
}

// strtod also accepts "inf" and "nan" and turns 1e999 into an infinity; the finite test refuses
// all three.
bool ParseFloat(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// A finite number that fits a float: a larger one would turn into an infinity on the way.
bool ParseFloat(const std::string& s, float& out) {
  double d = 0;
  // 1e39 is a fine double but lies above the float maximum of about 3.4e38, so it is refused.
  // `out` is written only on success.
  if (!ParseFloat(s, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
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
  // Places other than fields already carry their object. A field counts as an object only if it
  // holds an object or component reference; for a component, the result is the object that owns
  // it.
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
  // Recurses through lists and records, so that object references at any depth come out as
  // descriptions.
  switch (type.kind) {
    case TypeKind::Object: {
      GameObject* o = static_cast<ObjectRef*>(address)->get();
      // A null reference is shown as null and keeps its place in a list, so the indices still
      // match those of the expression syntax.
      return o ? DescribeObject(*o) : nlohmann::json(nullptr);
    }
    case TypeKind::List: {
      nlohmann::json a = nlohmann::json::array();
      for (size_t i = 0, n = type.size(address); i < n; ++i)
        a.push_back(ConsoleValue(*type.element, type.at(address, i)));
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

// The object a place names, or null with `error`.
GameObject* ObjectAt(World& world, const std::string& expr, std::string& error) {
  Place p;
  // Resolving writes its own error; the message below is for an expression that resolves to
  // something else, such as a number or an empty reference.
  if (!ResolvePlace(world, expr, p, error)) return nullptr;
  GameObject* o = PlaceObject(p);
  if (!o) error = expr + " is not an object";
  return o;
}

}  // namespace

// The handlers capture `this`, so the table belongs to the Console it was built for. In a copied
// or moved Console they would still act on the first one.
void Console::RegisterBuiltins() {
  using json = nlohmann::json;
  auto add = [this](const char* name, const char* usage, size_t minArgs, Command run) {
    RegisterCommand(name, usage, std::move(run), minArgs);
  };
  add("frames", "frames N", 1, [this](const Args& a, json& out, std::string& e) { return Frames(a, out, e); });
  add("wait", "wait SECONDS", 1, [this](const Args& a, json& out, std::string& e) { return Wait(a, out, e); });
  add("scene", "scene", 0, [this](const Args&, json& out, std::string&) { return Scene(out); });
  add("get", "get EXPR", 1, [this](const Args& a, json& out, std::string& e) { return Get(a, out, e); });
  add("set", "set EXPR VALUE", 2, [this](const Args& a, json&, std::string& e) { return Set(a, e); });
  // The binding gets the raw text after "call" instead of the split words, so quotes and JSON
  // arguments arrive just as they were typed.
  add("call", "call Class.Operation [ARGS...]", 1,
      [this](const Args&, json&, std::string& e) { return RunBinding(world_, RestAfter(1), true, e); });
  add("press", "press EXPR", 1, [this](const Args& a, json&, std::string& e) { return Press(a, e); });
  add("slide", "slide EXPR VALUE", 2, [this](const Args& a, json&, std::string& e) { return Slide(a, e); });
  add("obj", "obj PATH", 1, [this](const Args& a, json& out, std::string& e) { return Obj(a, out, e); });
  add("find", "find TAG", 1, [this](const Args& a, json& out, std::string&) { return Find(a, out); });
  // The minimum is 1 because dump takes nothing more; get and set count their own arguments.
  add("pref", "pref get KEY | pref set KEY int|float|string VALUE | pref dump", 1,
      [this](const Args& a, json& out, std::string& e) { return Pref(a, out, e); });
  add("input", kInputUsage, 1,
      [this](const Args& a, json& out, std::string& e) { return InputCommand(world_.input(), a, out, e); });
  add("log", "log", 0, [](const Args&, json& out, std::string&) {
    json lines = json::array();
    // Each level other than Info is reported as "error".
    for (const LogLine& l : TakeLogLines())
      lines.push_back({{"level", l.level == LogLevel::Info ? "info" : "error"}, {"text", l.text}});
    out["lines"] = lines;
    return true;
  });
  add("help", "help [COMMAND]", 0, [this](const Args& a, json& out, std::string& e) { return Help(a, out, e); });
  // This only raises a flag. The line is still answered, and whoever feeds the console has to look
  // at quitRequested afterwards.
  add("quit", "quit", 0, [this](const Args&, json&, std::string&) {
    quit_ = true;
    return true;
  });
}

// Walks over `skip` words, where a quoted word counts as one, and returns the rest with its quotes
// intact. For the line: set A.b [1, 2] and skip 2 the result is "[1, 2]", which the split words
// would have broken at the space. The result is a view into line_, so it must not be kept after
// Execute returns.
std::string_view Console::RestAfter(int skip) const {
  std::string_view line = line_;
  size_t i = 0;
  for (int w = 0; w < skip; ++w) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == '"') {
      i = line.find('"', i + 1);
      // Without a closing quote the word runs to the end of the line and the rest is empty.
      i = i == std::string_view::npos ? line.size() : i + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  // i never passes the end of the line here, so substr cannot throw; too few words give an empty
  // view.
  std::string_view rest = line.substr(i);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
  return rest;
}

void Console::FrameAnswer(nlohmann::json& answer) const {
  answer["frame"] = world_.time().frameCount;
  answer["time"] = world_.time().time;
  answer["scene"] = world_.activeSceneIndex();
}

bool Console::SceneFailed(std::string& error) const {
  // Leaves `error` alone when nothing failed, so it can serve as a plain loop condition.
  if (world_.sceneError().empty()) return false;
  error = "scene failed to load: " + world_.sceneError();
  return true;
}

bool Console::Frames(const Args& args, nlohmann::json& answer, std::string& error) {
  long n = 0;
  if (!ParseInt(args[0], n) || n < 0 || n > kMaxFramesPerCommand) {
    error = "frames takes a count from 0 to 10000000";
    return false;
  }
  // The check comes before each frame, so a scene that has already failed runs none.
  for (long i = 0; i < n && !SceneFailed(error); ++i) runFrame_();
  // Repeated after the loop to catch a failure in the last frame and in "frames 0", which
  // otherwise just reports the current state.
  if (SceneFailed(error)) return false;
  FrameAnswer(answer);
  return true;
}

bool Console::Wait(const Args& args, nlohmann::json& answer, std::string& error) {
  double s = 0;
  if (!ParseFloat(args[0], s) || s < 0) {
    error = "wait takes a number of seconds >= 0";
    return false;
  }
  // Game time would never advance at scale 0. A wait of 0 seconds is still allowed, since it needs
  // no frame.
  if (s > 0 && world_.time().timeScale == 0.0f) {
    error = "game time is stopped (time scale 0)";
    return false;
  }
  // No frame moves game time more than the frame cap, so a longer wait could never end within the frame limit.
  const double reach = kMaxFramesPerCommand * Time::kMaxFrameTime * world_.time().timeScale;
  // The reach shrinks with the time scale: at 0.5 it is half of what it is at 1.
  if (s > reach) {
    error = "wait takes at most " + std::to_string(static_cast<long long>(reach)) + " seconds (" +
            std::to_string(kMaxFramesPerCommand) + " frames)";
    return false;
  }
  const double target = world_.time().time + s;
  long frames = 0;
  // The tolerance keeps rounding from costing an extra frame: with a target of 3, a clock that is
  // 1e-10 short already counts as there.
  for (; world_.time().time + 1e-9 < target && frames < kMaxFramesPerCommand && !SceneFailed(error); ++frames)
    runFrame_();
  // Tested before the shortfall, because a failed scene also ends the loop early and its message
  // names the real cause.
  if (SceneFailed(error)) return false;
  // The reach assumes frames of the largest size, so shorter ones can use up the frame limit
  // before the target is met.
  if (world_.time().time + 1e-9 < target) {
    error = "wait stopped after " + std::to_string(frames) + " frames at time " + std::to_string(world_.time().time) +
            ", short of " + std::to_string(target);
    return false;
  }
  FrameAnswer(answer);
  return true;
}

bool Console::Scene(nlohmann::json& answer) const {
  answer["scene"] = world_.activeSceneIndex();
  answer["name"] = world_.activeSceneName();
  answer["loading"] = world_.loading();
  return true;
}

bool Console::Get(const Args& args, nlohmann::json& answer, std::string& error) {
  Place p;
  if (!ResolvePlace(world_, args[0], p, error)) return false;
  // An expression that ends on a component arrives here as its object, so the answer is the whole
  // object's description.
  if (p.kind == Place::Kind::Field) answer["value"] = ConsoleValue(*p.type, p.address);
  else if (p.kind == Place::Kind::ObjectActive) answer["value"] = p.object->activeSelf();
  else answer["value"] = DescribeObject(*p.object);
  return true;
}

bool Console::Set(const Args& args, std::string& error) {
  Place p;
  if (!ResolvePlace(world_, args[0], p, error)) return false;
  nlohmann::json value;
  // The value is everything after "set" and the expression. It is parsed before the kind of place
  // is looked at, so a malformed value is reported first.
  if (!ParseArgument(std::string(RestAfter(2)), value, error)) return false;
  if (p.kind == Place::Kind::ObjectActive) {
    // Only true and false will do; a number such as 1 is refused, not converted.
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
  // Lets a value name an object by its path. The lambda captures by reference, so the context must
  // not outlive this call.
  ctx.resolveObject = [&](std::string_view path) { return world_.FindObject(path); };
  return ReadValue(*p.type, p.address, value, ctx, error);
}

bool Console::Press(const Args& args, std::string& error) {
  // The expression may be a path or a field that refers to an object, and both lead to the button
  // on that object.
  GameObject* o = ObjectAt(world_, args[0], error);
  if (!o) return false;
  Button* b = o->GetComponent<Button>();
  if (!b) {
    error = o->path() + " has no Button";
    return false;
  }
  return PressButton(world_, CanvasSize{}, *b, error);
}

bool Console::Slide(const Args& args, std::string& error) {
  GameObject* o = ObjectAt(world_, args[0], error);
  if (!o) return false;
  Slider* s = o->GetComponent<Slider>();
  if (!s) {
    error = o->path() + " has no Slider";
    return false;
  }
  float v = 0;
  if (!ParseFloat(args[1], v)) {
    error = "slide takes a number";
    return false;
  }
  // The outcome is that of SlideSlider, so it can still turn down a number that parsed well, with
  // an error of its own.
  return SlideSlider(world_, *s, v, error);
}

bool Console::Obj(const Args& args, nlohmann::json& answer, std::string& error) {
  // Takes a plain path only; the ":" chains that get understands are not split off here.
  GameObject* o = world_.FindObject(args[0]);
  if (!o) {
    error = "no object at " + args[0];
    return false;
  }
  answer["value"] = DescribeObject(*o);
  return true;
}

bool Console::Find(const Args& args, nlohmann::json& answer) const {
  // A tag without matches gives an empty list and still succeeds.
  nlohmann::json paths = nlohmann::json::array();
  for (GameObject* o : world_.FindObjectsWithTag(args[0])) paths.push_back(o->path());
  answer["value"] = paths;
  return true;
}

bool Console::Pref(const Args& args, nlohmann::json& answer, std::string& error) {
  if (args[0] == "dump") {
    nlohmann::json prefs = nlohmann::json::object();
    for (const PrefsStore::Entry& e : prefs_.Dump()) {
      nlohmann::json v = e.type == PrefType::Int     ? nlohmann::json(e.i)
                         : e.type == PrefType::Float ? nlohmann::json(e.f)
                                                     : nlohmann::json(e.s);
      // A braced list of pairs that start with a string becomes a JSON object, here with the keys
      // type and value.
      prefs[e.key] = {{"type", TypeName(e.type)}, {"value", v}};
    }
    answer["prefs"] = prefs;
    return true;
  }
  if (args[0] == "get") {
    if (args.size() < 2) {
      error = "usage: pref get KEY";
      return false;
    }
    // The stored type picks the getter. An unknown key is no error: it answers with type "missing"
    // and value null.
    const PrefType t = prefs_.TypeOf(args[1]);
    answer["type"] = TypeName(t);
    answer["value"] = t == PrefType::Int      ? nlohmann::json(prefs_.GetInt(args[1]))
                      : t == PrefType::Float  ? nlohmann::json(prefs_.GetFloat(args[1]))
                      : t == PrefType::String ? nlohmann::json(prefs_.GetString(args[1]))
                                              : nlohmann::json(nullptr);
    return true;
  }
  if (args[0] == "set") return PrefSet(args, error);
  error = "pref takes get, set or dump";
  return false;
}

bool Console::PrefSet(const Args& args, std::string& error) {
  // "set" itself is args[0], so key, type and value bring the count to four.
  if (args.size() < 4) {
    error = "usage: pref set KEY int|float|string VALUE";
    return false;
  }
  const std::string& key = args[1];
  const std::string& type = args[2];
  const std::string& text = args[3];
  // Comes before the branches that store, so a refused key changes nothing.
  if (!IsUtf8(key)) {
    error = "a key must be UTF-8 text";
    return false;
  }
  if (type == "int") {
    long v = 0;
    // long can be wider than 32 bits: 3000000000 may parse, but it lies above 2147483647 and is
    // refused, which keeps the cast below lossless.
    if (!ParseInt(text, v) || v < INT32_MIN || v > INT32_MAX) {
      error = "not a 32-bit integer: " + text;
      return false;
    }
    prefs_.SetInt(key, static_cast<int32_t>(v));
  } else if (type == "float") {
    float v = 0;
    if (!ParseFloat(text, v)) {
      error = "not a number that fits a 32-bit float: " + text;
      return false;
    }
    prefs_.SetFloat(key, v);
  } else if (type == "string") {
    nlohmann::json v;
    // Skips "pref", "set", the key and "string", so text with spaces is kept whole.
    if (!ParseArgument(std::string(RestAfter(4)), v, error)) return false;
    // A value that parsed as something other than a string is stored as its JSON text, so the
    // number 42 becomes the characters 42.
    prefs_.SetString(key, v.is_string() ? v.get<std::string>() : v.dump());
  } else {
    error = "pref types are int, float and string";
    return false;
  }
  return true;
}

}  // namespace ds
