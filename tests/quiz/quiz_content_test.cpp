// The quiz's question files: the shipped ones are complete and illustrated, and broken ones are refused at load with
// a message that names the file, the question and the fault.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>

#include "app/game_setup.h"
#include "platform/core/scene_data.h"
#include "quiz_session.h"
#include "scenes/scene_loader.h"

namespace ds::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = DS_CONTENT_DIR;

// A scene holding only the quiz manager, its lists read by the generator from `questions`.
std::string QuizScene(const json& questions, int buttons = kAnswerButtons) {
  // The paths point at no object of this scene, which must parse all the same. What the tests vary
  // is their number: with buttons at 3, a question with four answers is refused.
  json options = json::array();
  for (int i = 0; i < buttons; ++i) options.push_back("/Option" + std::to_string(i));
  // The extra braces make components an array with one object in it. nlohmann turns a braced list
  // into an object when its elements are all pairs that start with a string, and into an array
  // otherwise.
  json node = {{"name", "QuizManager"}, {"components", {{{"type", "QuizManager"}, {"options", options}}}}};
  json scene = {{"name", "quiz-check"},
                {"objects", {{{"generate", "QuizQuestions"}, {"args", {{"questions", questions}, {"node", node}}}}}}};
  return scene.dump();
}

std::shared_ptr<SceneData> Parse(const std::string& text, const fs::path& contentDir, std::string& error) {
  RegisterAllClasses();
  return ParseScene(text, "scenes/quiz-check.json", contentDir, error);
}

std::set<std::string> SignSprites() {
  std::ifstream in(kContent / "sprites" / "sprites.json");
  std::set<std::string> signs;
  // rfind with position 0 can match only at the start, so this is a prefix test: sign_stop is
  // kept, a name with sign_ further in is not.
  for (const json& sprite : json::parse(in))
    if (sprite["name"].get<std::string>().rfind("sign_", 0) == 0) signs.insert(sprite["name"]);
  return signs;
}

// Checks both directions: each question's picture is a known sprite, and each sign_ sprite is
// shown by some question. Pictures are gathered over all four lists, so a sign needs to appear in
// just one quiz.
TEST(QuizContent, TheFourQuizzesAreCompleteAndEveryPictureExists) {
  struct Case {
    const char* list;
    size_t atLeast;
  };
  QuizSession q;
  // One level is enough, since the four lists are read by name. They are read before the start
  // button is pressed, because playing a quiz empties its list.
  q.StartQuiz(9);
  std::set<std::string> pictured;
  for (const Case& c : {Case{"QnA1", 10}, Case{"QnA2", 10}, Case{"QnA3", 10}, Case{"QnA4", 20}}) {
    SCOPED_TRACE(c.list);
    // Copied by value: the answer from Ok is a temporary, and a reference into it would dangle
    // after this statement.
    const json list = q.Ok("get QuizManager." + std::string(c.list))["value"];
    EXPECT_GE(list.size(), c.atLeast);
    std::set<std::string> asked;
    for (const json& question : list) {
      const std::string text = question["QuestionStr"];
      const std::string sprite = question["QuestionImg"];
      EXPECT_TRUE(q.session->catalog().Exists(TypeKind::Sprite, Name(sprite))) << text << ": " << sprite;
      EXPECT_EQ(question["Answers"].size(), static_cast<size_t>(kAnswerButtons)) << text;
      const int correct = question["CorrectAnswers"];
      EXPECT_TRUE(correct >= 1 && correct <= kAnswerButtons) << text;
      // Text and sprite together identify a question. The set is new for each list, so two quizzes
      // may share a question.
      EXPECT_TRUE(asked.insert(text + " [" + sprite + "]").second) << "asked twice: " << text << " with " << sprite;
      pictured.insert(sprite);
    }
  }
  for (const std::string& sign : SignSprites()) EXPECT_TRUE(pictured.contains(sign)) << "no question shows " << sign;
}

TEST(QuizContent, EveryQuizFileLoadsAndTheQuizSceneUsesIt) {
  std::string sceneText, error;
  ASSERT_TRUE(ReadTextFile(kContent / "scenes" / "quiz.json", sceneText, error)) << error;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kContent / "quiz")) {
    const std::string file = "quiz/" + entry.path().filename().string();
    SCOPED_TRACE(file);
    ++files;
    // The quotes make the whole JSON string match, so a longer path that merely contains this one
    // does not count.
    EXPECT_NE(sceneText.find("\"" + file + "\""), std::string::npos) << "the quiz scene does not use it";
    EXPECT_TRUE(Parse(QuizScene({{"QnA1", file}}), kContent, error)) << error;
  }
  // Without the count, an empty folder would pass with nothing checked. Adding a quiz file means
  // raising this number.
  EXPECT_EQ(files, 4);
}

class QuizContentErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ds-quiz-content-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed leaves its folder behind and process ids are reused; copy_file below
    // would fail on a leftover sprites.json.
    fs::remove_all(dir);
    fs::create_directories(dir / "sprites");
    fs::create_directories(dir / "quiz");
    fs::copy_file(kContent / "sprites" / "sprites.json", dir / "sprites" / "sprites.json");
  }
  void TearDown() override { fs::remove_all(dir); }

  // The temporary stream is closed when the statement ends, so the text is written out before the
  // next load. Opening truncates, which lets a loop reuse one name.
  void Write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
  // The load error for `questions` read from quiz/bad.json as QnA2; empty when the load succeeds.
  std::string LoadError(const json& questions = {{"QnA2", "quiz/bad.json"}}, int buttons = kAnswerButtons) {
    std::string error;
    if (Parse(QuizScene(questions, buttons), dir, error)) return {};
    // An empty return means success, so a failure without a message would otherwise pass for a
    // load that worked.
    EXPECT_FALSE(error.empty());
    return error;
  }

  fs::path dir;
};

// The baseline for the error cases: it is valid by itself, with 2 pointing at "b", so the one
// field a case changes is the only fault.
const json kGoodQuestion = {
    {"QuestionStr", "Fine"}, {"QuestionImg", "sign_stop"}, {"Answers", {"a", "b", "c", "d"}}, {"CorrectAnswers", 2}};

