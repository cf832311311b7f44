// The paint and rim shop: marks, purchases, equipping, previews and the appliers on the showroom car.
#include "menu_session.h"

namespace ds::test {
namespace {

// The first material slot of the car's mesh holds the body paint.
const char* const kBody = "/Garage/Turntable/Hatchback:MeshRenderer.materials[0]";
const char* const kWheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

// Shop items count from 0, with 0 the free one, while the car buttons count from 1.
std::string Paint(int item) { return "/Canvas/PaintShopPanel/Items/Paint" + std::to_string(item); }
std::string Rim(int item) { return "/Canvas/RimShopPanel/Items/Rim" + std::to_string(item); }

// Opens the shop on a fresh store and checks the marks on its items, the shared action buttons and
// the materials on the showroom car.
class Shop : public MenuSession {
 protected:
  // First run with `coins`, then into the garage and one of the shop panels.
  void OpenShop(int coins, const char* panel) {
    Open(DS_CONTENT_DIR);
    // Stored before the menu starts, as the first run gives 500 coins only when no amount is
    // stored.
    SetPref("Coins", coins);
    StartMenu();
    Press("/Canvas/MenuPanel/Garage");
    Press(std::string("/Canvas/GaragePanel/") + panel);
  }
  // lock / worn / owned marks of an item button.
  void ExpectMarks(const std::string& button, bool lock, bool worn, bool owned) {
    EXPECT_EQ(Obj(button + "/Lock")["active"], lock) << button;
    EXPECT_EQ(Obj(button + "/Worn")["active"], worn) << button;
    EXPECT_EQ(Obj(button + "/Owned")["active"], owned) << button;
  }
  // At most one of the three is expected at a time. All false means that no item has been chosen
  // since the panel opened.
  void ExpectActions(bool equip, bool equipped, bool buy) {
    EXPECT_EQ(Shown("/Canvas/ShopActions/Equip"), equip);
    EXPECT_EQ(Shown("/Canvas/ShopActions/Equipped"), equipped);
    EXPECT_EQ(Shown("/Canvas/ShopActions/Buy"), buy);
  }
  float ScaleX(const std::string& path) { return Scale(path)[0]; }
  nlohmann::json WheelMaterials(int wheel) {
    return Get(std::string("/Garage/Turntable/Hatchback/") + kWheels[wheel] + ":MeshRenderer.materials");
  }
};

// The worn item shows the worn mark in place of the owned mark, not both, and no action is offered
// until an item is pressed.
TEST_F(Shop, OpeningThePaintPanelShowsTheFreeColourOwnedAndWorn) {
  OpenShop(500, "Paint");
  EXPECT_TRUE(Shown("/Canvas/PaintShopPanel"));
  EXPECT_FALSE(Shown("/Canvas/GaragePanel"));
  ExpectActions(false, false, false);
  ExpectMarks(Paint(0), false, true, false);
  EXPECT_FLOAT_EQ(ScaleX(Paint(0)), 1.1f);
  for (int item = 1; item < 10; ++item) {
    ExpectMarks(Paint(item), true, false, false);
    EXPECT_FLOAT_EQ(ScaleX(Paint(item)), 1.0f);
  }
}

TEST_F(Shop, AnItemCostsOneHundredCoins) {
  struct Case {
    int coins;
    bool bought;
  };
  // 100 and 99 are the two sides of the price, and 250 shows that the price is taken off, leaving
  // 150, and not the whole purse.
  for (const Case c : {Case{100, true}, Case{99, false}, Case{250, true}}) {
    SCOPED_TRACE(c.coins);
    session.reset();
    std::filesystem::remove_all(dir);
    OpenShop(c.coins, "Paint");
    Press(Paint(4));
    // Buy is offered whatever the purse holds; the coins are checked only when it is pressed.
    ExpectActions(false, false, true);
    EXPECT_EQ(Get(kBody), "car_paint_red") << "the chosen colour is previewed";
    // The whole store is compared after a refused purchase, so a partial write of the coins, the
    // ownership or the worn item is caught.
    const nlohmann::json before = Ok("pref dump")["prefs"];
    Press("/Canvas/ShopActions/Buy");
    if (!c.bought) {
      EXPECT_EQ(Ok("pref dump")["prefs"], before);
      ExpectActions(false, false, true);
      EXPECT_TRUE(Shown("/Canvas/ShopActions/NotEnough")) << "the player is told why";
      continue;
    }
    EXPECT_EQ(Pref("Coins"), c.coins - 100);
    // The worn paint is stored by car number and ownership by model name, so a purchase writes
    // both keys.
    EXPECT_EQ(Pref("CurrentPaint1"), 4);
    EXPECT_EQ(Pref("PaintColorHatchback4"), 1);
    ExpectMarks(Paint(4), false, true, false);
    ExpectActions(false, true, false);
    Press("/Canvas/PaintShopPanel/Back");
    EXPECT_EQ(Get(kBody), "car_paint_red") << "the bought colour is now the worn one";
  }
}

// Each swatch shows its material's colour for the car in use ("Factory" is that car's own paint), dark swatches get a
// light edge, and the item the shop has chosen gets a ring, in both panels.
TEST_F(Shop, SwatchesShowTheCarsOwnColoursAndTheChosenItemIsRinged) {
  auto expectColour = [&](const std::string& button, uint32_t rgb) {
    const nlohmann::json c = Get(button + ":Image.color");
    // Picks red, green and blue in turn by shifting 16, 8 and 0 bits: for 0xc8342b the first
    // channel is 0xc8, 200 / 255, about 0.784.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(c[i].get<float>(), ((rgb >> (16 - 8 * i)) & 0xff) / 255.0f, 1e-3f) << button << " channel " << i;
  };
  auto expectRingOn = [&](const std::string& panel, int chosen, int count) {
    // One frame runs first, so the rings can follow the latest choice. Every item is then checked,
    // so exactly one may have a ring.
    Frames(1);
    for (int item = 0; item < count; ++item)
      EXPECT_EQ(Shown(panel + std::to_string(item) + "/Ring"), item == chosen) << panel << item;
  };
  Open(DS_CONTENT_DIR);
  // Marks the second car, the sedan, as owned.
  SetPref("Player1", 1);
  StartMenu();
  Press("/Canvas/MenuPanel/Garage");
  Press("/Canvas/GaragePanel/Paint");
  expectRingOn("/Canvas/PaintShopPanel/Items/Paint", 0, 10);  // the worn colour, raised as the panel opens
  expectColour(Paint(0), 0xc8342b);
  expectColour(Paint(4), 0xc1121c);
  for (int item = 0; item < 10; ++item)
    EXPECT_EQ(Shown(Paint(item) + "/Edge"), item == 2 || item == 9) << "only black and graphite are dark: " << item;
  Press(Paint(4));
  expectRingOn("/Canvas/PaintShopPanel/Items/Paint", 4, 10);
  // The sedan's factory paint is a dark blue.
  Press("/Canvas/PaintShopPanel/Back");
  Press("/Canvas/GaragePanel/CarButtons/Car2");
  Press("/Canvas/GaragePanel/Paint");
  Frames(1);
  expectColour(Paint(0), 0x2d4c78);
  // The same swatch had no edge for the hatchback, so the edge has to be worked out again for each
  // car.
  EXPECT_TRUE(Shown(Paint(0) + "/Edge"));
  Press("/Canvas/PaintShopPanel/Back");
  Press("/Canvas/GaragePanel/Rims");
  Press(Rim(3));
  expectRingOn("/Canvas/RimShopPanel/Items/Rim", 3, 8);
}

TEST_F(Shop, ItemsAreOwnedPerCar) {
  Open(DS_CONTENT_DIR);
  SetPref("Player1", 1);
  SetPref("Coins", 1000);
  StartMenu();
  Press("/Canvas/MenuPanel/Garage");
  Press("/Canvas/GaragePanel/Paint");
  Press(Paint(3));
  Press("/Canvas/ShopActions/Buy");
  Press("/Canvas/PaintShopPanel/Back");
  // The sedan never bought anything: it owns and wears only its free colour, and colour 3 is locked for it.
  Press("/Canvas/GaragePanel/CarButtons/Car2");
  Press("/Canvas/GaragePanel/Paint");
  ExpectMarks(Paint(3), true, false, false);
  ExpectMarks(Paint(0), false, true, false);
  // The sedan's free colour is stored as 2, unlike a bought item's 1, so code that tests for
  // ownership can't compare with 1 alone.
  EXPECT_EQ(Pref("PaintColorSedan0"), 2);
  EXPECT_EQ(Get("/Garage/Turntable/Sedan:MeshRenderer.materials[0]"), "car_paint_factory_sedan");
  EXPECT_EQ(Get("/Garage/Turntable/Sedan/WheelFL:MeshRenderer.materials"), nlohmann::json({"car_tyre", "car_rim_0"}));
  EXPECT_EQ(Pref("PaintColorHatchback3"), 1);
}

TEST_F(Shop, ChoosingAnOwnedColourOffersEquipAndEquippingPaintsTheCar) {
  Open(DS_CONTENT_DIR);
  // The store is filled by hand: paints 2 and 6 are owned and 2 is worn, so the equip path runs
  // without a purchase before it.
  SetPref("PaintColorHatchback2", 1);
  SetPref("PaintColorHatchback6", 1);
  SetPref("CurrentPaint1", 2);
  Ok("pref set CarName string Hatchback");
  StartMenu();
  EXPECT_EQ(Get(kBody), "car_paint_black");
  Press("/Canvas/MenuPanel/Garage");
  Press("/Canvas/GaragePanel/Paint");
  ExpectMarks(Paint(2), false, true, false);
  ExpectMarks(Paint(6), false, false, true);
  Press(Paint(6));
  ExpectActions(true, false, false);
  EXPECT_FLOAT_EQ(ScaleX(Paint(6)), 1.1f);
  ExpectMarks(Paint(2), false, false, true);  // while browsing only the chosen button shows the worn mark
  Press("/Canvas/ShopActions/Equip");
  EXPECT_EQ(Pref("CurrentPaint1"), 6);
  // Equipping an owned paint is free: the first-run 500 coins are untouched.
  EXPECT_EQ(Pref("Coins"), 500);
  ExpectActions(false, true, false);
  ExpectMarks(Paint(6), false, true, false);
  EXPECT_EQ(Get(kBody), "car_paint_green");
  // The worn colour again: nothing to do.
  Ok("call MenuManager.BuyCustomization");
  EXPECT_EQ(Pref("CurrentPaint1"), 6);
}

TEST_F(Shop, LeavingWithoutBuyingPutsTheWornItemsBack) {
  OpenShop(500, "Paint");
  Press(Paint(8));
  // A preview changes only the car's material. The store still names the worn item, which is what
  // Back returns to.
  EXPECT_EQ(Get(kBody), "car_paint_orange");
  Press("/Canvas/PaintShopPanel/Back");
  EXPECT_TRUE(Shown("/Canvas/GaragePanel"));
  ExpectActions(false, false, false);
  EXPECT_EQ(Get(kBody), "car_paint_factory_hatchback");
  Press("/Canvas/GaragePanel/Rims");
  Press(Rim(5));
  // The preview has to reach all four wheels, and so does putting rim 0 back below.
  for (int w = 0; w < 4; ++w) EXPECT_EQ(WheelMaterials(w), nlohmann::json({"car_tyre", "car_rim_5"})) << w;
  Press("/Canvas/RimShopPanel/Back");
  for (int w = 0; w < 4; ++w) EXPECT_EQ(WheelMaterials(w), nlohmann::json({"car_tyre", "car_rim_0"})) << w;
  EXPECT_EQ(Pref("Coins"), 500);
}

TEST_F(Shop, ChosenButtonsAreRaisedByPanelAndOwnership) {
  struct Case {
    const char* panel;
    std::string (*button)(int);
    int owned, locked;
    float ownedScale;
  };
  // Both panels raise the worn button to 1.1 on opening. Pressing an owned item gives 1.1 for
  // paint but 1.2 for rims, so the scale depends on the panel as well as on ownership.
  for (const Case c : {Case{"Paint", Paint, 0, 5, 1.1f}, Case{"Rims", Rim, 0, 5, 1.2f}}) {
    SCOPED_TRACE(c.panel);
    session.reset();
    std::filesystem::remove_all(dir);
    OpenShop(500, c.panel);
    EXPECT_FLOAT_EQ(ScaleX(c.button(c.owned)), 1.1f) << "the worn button on opening";
    Press(c.button(c.locked));
    EXPECT_FLOAT_EQ(ScaleX(c.button(c.locked)), 1.1f);
    // Pressing one item must lower the one raised before it.
    EXPECT_FLOAT_EQ(ScaleX(c.button(c.owned)), 1.0f);
    Press(c.button(c.owned));
    EXPECT_FLOAT_EQ(ScaleX(c.button(c.owned)), c.ownedScale);
    EXPECT_FLOAT_EQ(ScaleX(c.button(c.locked)), 1.0f);
    ExpectActions(false, true, false);
  }
}

TEST_F(Shop, ABoughtRimGoesOnAllFourWheelsAndIsLogged) {
  OpenShop(300, "Rims");
  Press(Rim(2));
  // Drops the earlier lines, so the ownership line below has to come from the purchase.
  ClearLogs();
  Press("/Canvas/ShopActions/Buy");
  EXPECT_TRUE(Contains(Logs(), "RimModelHatchback2: 1"));
  EXPECT_EQ(Pref("RimModelCurrent1"), 2);
  EXPECT_EQ(Pref("Coins"), 200);
  Press("/Canvas/RimShopPanel/Back");
  for (int w = 0; w < 4; ++w) EXPECT_EQ(WheelMaterials(w), nlohmann::json({"car_tyre", "car_rim_2"})) << w;
  // The actions stay hidden in the next panel until an item is chosen there.
  Press("/Canvas/GaragePanel/Paint");
  // If the action stayed up from the rim panel, this press could spend another 100 coins; the
  // second check shows that 200 remain.
  EXPECT_NE(Fails("press /Canvas/ShopActions/Buy").find("hidden"), std::string::npos);
  EXPECT_EQ(Pref("Coins"), 200);
}

TEST_F(Shop, AStoredItemWithNoEntryChangesNothing) {
  Open(DS_CONTENT_DIR);
  // Paints run from 0 to 9, so 40 is past the end, and -2 is below the first rim. Both must be
  // reported and leave the factory look.
  SetPref("CurrentPaint1", 40);
  SetPref("RimModelCurrent1", -2);
  StartMenu();
  // Both messages come from the menu's start, and collecting drops the lines, so they are read
  // once and kept.
  const std::vector<std::string> logs = Logs();
  EXPECT_TRUE(Contains(logs, "car 1 has no paint colour 40"));
  EXPECT_TRUE(Contains(logs, "car 1 has no rim model -2"));
  EXPECT_EQ(Get(kBody), "car_paint_factory_hatchback");
  Press("/Canvas/MenuPanel/Garage");
  Press("/Canvas/GaragePanel/Paint");
  // The stored worn paint matches no item, so the free colour is shown as owned but not worn.
  ExpectMarks(Paint(0), false, false, true);
  ClearLogs();
  // Item 12 has no button. The call itself succeeds, but it logs the refusal and chooses nothing,
  // so no action appears.
  Ok("call MenuManager.PaintColors 12");
  EXPECT_TRUE(Contains(Logs(), "paintColorButtons has no item 12"));
  ExpectActions(false, false, false);
}

TEST_F(Shop, AStoredCarOutsideTheCatalogueIsNotDressed) {
  Open(DS_CONTENT_DIR);
  // The seven cars are stored as 0 to 6, so 7 is one past the end. Its worn paint would be keyed
  // with car number 8, so that key is filled to show it is not used.
  SetPref("ActiveCar", 7);
  SetPref("CurrentPaint8", 3);
  StartMenu();
  // rfind returning 0 means that the material name starts with the factory prefix, so paint 3 has
  // reached neither model.
  for (const char* model : {"Hatchback", "Van"})
    EXPECT_EQ(Get(std::string("/Garage/Turntable/") + model + ":MeshRenderer.materials[0]")
                  .get<std::string>()
                  .rfind("car_paint_factory_", 0),
              0u);
  EXPECT_FALSE(Contains(Logs(), "car appearance"));
}

}  // namespace
}  // namespace ds::test
