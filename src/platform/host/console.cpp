/*
 * Turns one line of text into one JSON answer by way of a table of named handlers. Execute trims
 * and splits the line, strips the quotes from its words and passes them to Dispatch, which finds
 * the entry, checks the number of arguments and runs the handler. The trimmed line stays reachable
 * in line_ while the handler runs, for values that must be read in their raw form. An error text
 * or a thrown exception ends up in the answer, so the caller gets a reply either way.
 */
#include "platform/host/console.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/binding.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

using OrderedJson = nlohmann::ordered_json;

nlohmann::json Vec3Json(Vec3 v) { return {v.x, v.y, v.z}; }

// Edits that turn `a` into `b` (insertions, deletions, substitutions).
size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the edit table is enough: after pass i, row[j] is the distance between the first i
  // characters of a and the first j of b.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The old value is saved before it is overwritten, because the next column needs it as its
      // diagonal. A swap of two letters costs two edits: "wiat" to "wait" gives 2.
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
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
  // The widget keys appear only when the object has that component, so readers must allow for
  // their absence.
  if (const Text* t = o.GetComponent<Text>()) j["text"] = t->text;
  if (const Slider* s = o.GetComponent<Slider>()) j["value"] = s->value;
  if (const Button* b = o.GetComponent<Button>()) j["interactable"] = b->interactable;
  if (const Image* i = o.GetComponent<Image>()) j["sprite"] = std::string(i->sprite.name.str());
  return j;
}

Console::Console(World& world, PrefsStore& prefs, std::function<void()> runFrame)
    : world_(world), prefs_(prefs), runFrame_(std::move(runFrame)) {
  // The built-ins go in first, so a later registration under the same name replaces them.
  RegisterBuiltins();
}

void Console::RegisterCommand(std::string name, std::string usage, Command command, size_t minArgs) {
  commands_[std::move(name)] = Entry{std::move(usage), minArgs, std::move(command)};
}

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
      // Parsing resolves JSON escapes and does not throw. If the word is not valid JSON, such as
      // one with an unknown escape, the text between the quotes is taken as it stands.
      nlohmann::json v = nlohmann::json::parse(word, nullptr, false);
      word = v.is_string() ? v.get<std::string>() : word.substr(1, word.size() - 2);
    }
  if (ok) {
    line_ = line;
    // No command may end the session: whatever a handler throws becomes this line's error.
    try {
      ok = Dispatch(words, answer, error);
    } catch (const std::exception& e) {
      ok = false;
      answer = nlohmann::json::object();
      error = std::string("the command failed: ") + e.what();
    }
    // The view points into the caller's text, so it is cleared after a throw as well and cannot
    // dangle.
    line_ = {};
  }
  // The ordered type keeps "ok" in front; the answer's own keys follow in sorted order.
  OrderedJson out;
  out["ok"] = ok;
  if (ok) {
    for (auto it = answer.begin(); it != answer.end(); ++it) out[it.key()] = it.value();
  } else {
    out["error"] = error;
  }
  // Indent -1 keeps the answer on one line, and invalid UTF-8 is replaced instead of throwing,
  // which matters because this call is outside the try block.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Console::Dispatch(std::vector<std::string>& words, nlohmann::json& answer, std::string& error) {
  auto it = commands_.find(words[0]);
  if (it == commands_.end()) {
    error = "unknown command " + words[0] + NearestNames(words[0]);
    return false;
  }
  words.erase(words.begin());  // the handler gets the words after the name (moved, not copied)
  const std::vector<std::string>& args = words;
  // Handlers rely on this check when they index args up to their minimum without a test of their
  // own.
  if (args.size() < it->second.minArgs) {
    error = "usage: " + it->second.usage;
    return false;
  }
  return it->second.run(args, answer, error);
}

// " (did you mean a, b?)" for the commands at most two edits away (or starting with the word), nearest first.
std::string Console::NearestNames(std::string_view name) const {
  constexpr size_t kMaxEdits = 2;
  constexpr size_t kMaxNames = 3;
  std::vector<std::pair<size_t, std::string_view>> near;
  for (const auto& [candidate, entry] : commands_) {
    // From two letters on, a prefix counts as zero edits, so "pres" offers press (0) ahead of pref
    // (1).
    const bool prefix = name.size() >= 2 && std::string_view(candidate).starts_with(name);
    const size_t edits = prefix ? 0 : EditDistance(name, candidate);
    // The second test drops a name that would have to be rewritten completely, such as a
    // two-letter one at two edits.
    if (edits <= kMaxEdits && edits < candidate.size()) near.emplace_back(edits, candidate);
  }
  if (near.empty()) return {};
  // The stable sort leaves equally near names in the map's alphabetical order.
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text = " (did you mean ";
  for (size_t i = 0; i < near.size() && i < kMaxNames; ++i) text += (i ? ", " : "") + std::string(near[i].second);
  return text + "?)";
}

bool Console::Help(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) const {
  if (!args.empty()) {
    auto it = commands_.find(args[0]);
    if (it == commands_.end()) {
      error = "unknown command " + args[0] + NearestNames(args[0]);
      return false;
    }
    answer["usage"] = it->second.usage;
    return true;
  }
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [name, entry] : commands_) list.push_back({{"name", name}, {"usage", entry.usage}});
  answer["commands"] = list;
  return true;
}

}  // namespace ds
