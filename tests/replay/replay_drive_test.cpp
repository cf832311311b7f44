// Real drives recorded as a player drives them and played back: the same car path, hits, panels and time, bit for
// bit, in the same game and in a new one; the viewer's controls; playback never pays coins twice.
#include <unistd.h>

#include <fstream>
#include <random>

#include "game/course/game_manager.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_store.h"
#include "game/state/progress.h"
#include "platform/core/frame_ticks.h"
#include "platform/core/log.h"
#include "platform/physics/physics_components.h"
#include "replay_session.h"

namespace ds::test {
namespace {

// Ground level 1: a row of cones straight ahead of the start, and the countdown runs from the first frame.
constexpr int kGround = 3;
constexpr int kConesAhead = 1;

class ReplayDriveTest : public ReplayTest {
 protected:
  // Drives at the cone ahead until the hit count reaches `hits`, backing off between hits, as a player would.
  void HitTheCone(int hits) {
    for (int attempt = 0; attempt < 12 && GameManager::instance->collisionCount < hits; ++attempt) {
      const int before = GameManager::instance->collisionCount;
      Ok("input axis Vertical 1");
      for (int i = 0; i < 400 && GameManager::instance->collisionCount == before && !Frozen(); ++i) Ok("frames 1");
      Ok("input axis Vertical -1");
      Ok("wait 1.2");
      Ok("input axis Vertical 0");
      Ok("wait 0.5");
      if (Frozen()) return;
    }
  }
  bool Frozen() { return GameManager::instance->vehicleBody->isFrozen(); }

  // Three hits raise the continue offer; a rewarded video grants the continue, as a player gets it.
  void ContinueWithAVideo() {
    ASSERT_TRUE(Shown("/Canvas/ContinuePanel"));
    Ok("press /Canvas/ContinuePanel/Card/Watch");
    Ok("frames 1");
    ASSERT_EQ(Ok("ads")["value"]["onScreen"], "rewarded");
    Ok("ads finish");
    Ok("frames 2");
    ASSERT_FALSE(Shown("/Canvas/ContinuePanel")) << "the continue was granted";
    Ok("ads close");
    Ok("frames 1");
  }

