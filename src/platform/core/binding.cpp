/*
 * Turns a line of text into a call on a live component. RunBinding splits the line with
 * SplitWords, looks up the class and method named by the first word, picks the instance, and turns
 * the remaining words into a JSON array with ParseArgument before CallMethod runs. Each step that
 * fails sets `error` and stops, so the method is not called unless all arguments parsed.
 */
#include "platform/core/binding.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/world.h"

namespace ds {

// Quotes stay on the word so that ParseArgument can tell the string "5" from the number 5. Words
// are appended to whatever `words` already holds.
bool SplitWords(std::string_view text, std::vector<std::string>& words, std::string& error) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    if (text[i] == '"') {
      // A backslash takes the next character with it, so an escaped quote does not end the word. A
      // backslash at the very end steps past the text, which the >= below catches.
      size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      if (j >= text.size()) {
        error = "unterminated quoted string";
        return false;
      }
      words.emplace_back(text.substr(i, j + 1 - i));
      i = j + 1;
    } else {
      size_t j = i;
      while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
      words.emplace_back(text.substr(i, j - i));
      i = j;
    }
  }
  return true;
}

bool ParseArgument(const std::string& word, nlohmann::json& value, std::string& error) {
  // Values are JSON, and JSON is UTF-8: a value that is not stays out of fields, the store and every answer.
  if (!IsUtf8(word)) {
    error = "an argument is not UTF-8 text";
    return false;
  }
  // Kept apart from `error`, because failing to parse is normal for a bare word.
  std::string problem;
  if (ParseJson(word, value, problem)) return true;
  if (LineOfExcessNesting(word)) {
    error = "an argument is " + problem;
    return false;
  }
  value = word;
  return true;
}

bool RunBinding(World& world, std::string_view binding, bool allowPrivate, std::string& error, const GameObject* own) {
  std::vector<std::string> words;
  if (!SplitWords(binding, words, error)) return false;
  if (words.empty()) {
    error = "empty binding";
    return false;
  }
  const std::string& target = words[0];
  const size_t dot = target.find('.');
  if (dot == std::string::npos) {
    error = "expected Class.Operation, got " + target;
    return false;
  }
  const ClassInfo* cls = FindClass(std::string_view(target).substr(0, dot));
  if (!cls) {
    error = "no class named " + target.substr(0, dot);
    return false;
  }
  const MethodInfo* method = cls->FindMethod(std::string_view(target).substr(dot + 1));
  // A private method is reported just like a missing one.
  if (!method || (!method->isPublic && !allowPrivate)) {
    error = cls->name + " has no public operation " + target.substr(dot + 1);
    return false;
  }
  Component* instance = own ? own->GetComponent(*cls) : nullptr;
  if (!instance) instance = world.FindInstance(*cls);
  if (!instance) {
    error = "no live " + cls->name;
    return false;
  }
  nlohmann::json args = nlohmann::json::array();
  for (size_t i = 1; i < words.size(); ++i) {
    nlohmann::json arg;
    if (!ParseArgument(words[i], arg, error)) return false;
    args.push_back(std::move(arg));
  }
  return CallMethod(*method, cls->self(instance), args, error);
}

}  // namespace ds
