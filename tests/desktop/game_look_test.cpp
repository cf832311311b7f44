// The real game in a real window: what the player sees of the car's lamps, the guidance cards and the house ad.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "app/desktop_host.h"
#include "app/game_setup.h"
#include "game/guidance/instructions_handle.h"
#include "platform/core/game_object.h"
#include "platform/gfx/bitmap.h"
#include "x_display.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace ds {
namespace {

constexpr int kWidth = 640, kHeight = 360;

class GameLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string noDisplay = testing::EnsureXDisplay();
    if (!noDisplay.empty()) GTEST_SKIP() << noDisplay;
    RegisterAllClasses();
    setenv("DS_WINDOW_SIZE", "640x360", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_ = std::filesystem::temp_directory_path() / ("ds-look-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    HostOptions options;
    options.contentDir = DS_CONTENT_DIR;
    options.prefsPath = dir_ / "prefs.sqlite3";
    options.frameTime = 0.05;
    std::string error;
    host_ = DesktopHost::Create(options, SetUpGame, error);
    ASSERT_TRUE(host_) << error;
  }
  void TearDown() override {
    host_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Run(const std::string& line) {
    const std::string answer = host_->session().console().Execute(line);
    ASSERT_NE(answer.find("\"ok\":true"), std::string::npos) << line << " -> " << answer;
  }
  Bitmap Shot(const char* name) {
    std::string error;
    const auto file = std::filesystem::path(DS_TEST_BINARY_DIR) / name;
    EXPECT_TRUE(host_->Screenshot(file, error)) << error;
    Bitmap image;
    EXPECT_TRUE(LoadPng(file, image, error)) << error;
    return image;
  }
  // Chapter one, level one in the blue sedan (no red paint to mistake for a lamp), driven for two seconds.
  void DriveOff() {
    for (const char* line :
         {"pref set ActiveCar int 1", "pref set Player1 int 1", "pref set CarName string Sedan", "wait 10.5",
          "press /DontDestroyOnLoad/AdOverlay/ConsentDialog/Panel/Consent", "frames 5", "press /Canvas/MenuPanel/Play",
          "wait 3", "press /Canvas/ModesPanel/Chapter1", "wait 3", "press /Canvas/LevelPanel/ChapterOne/Level1",
          "wait 10", "press /Canvas/CityInstructions/Page0/Start", "input axis Vertical 1", "wait 2"})
      Run(line);
  }

  std::filesystem::path dir_;
  std::unique_ptr<DesktopHost> host_;
};

struct LampPixels {
  int count = 0;
  int brightest = 0;  // red channel of the brightest lamp pixel
};

// Lamp-red pixels over the car's rear in the chase view: strongly red, little green or blue.
LampPixels RedLamps(const Bitmap& image) {
  LampPixels lamps;
  for (int y = kHeight / 2; y < kHeight * 3 / 4; ++y) {
    for (int x = kWidth * 2 / 5; x < kWidth * 3 / 5; ++x) {
      const uint8_t* p = image.PixelAt(x, y);
      if (p[0] > 120 && p[0] > p[1] + 70 && p[0] > p[2] + 70) {
        ++lamps.count;
        lamps.brightest = std::max<int>(lamps.brightest, p[0] + p[1] / 2);
      }
    }
  }
  return lamps;
}

TEST_F(GameLookTest, FromBehindTheTailLampsAreRedAndBrighterWhileBraking) {
  DriveOff();
  Run("input axis Vertical 0");
  Run("wait 1.5");
  const LampPixels rolling = RedLamps(Shot("look_tail_lamps.png"));
  EXPECT_GT(rolling.count, 6) << "red tail lamps seen from the chase camera";
  Run("input axis Vertical -1");
  Run("wait 0.3");
  const LampPixels braking = RedLamps(Shot("look_brake_lamps.png"));
  EXPECT_GE(braking.count, rolling.count);
  EXPECT_GT(braking.brightest, rolling.brightest + 20) << "the brake lamps light up";
}

TEST_F(GameLookTest, ASignCardLeavesTheRoadAheadAtTheHorizonClear) {
  DriveOff();
  Run("input axis Vertical 0");
  Run("wait 3");
  const Bitmap clear = Shot("look_no_card.png");
  InstructionsHandle::instance->stop.SetActive(true);
  const Bitmap card = Shot("look_sign_card.png");
  // The middle of the view from a little above the horizon to a little below it, where the road leads on.
  for (int y = kHeight * 3 / 10; y < kHeight / 2; y += 4) {
    for (int x = kWidth * 3 / 10; x < kWidth * 7 / 10; x += 4) {
      const uint8_t* a = clear.PixelAt(x, y);
      const uint8_t* b = card.PixelAt(x, y);
      ASSERT_TRUE(std::abs(a[0] - b[0]) < 8 && std::abs(a[1] - b[1]) < 8 && std::abs(a[2] - b[2]) < 8)
          << "the card covers the road at " << x << "," << y;
    }
  }
  // And the card is there, low in the middle.
  const uint8_t* low = card.PixelAt(kWidth / 2 - 100, kHeight - 40);
  const uint8_t* before = clear.PixelAt(kWidth / 2 - 100, kHeight - 40);
  EXPECT_GT(std::abs(low[0] - before[0]) + std::abs(low[1] - before[1]) + std::abs(low[2] - before[2]), 30);
}

TEST_F(GameLookTest, TheHouseAdsPictureStandsOutFromItsCard) {
  for (const char* line : {"wait 10.5", "press /DontDestroyOnLoad/AdOverlay/ConsentDialog/Panel/Consent", "frames 5",
                           "press /Canvas/MenuPanel/Garage", "wait 3"})
    Run(line);
  const Bitmap image = Shot("look_house_ad.png");
  // Canvas point (960, 486): on the picture's plate, below its icon; the card around it is white.
  const uint8_t* art = image.PixelAt(960 / 3, 486 / 3);
  const uint8_t* card = image.PixelAt((960 - 440) / 3, 300 / 3);
  EXPECT_GT(card[0] + card[1] + card[2], 3 * 235) << "the card is white";
  EXPECT_LT(art[0] + art[1] + art[2], 3 * 200) << "the picture is not the card's white";
}

}  // namespace
}  // namespace ds
