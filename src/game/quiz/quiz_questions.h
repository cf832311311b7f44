#pragma once
// Quiz questions are content of their own: content/quiz/<file>.json holds {"questions": [question, ...]}, each
// question {"QuestionStr", "QuestionImg" (a sprite), "Answers" (one per answer button), "CorrectAnswers" (1-based)}.
//
// The "QuizQuestions" scene generator puts them into the quiz manager's lists while the scene is parsed:
//   {"generate": "QuizQuestions", "args": {"questions": {"QnA1": "quiz/quiz1.json", ...}, "node": {...}}}
// `node` is the quiz manager's object; its QuizManager component gets one list per entry of `questions`. Every
// question is checked against the component's answer buttons (`options`) and the sprite manifest; a bad one stops the
// load with a message naming the file, the question and what is wrong.

#include <string>
#include <string_view>
#include <unordered_set>

#include <nlohmann/json_fwd.hpp>

namespace ds {

void RegisterQuizQuestionsGenerator();

// Reads one quiz file's text (`file` names it in messages) into its list of questions, each checked against
// `answerButtons` and the sprite names. False with `error` on bad content.
bool ParseQuizFile(std::string_view text, const std::string& file, int answerButtons,
                   const std::unordered_set<std::string>& sprites, nlohmann::json& questions, std::string& error);

}  // namespace ds
