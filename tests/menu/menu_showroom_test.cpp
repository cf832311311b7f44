// The garage showroom: the car on display, car choice, purchases, and the car shown on the main menu.
#include <algorithm>
#include <climits>

#include "menu_session.h"

namespace ds::test {
namespace {

const char* const kModels[] = {"Hatchback", "Sedan", "Estate", "SUV", "Pickup", "Coupe", "Van"};
const int kPrices[] = {0, 800, 1200, 2000, 3000, 6000, 4000};

std::string Model(int index) { return std::string("/Garage/Turntable/") + kModels[index]; }
std::string CarButton(int index) { return "/Canvas/GaragePanel/CarButtons/Car" + std::to_string(index + 1); }

class ShowroomTest : public MenuSession {
 protected:
  // Opens the garage from the main menu.
  void EnterGarage() {
    Press("/Canvas/MenuPanel/Garage");
    ASSERT_TRUE(Shown("/Canvas/GaragePanel"));
  }
  // Only `index` among the car models (and its details panel) is shown.
  void ExpectOnDisplay(int index) {
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(Shown(Model(i)), i == index) << kModels[i];
      EXPECT_EQ(Obj(std::string("/Canvas/GaragePanel/Details/") + kModels[i])["active"], i == index) << kModels[i];
    }
  }
  void ExpectControls(bool owned) {
    EXPECT_EQ(Shown("/Canvas/GaragePanel/Buy"), !owned);
    EXPECT_EQ(Shown("/Canvas/GaragePanel/Select"), owned);
    EXPECT_EQ(Shown("/Canvas/GaragePanel/Paint"), owned);
    EXPECT_EQ(Shown("/Canvas/GaragePanel/Rims"), owned);
  }
  void ExpectMarks(int index, bool inUse, bool locked) {
    EXPECT_EQ(Obj(CarButton(index) + "/InUse")["active"], inUse) << kModels[index];
    EXPECT_EQ(Obj(CarButton(index) + "/Locked")["active"], locked) << kModels[index];
  }
};

TEST_F(ShowroomTest, TheGarageOpensOnTheCarInUse) {
  StartMenu();
  ClearLogs();
  EnterGarage();
  ExpectOnDisplay(0);
  ExpectControls(true);
  ExpectMarks(0, true, false);
  EXPECT_EQ(Scale(CarButton(0)), std::vector<float>({1.1f, 1.1f, 1.1f}));
  const std::vector<std::string> logs = Logs();
  EXPECT_TRUE(Contains(logs, "ActiveCar: 0"));
  EXPECT_TRUE(InterstitialAsked(logs));
}

TEST_F(ShowroomTest, BuyingNeedsTheFullPriceAndChargesItOnce) {
  struct Case {
    int car, coins;
    bool bought;
  };
  for (const Case c : {Case{1, 799, false}, Case{1, 800, true}, Case{5, 5999, false}, Case{5, 9000, true}}) {
    SCOPED_TRACE(std::string(kModels[c.car]) + " with " + std::to_string(c.coins));
    session.reset();
    std::filesystem::remove_all(dir);
    Open(DS_CONTENT_DIR);
    SetPref("Coins", c.coins);
    StartMenu();
    EnterGarage();
    Press(CarButton(c.car));
    ExpectOnDisplay(c.car);
    ExpectControls(false);
    Frames(1);
    EXPECT_EQ(TextOf("/Canvas/GaragePanel/Price/Amount"), std::to_string(kPrices[c.car]));
    const nlohmann::json before = Ok("pref dump")["prefs"];
    EXPECT_FALSE(Shown("/Canvas/GaragePanel/Price/NotEnough"));
    Press("/Canvas/GaragePanel/Buy");
    if (!c.bought) {
      EXPECT_EQ(Ok("pref dump")["prefs"], before) << "a refused purchase stores nothing";
      EXPECT_TRUE(Shown("/Canvas/GaragePanel/Price/NotEnough")) << "the player is told why";
      EXPECT_EQ(TextOf("/Canvas/GaragePanel/Price/NotEnough/Text"), "Not enough coins");
      Ok("wait 2.5");
      EXPECT_FALSE(Shown("/Canvas/GaragePanel/Price/NotEnough")) << "the hint goes after a moment";
      EXPECT_EQ(Ok("pref dump")["prefs"], before);
      ExpectMarks(c.car, false, true);
      ExpectMarks(0, true, false);
      ExpectControls(false);
      continue;
    }
    const std::string name = kModels[c.car];
    EXPECT_EQ(Pref("Coins"), c.coins - kPrices[c.car]);
    EXPECT_EQ(Pref("ActiveCar"), c.car);
    EXPECT_EQ(Pref("Player" + std::to_string(c.car)), 1);
    EXPECT_EQ(Pref("CarName"), name);
    EXPECT_EQ(Pref("PaintColor" + name + "0"), c.car + 1);
    EXPECT_EQ(Pref("RimModel" + name + "0"), c.car + 1);
    ExpectControls(true);
    ExpectMarks(c.car, true, false);
    ExpectMarks(0, false, false);
    Frames(1);
    EXPECT_EQ(TextOf("/Canvas/CoinBar/Amount"), std::to_string(c.coins - kPrices[c.car]));
    // Buying again is refused: the car is owned.
    Press("/Canvas/GaragePanel/Select");
    EnterGarage();
    Ok("call MenuManager.BuyCar");
    EXPECT_EQ(Pref("Coins"), c.coins - kPrices[c.car]);
  }
}

// Beside the showroom's own marks, every tile says whether its car is owned or shows its price, from the store, and
// follows a purchase at once.
TEST_F(ShowroomTest, EveryTileShowsWhetherItsCarIsOwnedOrWhatItCosts) {
  Open(DS_CONTENT_DIR);
  SetPref("Player3", 1);
  SetPref("Coins", 900);
  StartMenu();
  EnterGarage();
  auto expectTiles = [&](std::vector<int> owned) {
    Frames(1);
    for (int i = 0; i < 7; ++i) {
      const bool isOwned = std::count(owned.begin(), owned.end(), i) > 0;
      EXPECT_EQ(Shown(CarButton(i) + "/Owned"), isOwned) << kModels[i];
      EXPECT_EQ(Shown(CarButton(i) + "/Price"), !isOwned) << kModels[i];
      if (!isOwned) EXPECT_EQ(TextOf(CarButton(i) + "/Price/Amount"), std::to_string(kPrices[i])) << kModels[i];
    }
  };
  expectTiles({0, 3});
  ExpectMarks(0, true, false);
  Press(CarButton(1));
  Press("/Canvas/GaragePanel/Buy");
  expectTiles({0, 1, 3});
  ExpectMarks(1, true, false);
  ExpectMarks(0, false, false);
}

TEST_F(ShowroomTest, ChoosingAnOwnedCarMakesItTheCarInUse) {
  Open(DS_CONTENT_DIR);
  SetPref("Player3", 1);
  StartMenu();
  ClearLogs();
  EnterGarage();
  Press(CarButton(3));
  EXPECT_EQ(Pref("ActiveCar"), 3);
  EXPECT_EQ(Pref("CarName"), "SUV");
  EXPECT_EQ(Pref("PaintColorSUV0"), 4);
  EXPECT_EQ(Pref("RimModelSUV0"), 4);
  ExpectControls(true);
  ExpectMarks(3, true, false);
  EXPECT_EQ(Scale(CarButton(3)), std::vector<float>({1.1f, 1.1f, 1.1f}));
  EXPECT_EQ(Scale(CarButton(0)), std::vector<float>({1.0f, 1.0f, 1.0f}));
  // Back on the main menu only the car in use stands on the turntable.
  Press("/Canvas/GaragePanel/Back");
  EXPECT_TRUE(Shown("/Canvas/MenuPanel"));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Shown(Model(i)), i == 3) << kModels[i];
  // Pressing the car in use again stores the same values and shows the same controls.
  EnterGarage();
  Press(CarButton(3));
  EXPECT_EQ(Pref("ActiveCar"), 3);
  EXPECT_EQ(Pref("CarName"), "SUV");
  ExpectControls(true);
}