  // A hand drive with hits, a continue granted by an ad and a failure: every kind of outside input a drive has.
  // Returns the state at its last frame.
  DriveEnd DriveHitContinueFail() {
    Ok("ads fill 1");
    Ok("wait 1.5");  // a rewarded video loads
    StartCourse(kGround, kConesAhead);
    HitTheCone(3);
    ContinueWithAVideo();
    Ok("input key D down");  // a key held through frames, smoothed as it is
    Ok("frames 20");
    Ok("input key D up");
    HitTheCone(3);  // the third hit after a continue fails the course
    Ok("input axis Vertical 0");
    RunUntilDriveEnds();
    const DriveEnd end = End("FailedPanel");
    Ok("ads close");  // the interstitial of the failure
    return end;
  }
};

TEST_F(ReplayDriveTest, AHandDriveWithHitsAndAContinueReplaysBitForBit) {
  const DriveEnd drove = DriveHitContinueFail();
  const nlohmann::json last = Ok("replay status")["last"];
  EXPECT_EQ(last["outcome"], "failed");
  EXPECT_EQ(last["hits"], 6) << "the hits before the continue count too";
  EXPECT_EQ(drove.hits, "3");
  const nlohmann::json coins = Ok("pref get Coins")["value"];
  const nlohmann::json unlock = Ok("pref get ChapterThreeLevelUnlock")["value"];
  ASSERT_TRUE(Ok("replay save " + (dir / "drive.dsreplay").string())["bytes"].get<int>() > 0);

  PlayBack();
  EXPECT_EQ(End("FailedPanel"), drove);
  EXPECT_EQ(Ok("pref get Coins")["value"], coins) << "watching takes no coins";
  EXPECT_EQ(Ok("pref get ChapterThreeLevelUnlock")["value"], unlock);

  // A second playback and one from the file agree too.
  PlayBack((dir / "drive.dsreplay").string());
  EXPECT_EQ(End("FailedPanel"), drove);
}

TEST_F(ReplayDriveTest, TheViewersControlsPauseSpeedSeekAndExitNeverChangeTheDrive) {
  const DriveEnd drove = DriveHitContinueFail();
  Ok("replay watch");
  Ok("frames 30");
  EXPECT_EQ(Ok("replay status")["frame"], 30) << "1× plays a recorded frame per frame here";
  Ok("press /DontDestroyOnLoad/Replays/Overlay/Bar/PlayPause");
  Ok("frames 30");
  EXPECT_EQ(Ok("replay status")["state"], "paused");
  EXPECT_EQ(Ok("replay status")["frame"], 30) << "paused";
  Ok("press /DontDestroyOnLoad/Replays/Overlay/Bar/PlayPause");
  Ok("press /DontDestroyOnLoad/Replays/Overlay/Bar/Faster");
  Ok("press /DontDestroyOnLoad/Replays/Overlay/Bar/Faster");
  Ok("frames 10");
  EXPECT_EQ(Ok("replay status")["frame"], 70) << "4×";
  Ok("replay speed 0.25");
  Ok("frames 8");
  EXPECT_EQ(Ok("replay status")["frame"], 72) << "0.25×";
  // The viewer's own keys steer the replay and never reach the drive.
  Ok("input key Escape down");
  Ok("input key W down");
  Ok("frames 1");
  Ok("input key Escape up");
  EXPECT_EQ(Ok("replay status")["state"], "idle") << "Escape leaves the replay, which is played to its end first";
  Ok("input key W up");
  EXPECT_EQ(End("FailedPanel"), drove);
  EXPECT_TRUE(Shown("/Canvas/FailedPanel")) << "the course is handed back at the drive's end";
  EXPECT_FALSE(Shown("/DontDestroyOnLoad/Replays/Overlay"));

  // Scrubbing back to the start and on again, and the camera: still the same drive.
  Ok("replay watch");
  Ok("replay seek 600");
  Ok("replay camera free");
  Ok("replay seek 100");
  EXPECT_EQ(Ok("replay status")["frame"], 100);
  Ok("slide /DontDestroyOnLoad/Replays/Overlay/Bar/Scrubber 0.5");
  const nlohmann::json half = Ok("replay status");
  EXPECT_NEAR(half["frame"].get<double>(), half["length"].get<double>() / 2, 1.0);
  Ok("press /DontDestroyOnLoad/Replays/Overlay/Bar/BackToStart");
  EXPECT_EQ(Ok("replay status")["frame"], 0);
  const nlohmann::json ended = Ok("replay run");
  EXPECT_TRUE(ended["inStep"].get<bool>());
  EXPECT_EQ(End("FailedPanel"), drove);
  Ok("press /DontDestroyOnLoad/Replays/Overlay/Bar/PlayPause");  // at the end: again from the start
  EXPECT_EQ(Ok("replay status")["frame"], 0);
  EXPECT_EQ(Ok("replay status")["state"], "playing");
  Ok("replay run");
  Ok("press /DontDestroyOnLoad/Replays/Overlay/Bar/Exit");
  EXPECT_EQ(ReplayState(), "idle");
  Ok("press /Canvas/FailedPanel/Card/Restart");  // the course goes on live
  Ok("wait 2.1");
  EXPECT_EQ(ReplayState(), "recording") << "a new drive begins";
}

TEST_F(ReplayDriveTest, ADriveReplaysInAGameWithAnotherHistory) {
  const DriveEnd drove = DriveHitContinueFail();
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("ds-replay-history-" + std::to_string(::getpid()) + ".dsreplay");
  Ok("replay save " + file.string());
  // A new game that has been through other scenes first: another course and the menu.
  TearDown();
  SetUp();
  StartCourse(1, 3);
  Ok("frames 200");
  Ok("call GameManager.Home");
  LandBackgroundLoad();
  PlayBack(file.string());
  EXPECT_EQ(End("FailedPanel"), drove);
  std::filesystem::remove(file);
}

TEST_F(ReplayDriveTest, TheWatchReplayButtonsPlayTheDriveJustEnded) {
  StartCourse(kGround, kConesAhead);
  Ok("autopilot on");
  RunUntilDriveEnds(3000);
  ASSERT_TRUE(Shown("/Canvas/CompletePanel"));
  const DriveEnd drove = End("CompletePanel");
  Ok("press /Canvas/CompletePanel/Card/WatchReplay");
  EXPECT_TRUE(Shown("/DontDestroyOnLoad/Replays/Overlay"));
  EXPECT_EQ(ReplayState(), "playing");
  EXPECT_TRUE(Ok("replay run")["inStep"].get<bool>());
  EXPECT_EQ(End("CompletePanel"), drove);
  Ok("press /DontDestroyOnLoad/Replays/Overlay/Bar/Exit");
  Ok("press /Canvas/CompletePanel/Card/Next");  // the course's own buttons work again
  LandBackgroundLoad();
  Ok("frames 1");
  EXPECT_EQ(Get("GameManager.levelNo"), kConesAhead + 1);
}

TEST_F(ReplayDriveTest, ADriveAtTheDesktopsUnevenFrameTimesReplaysBitForBit) {
  // The desktop's frames follow the wall clock: times rounded onto the tick grid, and (for the rare frame a host
  // does not round) times off it too.
  StartCourse(kGround, kConesAhead);
  Ok("autopilot on");
  std::mt19937 random(5);
  std::uniform_real_distribution<double> wall(0.004, 0.045);
  FrameTicker ticker;
  for (int i = 0; i < 6000 && ReplayState() == "recording"; ++i)
    world().Frame(i % 50 == 7 ? wall(random) : ticker.Next(wall(random)));
  ASSERT_EQ(ReplayState(), "idle");
  const DriveEnd drove = End("CompletePanel");
  PlayBack();
  EXPECT_EQ(End("CompletePanel"), drove);
}

TEST_F(ReplayDriveTest, AReplayOfAnotherGameOrADamagedFileIsRefusedAndTheGameGoesOn) {
  StartCourse(kGround, kConesAhead);
  Ok("input axis Vertical 1");
  Ok("frames 90");
  const std::filesystem::path file = dir / "drive.dsreplay";
  Ok("replay save " + file.string());
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Replay drive;
  std::string error;
  ASSERT_TRUE(DecodeReplay(bytes, drive, error)) << error;
  const auto write = [&](const std::string& name, const std::vector<uint8_t>& data) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return (dir / name).string();
  };
  Replay older = drive;
  older.header.gameVersion = "0.0.1";
  Replay edited = drive;
  edited.header.contentHash ^= 1;
  const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
  struct Case {
    std::string file;
    std::string says;
  };
  const Case cases[] = {
      {write("older.dsreplay", EncodeReplay(older)),
       "recorded by Driving School 0.0.1 and cannot be played by version"},
      {write("edited.dsreplay", EncodeReplay(edited)), "recorded on a course that has changed since"},
      {write("cut.dsreplay", cut), "damaged or cut short"},
      {write("text.dsreplay", {'h', 'e', 'l', 'l', 'o'}), "not a Driving School replay file"},
      {(dir / "missing.dsreplay").string(), "cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const nlohmann::json answer = nlohmann::json::parse(session->console().Execute("replay load " + c.file));
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_NE(answer.value("error", "").find(c.says), std::string::npos) << answer.dump();
    EXPECT_EQ(ReplayState(), "recording") << "the drive goes on";
  }
  Ok("frames 10");
  EXPECT_TRUE(Ok("replay status")["frame"].get<int>() > 90);
}

TEST_F(ReplayDriveTest, AHostileFilesPressesGainNothing) {
  DriveHitContinueFail();
  const std::filesystem::path file = dir / "drive.dsreplay";
  Ok("replay save " + file.string());
  Replay drive;
  std::string error;
  ASSERT_TRUE(ReplayStore::ReadFile(file, drive, error)) << error;
  // Presses no player made: "Watch replay" while its own replay plays, and a button while it is hidden.
  const auto press = [&](const std::string& path, size_t frame) {
    drive.widgets.push_back(path);
    ReplayEvent e;
    e.widget = static_cast<uint32_t>(drive.widgets.size() - 1);
    ReplayFrame& f = drive.frames[frame];
    drive.events.insert(drive.events.begin() + f.firstEvent + f.eventCount, e);
    ++f.eventCount;
    for (size_t i = frame + 1; i < drive.frames.size(); ++i) ++drive.frames[i].firstEvent;
  };
  press("/Canvas/CompletePanel/Card/Next", 10);
  ReplayFrame after = drive.frames.back();  // one frame more, with the failed panel up
  after.firstEvent = static_cast<uint32_t>(drive.events.size());
  after.eventCount = 0;
  drive.frames.push_back(after);
  press("/Canvas/FailedPanel/Card/WatchReplay", drive.frames.size() - 1);
  ASSERT_TRUE(ReplayStore::WriteAtomically(dir / "hostile.dsreplay", EncodeReplay(drive), error)) << error;
  TakeLogLines();
  PlayBack((dir / "hostile.dsreplay").string());
  bool refused = false;
  for (const LogLine& l : TakeLogLines())
    refused |= l.text == "replay: a recorded frame cannot start, seek or leave a replay";
  EXPECT_TRUE(refused);
  EXPECT_EQ(ReplayState(), "ended");
  EXPECT_TRUE(Shown("/Canvas/FailedPanel"));
}

}  // namespace
}  // namespace ds::test
