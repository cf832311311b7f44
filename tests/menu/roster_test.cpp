// The course scene's car roster over the car templates, in a scene of its own (the way the course places it).
#include <fstream>

#include "menu_session.h"
#include "platform/core/world.h"

namespace ds::test {
namespace {

const char* const kWheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

// Opening already loads the scene once, before a test has written any preferences. Tests that
// depend on stored values therefore write them after OpenRoster and then call Reload, which is
// when the roster picks them up.
class Roster : public MenuSession {
 public:
  // The game's content with a scene list of one scene: tests/menu/roster_scene.json.
  void OpenRoster() {
    const std::filesystem::path content = dir / "content";
    std::filesystem::create_directories(content / "scenes");
    // The asset folders are linked, but scenes is a real directory, so the one-scene list written
    // below stays in the test's own directory and the shared content keeps its own list.
    for (const char* part : {"materials", "sprites", "sounds", "templates"})
      std::filesystem::create_directory_symlink(std::filesystem::path(DS_CONTENT_DIR) / part, content / part);
    std::filesystem::copy_file(std::filesystem::path(__FILE__).parent_path() / "roster_scene.json",
                               content / "scenes" / "roster.json");
    // The temporary stream closes at the end of this statement, so the list is flushed to disk
    // before Open reads it.
    std::ofstream(content / "scenes" / "scenes.json") << R"({"scenes": ["roster.json"]})";
    Open(content);
  }
  // Loads the roster scene again (creation reads the store) and runs its first frame.
  void Reload() { LoadScene(0); }
  // Indices count from 0 and object names from 1: index 3 gives /Cars/Car4.
  std::string Car(int index) { return "/Cars/Car" + std::to_string(index + 1); }
};

TEST_F(Roster, OnlyTheCarInUseIsShownAndWearsItsStoredPaintAndRims) {
  OpenRoster();
  SetPref("ActiveCar", 3);
  // Paint and rim keys count cars from 1 while ActiveCar counts from 0, so the choices for car 3
  // are stored under 4.
  SetPref("CurrentPaint4", 5);
  SetPref("RimModelCurrent4", 6);
  Reload();
  EXPECT_EQ(Get("CarCustomizationCall.carCounter"), 4);
  EXPECT_EQ(Get("CarCustomizationCall.instance"), "/CarCustomizationCall");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Shown(Car(i)), i == 3) << i;
  EXPECT_EQ(Get("CarCustomizationCall.CarModels[3]")["path"], Car(3));
  EXPECT_EQ(Get(Car(3) + "/Body:MeshRenderer.materials"),
            nlohmann::json({"car_paint_blue", "car_glass", "car_trim", "car_lights", "car_indicator"}));
  // Comparing the whole list also checks that the rim goes into the second slot and leaves the
  // tyre in the first.
  for (const char* wheel : kWheels)
    EXPECT_EQ(Get(Car(3) + "/Body/" + wheel + ":MeshRenderer.materials"), nlohmann::json({"car_tyre", "car_rim_6"}))
        << wheel;
}

TEST_F(Roster, ANeverCustomisedCarWearsItemZero) {
  OpenRoster();
  SetPref("ActiveCar", 6);
  Reload();
  EXPECT_EQ(Get(Car(6) + "/Body:MeshRenderer.materials[0]"), "car_paint_factory_van");
  EXPECT_EQ(Get(Car(6) + "/Body/WheelRL:MeshRenderer.materials"), nlohmann::json({"car_tyre", "car_rim_0"}));
}

TEST_F(Roster, GameTimeRunsAgainInTheCourse) {
  OpenRoster();
  // Stopping time first means the 1.0 below has to come from the reload, not from a scale that was
  // already running.
  session->world().SetTimeScale(0.0f);
  Reload();
  EXPECT_FLOAT_EQ(session->world().time().timeScale, 1.0f);
}

TEST_F(Roster, AStoredCarWithNoModelShowsNoneAndDressesNone) {
  OpenRoster();
  SetPref("ActiveCar", 12);
  // ActiveCar 12 maps to key 13, so there is a stored paint to find even though no model exists to
  // wear it.
  SetPref("CurrentPaint13", 2);
  ClearLogs();
  Reload();
  EXPECT_TRUE(Contains(Logs(), "stored ActiveCar 12 has no car model"));
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(Shown(Car(i))) << i;
}

TEST_F(Roster, TheCourseTablesMatchTheMenus) {
  OpenRoster();
  nlohmann::json roster;
  for (int car = 1; car <= 7; ++car) {
    roster["paint"].push_back(Get("CarCustomizationCall.paintMaterialsCar" + std::to_string(car)));
    roster["rims"].push_back(Get("CarCustomizationCall.rimModelMaterialCar" + std::to_string(car)));
  }
  // The tables are held as JSON values in roster, so they outlast the course session closed here
  // and can be compared with the menu's.
  session.reset();
  StartMenu();
  for (int car = 1; car <= 7; ++car) {
    EXPECT_EQ(Get("MenuManager.paintMaterialsCar" + std::to_string(car)), roster["paint"][car - 1]) << car;
    EXPECT_EQ(Get("MenuManager.rimModelMaterialCar" + std::to_string(car)), roster["rims"][car - 1]) << car;
  }
}

}  // namespace
}  // namespace ds::test