TEST_F(ShowroomTest, PreviewingAnUnownedCarLeavesTheCarInUse) {
  StartMenu();
  EnterGarage();
  Press(CarButton(4));
  ExpectOnDisplay(4);
  ExpectMarks(4, false, true);
  ExpectMarks(0, true, false);  // the car in use keeps its mark
  EXPECT_EQ(Pref("ActiveCar"), 0);
  EXPECT_EQ(Get("MenuManager.carCounter"), 5);
  // Back to the car in use: the buy control goes and the raised button follows.
  Press(CarButton(0));
  ExpectControls(true);
  EXPECT_EQ(Scale(CarButton(0)), std::vector<float>({1.1f, 1.1f, 1.1f}));
  EXPECT_EQ(Scale(CarButton(4)), std::vector<float>({1.0f, 1.0f, 1.0f}));
}

TEST_F(ShowroomTest, LeavingAfterAPreviewShowsTheCarInUseOnTheMenuAndInTheGarage) {
  StartMenu();
  EnterGarage();
  Press(CarButton(2));
  Press("/Canvas/GaragePanel/Back");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Shown(Model(i)), i == 0) << kModels[i];
  Frames(1);
  EXPECT_EQ(TextOf("/Canvas/GaragePanel/Price/Amount"), "1200") << "leaving does not reset the car on display";
  // Our choice: re-entering opens on the car in use, so what is shown and what is dressed agree.
  EnterGarage();
  ExpectOnDisplay(0);
  ExpectControls(true);
  ExpectMarks(0, true, false);
  EXPECT_EQ(Get("MenuManager.carCounter"), 1);
  EXPECT_EQ(Scale(CarButton(2)), std::vector<float>({1.0f, 1.0f, 1.0f}));
}

