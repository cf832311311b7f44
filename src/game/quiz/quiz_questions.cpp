/*
 * Fills the quiz manager's question lists from content files while a scene is parsed.
 * GenerateQuizManager copies the node it is given, reads the sprite names once, and sends each
 * named file through ReadQuizFile and ParseQuizFile, where CheckQuestion judges one question at a
 * time. The number of answer buttons on the component sets how many answers a question must have.
 * The first problem ends the work with a message in the shared error string, and the output is
 * written only after everything has passed.
 */
#include "game/quiz/quiz_questions.h"

#include <filesystem>
#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "game/quiz/quiz_manager.h"
#include "platform/core/json_text.h"
#include "platform/render/sprite_manifest.h"
#include "scenes/scene_loader.h"

namespace ds {

namespace {

namespace fs = std::filesystem;
using SpriteNames = std::unordered_set<std::string>;

constexpr const char* kSpriteManifest = "sprites/sprites.json";

bool ReadJsonFile(const fs::path& contentDir, const std::string& file, Json& doc, std::string& error) {
  std::string text;
  if (!ReadTextFile(contentDir / file, text, error)) return false;
  if (!ParseJson(text, doc, error)) {
    error = file + ": " + error;
    return false;
  }
  return true;
}

// The sprites the pictures may name; the list's own faults are the asset catalogue's to report.
bool ReadSpriteNames(const fs::path& contentDir, SpriteNames& names, std::string& error) {
  const SpriteManifest manifest = LoadSpriteManifest(contentDir / kSpriteManifest);
  if (!manifest.listRead) {
    // front() needs at least one entry in errors whenever listRead is false.
    error = manifest.errors.front();
    return false;
  }
  names.insert(manifest.names.begin(), manifest.names.end());
  return true;
}

// "question 3 ("What does this sign mean?")": where a message points.
std::string QuestionLabel(size_t index, const Json& question) {
  // Called for a question that has already failed its check, so it assumes nothing about the shape
  // and adds the text only when there is one. Index 2 is shown as "question 3".
  std::string label = "question " + std::to_string(index + 1);
  auto text = question.is_object() ? question.find("QuestionStr") : question.end();
  if (question.is_object() && text != question.end() && text->is_string() && !text->get<std::string>().empty()) {
    std::string s = text->get<std::string>();
    constexpr size_t kShown = 40;
    if (s.size() > kShown) s = s.substr(0, kShown) + "...";
    label += " (\"" + s + "\")";
  }
  return label;
}

// What is wrong with one question, or an empty string when it is sound.
std::string CheckQuestion(const Json& q, int answerButtons, const SpriteNames& sprites) {
  if (!q.is_object()) return "expected an object {QuestionStr, QuestionImg, Answers, CorrectAnswers}";
  // Unknown fields are refused so that a misspelt name is reported by name, ahead of the missing
  // field it causes.
  for (auto it = q.begin(); it != q.end(); ++it) {
    const std::string& key = it.key();
    if (key != "QuestionStr" && key != "QuestionImg" && key != "Answers" && key != "CorrectAnswers")
      return "unknown field " + key;
  }
  // The lookups below use operator[] on a const object, which is undefined for a key that is
  // absent, so this loop must stay ahead of them.
  for (const char* field : {"QuestionStr", "QuestionImg", "Answers", "CorrectAnswers"})
    if (!q.contains(field)) return std::string("missing field ") + field;

  const Json& text = q["QuestionStr"];
  if (!text.is_string() || text.get<std::string>().empty()) return "QuestionStr must be a non-empty text";

  const Json& image = q["QuestionImg"];
  if (!image.is_string() || image.get<std::string>().empty()) return "QuestionImg must be a sprite name";
  if (!sprites.contains(image.get<std::string>()))
    return "QuestionImg names no sprite of " + std::string(kSpriteManifest) + ": \"" + image.get<std::string>() + "\"";

  const Json& answers = q["Answers"];
  if (!answers.is_array()) return "Answers must be a list of texts";
  if (static_cast<int>(answers.size()) != answerButtons)
    return "has " + std::to_string(answers.size()) + " answers; expected " + std::to_string(answerButtons) +
           ", one per answer button";
  for (size_t i = 0; i < answers.size(); ++i) {
    if (!answers[i].is_string() || answers[i].get<std::string>().empty())
      return "answer " + std::to_string(i + 1) + " must be a non-empty text";
    // Each answer is compared with the earlier ones only, so a pair is checked once. For A, B, A
    // the match comes at i = 2, k = 0 and reads "answers 1 and 3 are the same".
    for (size_t k = 0; k < i; ++k)
      if (answers[k] == answers[i])
        return "answers " + std::to_string(k + 1) + " and " + std::to_string(i + 1) + " are the same";
  }

  const Json& correct = q["CorrectAnswers"];
  // The type test comes first, since the reads after it expect a number; 2.0 is refused as it is
  // not stored as an integer. With four buttons 1 to 4 pass, and 0 or 5 fail.
  if (!correct.is_number_integer() || correct.get<int64_t>() < 1 || correct.get<int64_t>() > answerButtons)
    return "CorrectAnswers is " + correct.dump() + "; expected 1 to " + std::to_string(answerButtons) +
           " (the position of the right answer)";
  return {};
}

bool ReadQuizFile(const fs::path& contentDir, const std::string& file, int answerButtons, const SpriteNames& sprites,
                  Json& questions, std::string& error) {
  // Two dots are refused anywhere in the name, so a plain file called "a..b.json" is turned down
  // as well.
  if (file.empty() || fs::path(file).is_absolute() || file.find("..") != std::string::npos) {
    error = "quiz file names stay inside the content folder: " + file;
    return false;
  }
  std::string text;
  // Parsing runs only if the read succeeded, so error holds the message of the step that failed.
  return ReadTextFile(contentDir / file, text, error) &&
         ParseQuizFile(text, file, answerButtons, sprites, questions, error);
}

// Returns the first match as a pointer into node itself, so the caller can edit it in place; it is
// good only while node and its component list stay put.
Json* FindQuizManagerComponent(Json& node) {
  auto components = node.find("components");
  if (components == node.end() || !components->is_array()) return nullptr;
  for (Json& c : *components) {
    auto type = c.is_object() ? c.find("type") : c.end();
    if (c.is_object() && type != c.end() && type->is_string() && *type == QuizManager::kClassName) return &c;
  }
  return nullptr;
}

bool GenerateQuizManager(const Json& args, const fs::path& contentDir, Json& nodesOut, std::string& error) {
  auto nodeArg = args.is_object() ? args.find("node") : args.end();
  auto listsArg = args.is_object() ? args.find("questions") : args.end();
  if (!args.is_object() || nodeArg == args.end() || !nodeArg->is_object() || listsArg == args.end() ||
      !listsArg->is_object()) {
    error = "expected {\"questions\": {\"QnA1\": \"quiz/file.json\", ...}, \"node\": the quiz manager's object}";
    return false;
  }
  // Works on a copy, because args is const and the lists have to be written into the component.
  Json node = *nodeArg;
  Json* manager = FindQuizManagerComponent(node);
  if (!manager) {
    error = "node: expected a QuizManager component";
    return false;
  }
  auto options = manager->find("options");
  if (options == manager->end() || !options->is_array() || options->empty()) {
    error = "node: the QuizManager needs its answer buttons (options) to check the questions against";
    return false;
  }
  const int answerButtons = static_cast<int>(options->size());

  SpriteNames sprites;
  if (!ReadSpriteNames(contentDir, sprites, error)) return false;
  // Types are compared by address, so a key must name a field that is exactly a question list:
  // "options" exists on the class but is refused here.
  static const TypeInfo& kListType = TypeOf<std::vector<QuestionAnswer>>();
  for (auto it = listsArg->begin(); it != listsArg->end(); ++it) {
    const FieldInfo* field = QuizManager::StaticClass().FindField(it.key());
    if (!field || field->type != &kListType) {
      error = "questions: QuizManager has no question list " + it.key();
      return false;
    }
    if (!it.value().is_string()) {
      error = "questions/" + it.key() + ": expected a quiz file name";
      return false;
    }
    // Starts fresh for each file and is then moved into the component under the field's name,
    // replacing any value the node already had there.
    Json questions;
    if (!ReadQuizFile(contentDir, it.value().get<std::string>(), answerButtons, sprites, questions, error))
      return false;
    (*manager)[it.key()] = std::move(questions);
  }
  // Moving node leaves manager and options pointing at nothing usable, so this has to be the last
  // step.
  nodesOut = Json::array({std::move(node)});
  return true;
}

}  // namespace

bool ParseQuizFile(std::string_view text, const std::string& file, int answerButtons,
                   const std::unordered_set<std::string>& sprites, nlohmann::json& questions, std::string& error) {
  Json doc;
  if (!ParseJson(text, doc, error)) {
    error = file + ": " + error;
    return false;
  }
  auto list = doc.is_object() ? doc.find("questions") : doc.end();
  // The size test refuses any extra key beside "questions". An empty list passes.
  if (!doc.is_object() || doc.size() != 1 || list == doc.end() || !list->is_array()) {
    error = file + ": expected {\"questions\": [...]}";
    return false;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string problem = CheckQuestion((*list)[i], answerButtons, sprites);
    if (!problem.empty()) {
      error = file + ": " + QuestionLabel(i, (*list)[i]) + ": " + problem;
      return false;
    }
  }
  // Reached only when every question has passed; on failure the caller's questions are left
  // untouched.
  questions = std::move(*list);
  return true;
}

// The name must match the "generate" value used in scene files.
void RegisterQuizQuestionsGenerator() { RegisterSceneGenerator("QuizQuestions", GenerateQuizManager); }

}  // namespace ds