TEST_F(QuizContentErrors, ABadQuestionIsNamedWithItsFileAndFault) {
  struct Case {
    const char* fault;
    json change;  // merged over a good question; null values remove the field
    const char* expected;
  };
  const Case cases[] = {
      {"right answer past the buttons", {{"CorrectAnswers", 5}}, "CorrectAnswers is 5; expected 1 to 4"},
      {"right answer zero", {{"CorrectAnswers", 0}}, "CorrectAnswers is 0; expected 1 to 4"},
      {"right answer negative", {{"CorrectAnswers", -1}}, "CorrectAnswers is -1"},
      {"right answer as text", {{"CorrectAnswers", "2"}}, "CorrectAnswers is \"2\""},
      {"too few answers", {{"Answers", {"a", "b", "c"}}}, "has 3 answers; expected 4, one per answer button"},
      {"too many answers", {{"Answers", {"a", "b", "c", "d", "e"}}}, "has 5 answers; expected 4"},
      {"an answer twice", {{"Answers", {"a", "b", "a", "d"}}}, "answers 1 and 3 are the same"},
      {"an empty answer", {{"Answers", {"a", "", "c", "d"}}}, "answer 2 must be a non-empty text"},
      {"answers not a list", {{"Answers", "a"}}, "Answers must be a list of texts"},
      {"unknown sprite",
       {{"QuestionImg", "sign_unicorn"}},
       "names no sprite of sprites/sprites.json: \"sign_unicorn\""},
      {"no sprite", {{"QuestionImg", nullptr}}, "missing field QuestionImg"},
      {"no text", {{"QuestionStr", nullptr}}, "missing field QuestionStr"},
      {"empty text", {{"QuestionStr", ""}}, "QuestionStr must be a non-empty text"},
      {"no answers", {{"Answers", nullptr}}, "missing field Answers"},
      {"no right answer", {{"CorrectAnswers", nullptr}}, "missing field CorrectAnswers"},
      {"a misspelt field", {{"Answer", {"x"}}}, "unknown field Answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    json bad = kGoodQuestion;
    // A merge patch replaces a list whole instead of merging its elements, so a change to three
    // answers leaves exactly three.
    bad.merge_patch(c.change);
    // The good question comes first, so the message has to say question 2, counted from 1.
    Write("quiz/bad.json", json{{"questions", {kGoodQuestion, bad}}}.dump());
    const std::string error = LoadError();
    EXPECT_NE(error.find("quiz/bad.json: question 2"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(QuizContentErrors, ABadFileOrListIsNamed) {
  struct Case {
    const char* fault;
    const char* fileText;  // written to quiz/bad.json when set
    json questions;
    const char* expected;
  };
  const json bad = {{"QnA2", "quiz/bad.json"}};
  const std::string deep = "{\"questions\": [" + std::string(100'000, '[') + std::string(100'000, ']') + "]}";
  const Case cases[] = {
      {"nested too deeply", deep.c_str(), bad, "quiz/bad.json: nested deeper than 64 levels at line 1"},
      {"not JSON", "{\"questions\": [", bad, "quiz/bad.json: not valid JSON"},
      {"not a question list", "{\"questions\": {}}", bad, "quiz/bad.json: expected {\"questions\": [...]}"},
      {"a stray key", "{\"questions\": [], \"title\": \"x\"}", bad, "quiz/bad.json: expected {\"questions\""},
      {"a missing file", nullptr, {{"QnA2", "quiz/none.json"}}, "cannot read"},
      {"a file outside content", nullptr, {{"QnA2", "../secret.json"}}, "stay inside the content folder"},
      {"an absolute path", nullptr, {{"QnA2", "/etc/passwd"}}, "stay inside the content folder"},
      {"no such list", "{\"questions\": []}", {{"QnA5", "quiz/bad.json"}}, "QuizManager has no question list QnA5"},
      {"not a list field", "{\"questions\": []}", {{"options", "quiz/bad.json"}}, "no question list options"},
      {"a file name that is not text", nullptr, {{"QnA2", 3}}, "questions/QnA2: expected a quiz file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Cases without text leave the previous case's bad.json in place, which does not matter
    // because none of them refers to it.
    if (c.fileText) Write("quiz/bad.json", c.fileText);
    const std::string error = LoadError(c.questions);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(QuizContentErrors, TheGeneratorChecksItsArgumentsAndTheSceneButtons) {
  struct Case {
    const char* args;
    const char* expected;
  };
  for (const Case& c : {Case{"[]", "expected {\"questions\""}, Case{R"({"questions": {}})", "expected {\"questions\""},
                        Case{R"({"questions": {}, "node": {"name": "Q", "components": [{"type": 5}]}})",
                             "node: expected a QuizManager component"}}) {
    SCOPED_TRACE(c.args);
    std::string error;
    const std::string scene = std::string(R"({"objects": [{"generate": "QuizQuestions", "args": )") + c.args + "}]}";
    EXPECT_FALSE(Parse(scene, dir, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  Write("quiz/bad.json", json{{"questions", {kGoodQuestion}}}.dump());
  EXPECT_EQ(LoadError(), "");
  // The expected count follows the options in the scene, so a file that is valid for four buttons
  // fails with three.
  EXPECT_NE(LoadError({{"QnA2", "quiz/bad.json"}}, 3).find("has 4 answers; expected 3"), std::string::npos);
  EXPECT_NE(LoadError({{"QnA2", "quiz/bad.json"}}, 0).find("needs its answer buttons"), std::string::npos);
  // An empty list is valid content; playing it ends at once with 0/0.
  Write("quiz/bad.json", R"({"questions": []})");
  EXPECT_EQ(LoadError(), "");
}

TEST_F(QuizContentErrors, TheQuizSceneStopsLoadingWithTheMessageAndTheGameGoesOn) {
  // A copy of the real content whose Quiz 2 has a question with no right answer.
  for (const char* part : {"materials", "sounds", "templates", "scenes"})
    fs::copy(kContent / part, dir / part, fs::copy_options::recursive);
  // fs::copy without an overwrite option fails when a target file exists, and SetUp has put
  // sprites.json there. The quiz folder is copied with overwrite_existing instead.
  fs::remove(dir / "sprites" / "sprites.json");
  fs::copy(kContent / "sprites", dir / "sprites", fs::copy_options::recursive);
  fs::copy(kContent / "quiz", dir / "quiz", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  json quiz2 = json::parse(std::ifstream(kContent / "quiz" / "quiz2.json"));
  // Index 6 is question 7 in the message, which counts from 1. The value 7 lies past the four
  // buttons.
  quiz2["questions"][6]["CorrectAnswers"] = 7;
  Write("quiz/quiz2.json", quiz2.dump());

  RegisterAllClasses();
  std::string error;
  // The game has to start with the bad file in place; the fault shows when scene 3, the quiz, is
  // loaded. The session ends with the test body, before TearDown deletes its store.
  auto session = CreateHeadlessGame(dir, dir / "prefs.sqlite3", error);
  ASSERT_TRUE(session) << error;
  EXPECT_FALSE(session->world().LoadSceneNow(3, error));
  EXPECT_NE(error.find("quiz/quiz2.json: question 7"), std::string::npos) << error;
  EXPECT_NE(error.find("CorrectAnswers is 7; expected 1 to 4"), std::string::npos) << error;
  EXPECT_EQ(session->world().activeSceneIndex(), 0) << "the scene that was running stays";
  EXPECT_NE(session->console().Execute("frames 1").find("\"ok\":true"), std::string::npos);
}

}  // namespace
}  // namespace ds::test
