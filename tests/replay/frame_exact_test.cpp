// A run with a fixed frame time repeats frame for frame, scene loads included: the same script run twice gives the
// same world state at every tenth frame, through the menu, a course, the next course, the quiz and a restart.
#include <cstdlib>

#include "course_session.h"
#include "game/course/game_manager.h"

namespace ds::test {
namespace {

class FrameExactTest : public CourseTest {
 protected:
  struct Run {
    std::vector<std::string> hashes;  // the world's hash after every tenth frame
    std::vector<uint64_t> switches;   // the frames on which the active scene changed
  };

  void Frame(Run& run) {
    const int scene = world().activeSceneIndex();
    const Ref<GameManager> course = GameManager::instance;  // a course loaded again has a new controller
    Ok("frames 1");
    if (world().activeSceneIndex() != scene || !(GameManager::instance == course))
      run.switches.push_back(world().time().frameCount);
    if (world().time().frameCount % 10 == 0) run.hashes.push_back(Ok("hash")["value"]);
  }
  void Wait(Run& run, double seconds) {
    const double until = world().time().time + seconds - 1e-9;
    while (world().time().time < until) Frame(run);
  }
  void AnswerEveryQuestionRight(Run& run) {
    const int total = Get("QuizManager.totalQuestions").get<int>();
    for (int q = 0; q < total; ++q) {
      for (int i = 0; i < 4; ++i) {
        const std::string option = "/Canvas/QuizPanel/Options/Option" + std::to_string(i);
        if (Get(option + ":Answers.isCorrect") == true) {
          Ok("press " + option);
          break;
        }
      }
      Wait(run, 0.2);
    }
  }

  Run Script() {
    Run run;
    Wait(run, 10.5);  // the splash, then the menu
    Ok("press /Canvas/MenuPanel/Play");
    Wait(run, 1);
    Ok("press /Canvas/ModesPanel/Chapter1");
    Wait(run, 1);
    Ok("press /Canvas/LevelPanel/ChapterOne/Level1");  // ChooseLevel: the course after its cover
    Wait(run, 9);
    Ok("press /Canvas/CityInstructions/Page0/Start");
    Ok("input axis Vertical 1");
    Wait(run, 2);
    Ok("input axis Vertical 0");
    Ok("call GameManager.GameComplete");
    Wait(run, 2.1);
    Ok("press /Canvas/CompletePanel/Card/Next");  // the next course, loaded in the background
    Wait(run, 1);
    Ok("press /Canvas/Hud/Pause");
    Wait(run, 2.1);
    Ok("press /Canvas/PausePanel/Card/Home");  // the menu, in the background
    Wait(run, 1);
    Ok("pref set ChapterOneLevelUnlock int 12");
    Ok("press /Canvas/MenuPanel/TrafficQuiz");
    Wait(run, 1);
    Ok("press /Canvas/QuizPanel/Quiz1");
    Wait(run, 10);
    Ok("press /Canvas/IntroPanel/StartButton");
    AnswerEveryQuestionRight(run);
    Ok("press /Canvas/GameOverPanel/Buttons/NextButton");  // quiz → next: the course, in the background
    Wait(run, 1);
    Ok("press /Canvas/CityInstructions/Page10/Start");
    Ok("input axis Vertical 1");
    Wait(run, 1);
    Ok("press /Canvas/Hud/Pause");
    Wait(run, 2.1);
    Ok("press /Canvas/PausePanel/Card/Restart");
    Wait(run, 3);
    return run;
  }
};

TEST_F(FrameExactTest, TheSameScriptRunTwiceIsEqualAtEveryTenthFrame) {
  const Run first = Script();
  EXPECT_EQ(first.switches.size(), 7u) << "menu, course, next course, menu, quiz, course, course again";
  TearDown();
  SetUp();
  const Run second = Script();
  EXPECT_EQ(second.switches, first.switches) << "every load lands on the same frame";
  ASSERT_EQ(second.hashes.size(), first.hashes.size());
  for (size_t i = 0; i < first.hashes.size(); ++i)
    ASSERT_EQ(second.hashes[i], first.hashes[i]) << "the runs part after frame " << (i + 1) * 10;
}

}  // namespace
}  // namespace ds::test
