// Scene loading by index: at once, in the background, keep-alive objects, content errors.
#include "world_fixture.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/scene_data.h"

namespace ds::test {
namespace {

using SceneTest = WorldTest;

TEST_F(SceneTest, ContentFillsFieldsTemplatesAndRepeats) {
  std::string error;
  ASSERT_TRUE(world->LoadSceneNow(0, error)) << error;
  Probe* root = world->FindObject("/Root")->GetComponent<Probe>();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->value, 3);
  EXPECT_EQ(root->target.get(), world->FindObject("/Root/Panel"));
  ASSERT_EQ(root->targets.size(), 3u);
  EXPECT_EQ(root->targets[1].get(), world->FindObject("/Root/Panel/Inner"));
  EXPECT_EQ(root->targets[2]->path(), "/DontDestroyOnLoad/Keeper");
  EXPECT_EQ(root->other.get(), world->FindObject("/Root/Panel")->GetComponent<Probe>());
  EXPECT_EQ(root->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(root->pairs.size(), 1u);
  EXPECT_EQ(root->pairs[0].key, "a");
  EXPECT_NEAR(root->tint.g, 0x66 / 255.0f, 1e-6);
  EXPECT_EQ(root->sprite.name.str(), "dot");
  // Three repeated template instances with substituted, computed values.
  GameObject* item2 = world->FindObject("/Root/Item2");
  ASSERT_TRUE(item2);
  EXPECT_EQ(item2->GetComponent<Probe>()->label, "item3");
  EXPECT_EQ(item2->GetComponent<Probe>()->value, 2);
  EXPECT_EQ(item2->transform().localPosition, Vec3(2, 0, 4));
  EXPECT_EQ(world->FindObjectsWithTag("group").size(), 1u) << "the tagged child under the hidden panel is inactive";
}

TEST_F(SceneTest, LoadSceneSwitchesAtTheStartOfTheNextFrameAndKeepsKeepAliveObjects) {
  std::string error;
  ASSERT_TRUE(world->LoadSceneNow(0, error)) << error;
  Frames(1);
  Probe* root = world->FindObject("/Root")->GetComponent<Probe>();
  Ref<Probe> rootRef(root);
  root->Invoke("Ping", 0.5f);
  world->LoadScene(1);
  EXPECT_EQ(world->activeSceneIndex(), 0);
  Frames(1);
  EXPECT_EQ(world->activeSceneIndex(), 1);
  EXPECT_FALSE(rootRef);
  EXPECT_TRUE(world->FindObject("/Other"));
  EXPECT_TRUE(world->FindObject("/DontDestroyOnLoad/Keeper"));
  Frames(60);
  EXPECT_TRUE(std::none_of(Events().begin(), Events().end(),
                           [](const std::string& e) { return e.rfind("root.Ping", 0) == 0; }))
      << "a delayed handler of a destroyed scene never runs";
}

TEST_F(SceneTest, BackgroundLoadLandsOnTheFrameTheGameClockSays) {
  // With a fixed frame time the load lands kClockedLoadSeconds after it was asked for, whatever the worker's speed:
  // the old scene runs every frame until then, so every run is frame-exact.
  world->SetLoadTiming(LoadTiming::OnGameClock);
  for (double dt : {1.0 / 60.0, 1.0 / 30.0, 0.013}) {
    SCOPED_TRACE(dt);
    std::string error;
    ASSERT_TRUE(world->LoadSceneNow(0, error)) << error;
    auto op = world->LoadSceneAsync(1);
    EXPECT_TRUE(world->loading());
    int frames = 0;
    while (!op->isDone() && frames < 1000) {
      EXPECT_EQ(world->activeSceneIndex(), 0);
      Frames(1, dt);
      ++frames;
    }
    EXPECT_EQ(frames, static_cast<int>(std::ceil(kClockedLoadSeconds / dt - 1e-9)));
    EXPECT_EQ(world->activeSceneIndex(), 1);
    EXPECT_FALSE(world->loading());
  }
}

TEST_F(SceneTest, TheDesktopsBackgroundLoadLandsOnceParsed) {
  std::string error;
  ASSERT_TRUE(world->LoadSceneNow(0, error)) << error;
  auto op = world->LoadSceneAsync(1);
  // Real background loading: the parse takes wall time on its worker, whatever the frames do meanwhile.
  for (int i = 0; i < 500 && !op->isDone(); ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(world->activeSceneIndex(), 1);
}

TEST_F(SceneTest, ContentErrorNamesTheFileAndPathAndLeavesTheSceneAsItWas) {
  std::string error;
  ASSERT_TRUE(world->LoadSceneNow(1, error)) << error;
  EXPECT_FALSE(world->LoadSceneNow(2, error));
  EXPECT_NE(error.find("scenes/broken.json"), std::string::npos) << error;
  EXPECT_NE(error.find("/objects/0/components/0/target"), std::string::npos) << error;
  EXPECT_NE(error.find("/Nowhere"), std::string::npos) << error;
  EXPECT_EQ(world->activeSceneIndex(), 1);
  EXPECT_TRUE(world->FindObject("/Other"));
  EXPECT_FALSE(Happened("broken.Awake"));
  // A pending load that fails reports through sceneError and keeps the old scene.
  world->LoadScene(2);
  Frames(1);
  EXPECT_FALSE(world->sceneError().empty());
  EXPECT_TRUE(world->FindObject("/Other"));
}

struct ParseCase {
  const char* name;
  const char* json;
  const char* expected;  // part of the error message
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseErrorTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseErrorTest, NamesWhereAndWhat) {
  RegisterTestClasses();
  std::string error;
  auto scene = ParseScene(GetParam().json, "scenes/t.json", FixtureContent(), error);
  EXPECT_FALSE(scene);
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
  EXPECT_NE(error.find("scenes/t.json"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Content, ParseErrorTest,
    ::testing::Values(
        ParseCase{"NotJson", "{", "not valid JSON"},
        ParseCase{"UnknownKey", R"({"name":"x","objs":[]})", "/objs: unknown scene key"},
        ParseCase{"NoName", R"({"objects":[{"tag":"a"}]})", "/objects/0: an object needs a name"},
        ParseCase{"SlashInName", R"({"objects":[{"name":"a/b"}]})", "names cannot contain"},
        ParseCase{"UnknownClass", R"({"objects":[{"name":"a","components":[{"type":"Nope"}]}]})",
                  "/objects/0/components/0/type: no component class named Nope"},
        ParseCase{"UnknownField", R"({"objects":[{"name":"a","components":[{"type":"Probe","valu":1}]}]})",
                  "Probe has no field valu"},
        ParseCase{"BadPosition", R"({"objects":[{"name":"a","position":[1,2]}]})", "/objects/0/position"},
        ParseCase{"MissingTemplate", R"({"objects":[{"template":"nope"}]})", "cannot read"},
        ParseCase{"EscapingTemplate", R"({"objects":[{"template":"../scenes/first"}]})", "stay inside"},
        ParseCase{"TemplateHoldsItself", R"({"objects":[{"template":"loop"}]})", "templates nest too deeply"},
        ParseCase{"BadRepeat", R"({"objects":[{"name":"a","repeat":{"count":-1,"var":"i"}}]})", "0 to 10000"},
        ParseCase{"UnknownGenerator", R"({"objects":[{"generate":"Nope"}]})", "no generator named Nope"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, NodesInstantiatedUnderAnObjectLiveAsItsParentDoes) {
  std::string error;
  ASSERT_TRUE(world->LoadSceneNow(0, error)) << error;
  auto nodes = [&](const char* json) {
    std::vector<NodeData> out;
    EXPECT_TRUE(ParseNodes(Json::parse(json), "built", FixtureContent(), out, error)) << error;
    return out;
  };
  GameObject& root = *world->FindObject("/Root");
  GameObject& panel = *world->FindObject("/Root/Panel");  // hidden
  Events().clear();
  ASSERT_TRUE(world->Instantiate(
      nodes(R"([{"name": "Built", "components": [{"type": "Probe", "label": "built", "other": "/Root/Panel",
                 "target": "../Item0"}], "children": [{"template": "item", "params": {"n": 7}}]}])"),
      root, error)) << error;
  EXPECT_EQ(Events(), (std::vector<std::string>{"built.Awake", "built.OnEnable", "item8.Awake", "item8.OnEnable"}));
  Probe* built = world->FindObject("/Root/Built")->GetComponent<Probe>();
  EXPECT_EQ(built->other.get(), panel.GetComponent<Probe>());
  EXPECT_EQ(built->target.get(), world->FindObject("/Root/Item0"));
  EXPECT_NE(world->FindObject("/Root/Built/Item7"), nullptr);

  Events().clear();
  ASSERT_TRUE(world->Instantiate(nodes(R"([{"name": "Late", "components": [{"type": "Probe", "label": "late"}]}])"),
                                 panel, error)) << error;
  EXPECT_TRUE(Events().empty()) << "nothing wakes under a hidden parent";
  panel.SetActive(true);
  EXPECT_NE(std::find(Events().begin(), Events().end(), "late.Awake"), Events().end());

  const int children = root.childCount();
  EXPECT_FALSE(world->Instantiate(
      nodes(R"([{"name": "Good"}, {"name": "Bad", "components": [{"type": "Probe", "value": 1.5}]}])"), root, error));
  EXPECT_NE(error.find("expected an integer"), std::string::npos) << error;
  EXPECT_EQ(root.childCount(), children) << "a content error adds nothing";
}

TEST_F(SceneTest, FieldTypeErrorsAreReportedAtInstantiation) {
  struct Case {
    const char* fields;
    const char* expected;
  };
  for (const Case& c : {Case{R"("value": 1.5)", "expected an integer"},
                        Case{R"("value": 99999999999)", "expected an integer"},
                        Case{R"("speed": "fast")", "expected a number"},
                        Case{R"("tint": "#12345")", "expected a colour"},
                        Case{R"("numbers": [1, "two"])", "[1]: expected an integer"},
                        Case{R"("pairs": [{"kee": "a"}])", "Pair has no field kee"},
                        Case{R"("other": "/A/Child")", "has no Probe"},
                        Case{R"("sprite": "missing")", "no sprite name \"missing\""}}) {
    const std::string json = std::string(R"({"objects":[{"name":"A","children":[{"name":"Child"}],)") +
                             R"("components":[{"type":"Probe",)" + c.fields + "}]}]}";
    std::string error;
    auto scene = ParseScene(json, "scenes/t.json", FixtureContent(), error);
    ASSERT_TRUE(scene) << error;
    std::string loadError;
    struct OneScene : SceneSource {
      std::shared_ptr<const SceneData> data;
      int SceneCount() const override { return 1; }
      std::string SceneName(int) const override { return "t"; }
      std::shared_ptr<const SceneData> Load(int, std::string&) override { return data; }
    } source;
    source.data = scene;
    world->SetSceneSource(&source);
    EXPECT_FALSE(world->LoadSceneNow(0, loadError)) << c.fields;
    EXPECT_NE(loadError.find(c.expected), std::string::npos) << c.fields << " -> " << loadError;
    world->SetSceneSource(scenes.get());
  }
}

}  // namespace
}  // namespace ds::test
