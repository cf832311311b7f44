#pragma once
// Quiz questions are content of their own: content/quiz/<file>.json holds {"questions": [question, ...]}, each
// question {"QuestionStr", "QuestionImg" (a sprite), "Answers" (one per answer button), "CorrectAnswers" (1-based)}.
//
// The "QuizQuestions" scene generator puts them into the quiz manager's lists while the scene is parsed:
//   {"generate": "QuizQuestions", "args": {"questions": {"QnA1": "quiz/quiz1.json", ...}, "node": {...}}}
// `node` is the quiz manager's object; its QuizManager component gets one list per entry of `questions`. Every
// question is checked against the component's answer buttons (`options`) and the sprite manifest; a bad one stops the
// load with a message naming the file, the question and what is wrong.

namespace ds {

void RegisterQuizQuestionsGenerator();

}  // namespace ds