TEST_F(ShowroomTest, AStoredCarWithNoModelShowsNoCarAndBreaksNothing) {
  Open(DS_CONTENT_DIR);
  SetPref("ActiveCar", 9);
  StartMenu();
  EXPECT_TRUE(Contains(Logs(), "stored ActiveCar 9 has no car"));
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(Shown(Model(i))) << kModels[i];
  EXPECT_EQ(Pref("CarName"), nullptr) << "no name is made up for a car that is not there";
  Frames(2);
  EnterGarage();
  Ok("call MenuManager.BuyCar");
  Press("/Canvas/GaragePanel/Back");
  // Choosing an owned car repairs the choice.
  EnterGarage();
  Press(CarButton(0));
  EXPECT_EQ(Pref("ActiveCar"), 0);
  EXPECT_EQ(Pref("CarName"), "Hatchback");
  ExpectOnDisplay(0);
}

TEST_F(ShowroomTest, ACarNumberWithNoCarDoesNothing) {
  StartMenu();
  EnterGarage();
  for (int counter : {0, 8, -3, INT_MIN, INT_MAX}) {
    ClearLogs();
    Ok("call MenuManager.ChooseCarByButton " + std::to_string(counter));
    EXPECT_TRUE(Contains(Logs(), "no car number " + std::to_string(counter)));
  }
  ExpectOnDisplay(0);
  EXPECT_EQ(Get("MenuManager.carCounter"), 1);
}

// Numbers at the ends of int's range, stored or typed, never overflow an index or a counter (the debug build stops
// at the first signed overflow).
TEST_F(ShowroomTest, ExtremeCarNumbersAndCountersHoldAtTheEndsOfTheirRange) {
  Open(DS_CONTENT_DIR);
  SetPref("ActiveCar", INT_MAX);
  SetPref("Coins", INT_MAX);
  StartMenu();
  EXPECT_EQ(Get("MenuManager.carCounter"), INT_MAX) << "the car after the stored one, held at the top";
  EnterGarage();
  Ok("set MenuManager.carCounter -2147483648");
  Frames(1);  // the price of the car on display
  Ok("call MenuManager.BuyCar");
  EXPECT_EQ(Pref("Coins"), INT_MAX) << "no car, nothing bought";
  EXPECT_NE(Fails("set MenuManager.carCounter \x8d").find("not UTF-8"), std::string::npos);
  // The skip's unlock step on a counter at the top of its range.
  SetPref("ChapterThreeLevelUnlock", INT_MAX);
  Ok("set MenuManager.modeNo 3");
  Ok("set MenuManager.levelNo 2147483647");
  Ok("call MenuManager.SkipLevelReward");
  EXPECT_EQ(Pref("ChapterThreeLevelUnlock"), INT_MAX);
  // Buying at the bottom of the range: the price check refuses, nothing wraps.
  SetPref("Coins", INT_MIN);
  Press(CarButton(1));
  Press("/Canvas/GaragePanel/Buy");
  EXPECT_EQ(Pref("Coins"), INT_MIN);
}

}  // namespace
}  // namespace ds::test
