// Scene loading by index: at once, in the background, keep-alive objects, content errors.
#include "world_fixture.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "platform/core/log.h"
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
  // The panel is inactive, so both the reference and the lookup by path must reach hidden objects.
  EXPECT_EQ(root->target.get(), world->FindObject("/Root/Panel"));
  ASSERT_EQ(root->targets.size(), 3u);
  EXPECT_EQ(root->targets[1].get(), world->FindObject("/Root/Panel/Inner"));
  // The content's reference still points at the keeper after its Awake moved it, and path() gives
  // the new place.
  EXPECT_EQ(root->targets[2]->path(), "/DontDestroyOnLoad/Keeper");
  EXPECT_EQ(root->other.get(), world->FindObject("/Root/Panel")->GetComponent<Probe>());
  EXPECT_EQ(root->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(root->pairs.size(), 1u);
  EXPECT_EQ(root->pairs[0].key, "a");
  // 0x66 is 102, so the green channel is 102 / 255 = 0.4.
  EXPECT_NEAR(root->tint.g, 0x66 / 255.0f, 1e-6);
  EXPECT_EQ(root->sprite.name.str(), "dot");
  // Three repeated template instances with substituted, computed values.
  GameObject* item2 = world->FindObject("/Root/Item2");
  ASSERT_TRUE(item2);
  // The repeat counts from 0, so the instance with index 2 is named Item2 and has the value 2,
  // while its label is computed as index + 1.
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
  // The raw pointer must not be used once the scene has switched; the Ref can still be asked, and
  // reads null then.
  Ref<Probe> rootRef(root);
  // The call is due in half a second, well within the 60 frames run after the switch, so one that
  // outlived its scene would show in the events.
  root->Invoke("Ping", 0.5f);
  // This only asks for the switch. Scene 0 stays active until the next frame begins, which the
  // next check relies on.
  world->LoadScene(1);
  EXPECT_EQ(world->activeSceneIndex(), 0);
  Frames(1);
  EXPECT_EQ(world->activeSceneIndex(), 1);
  EXPECT_FALSE(rootRef);
  EXPECT_TRUE(world->FindObject("/Other"));
  EXPECT_TRUE(world->FindObject("/DontDestroyOnLoad/Keeper"));
  Frames(60);
  EXPECT_TRUE(std::none_of(Events().begin(), Events().end(), [](const std::string& e) {
    // rfind with position 0 tests for a prefix. Ping adds "@" and the frame number, so the whole
    // string could not be compared.
    return e.rfind("root.Ping", 0) == 0;
  })) << "a delayed handler of a destroyed scene never runs";
}

TEST_F(SceneTest, BackgroundLoadLandsOnTheFrameTheGameClockSays) {
  // With a fixed frame time the load lands kClockedLoadSeconds after it was asked for, whatever the worker's speed:
  // the old scene runs every frame until then, so every run is frame-exact.
  world->SetLoadTiming(LoadTiming::OnGameClock);
  // The steps include one that is not a round fraction of a second, so the landing frame is also
  // checked where rounding up matters. Each round goes back to scene 0 first.
  for (double dt : {1.0 / 60.0, 1.0 / 30.0, 0.013}) {
    SCOPED_TRACE(dt);
    std::string error;
    ASSERT_TRUE(world->LoadSceneNow(0, error)) << error;
    auto op = world->LoadSceneAsync(1);
    EXPECT_TRUE(world->loading());
    int frames = 0;
    while (!op->isDone() && frames < 1000) {
      // Checked before each frame, so the old scene has to stay active right up to the frame that
      // completes the load.
      EXPECT_EQ(world->activeSceneIndex(), 0);
      Frames(1, dt);
      ++frames;
    }
    // The load lands on the first frame at or past the due time, hence the rounding up. The small
    // subtraction keeps a whole quotient with a rounding error from counting one frame too many:
    // 30.0000000001 gives 30 and not 31.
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
    // Frames run far faster than real time here, so the pause gives the worker time to parse. With
    // 500 rounds the wait is at least half a second before the test gives up.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The loop also ends when its rounds run out, so completion has to be checked before the scene
  // index means anything.
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(world->activeSceneIndex(), 1);
}

TEST_F(SceneTest, ContentErrorNamesTheFileAndPathAndLeavesTheSceneAsItWas) {
  std::string error;
  // Scene 1 is loaded first so that there is something for the failed load to leave in place.
  ASSERT_TRUE(world->LoadSceneNow(1, error)) << error;
  EXPECT_FALSE(world->LoadSceneNow(2, error));
  EXPECT_NE(error.find("scenes/broken.json"), std::string::npos) << error;
  EXPECT_NE(error.find("/objects/0/components/0/target"), std::string::npos) << error;
  EXPECT_NE(error.find("/Nowhere"), std::string::npos) << error;
  EXPECT_EQ(world->activeSceneIndex(), 1);
  EXPECT_TRUE(world->FindObject("/Other"));
  // The fault is found before any component of the broken scene wakes, so a refused scene has no
  // side effects.
  EXPECT_FALSE(Happened("broken.Awake"));
  // A pending load that fails reports through sceneError and keeps the old scene.
  world->LoadScene(2);
  Frames(1);
  // LoadScene takes no error string, and the failure comes a frame after the call, so the world
  // keeps the message.
  EXPECT_FALSE(world->sceneError().empty());
  EXPECT_TRUE(world->FindObject("/Other"));
}

struct ParseCase {
  const char* name;
  const char* json;
  const char* expected;  // part of the error message
};

// GoogleTest finds this through the argument's namespace and prints a parameter by its name
// instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// A scene whose one field holds a list 100,000 deep.
const char* DeepScene() {
  static const std::string text =
      "{\"objects\": [{\"name\": \"a\", \"components\": [{\"type\": \"Probe\",\n\"numbers\": " +
      std::string(100'000, '[') + std::string(100'000, ']') + "}]}]}";
  return text.c_str();
}

// A content folder of a test's own, removed with everything in it.
class ScratchContent {
 public:
  // The process id keeps test processes running side by side out of each other's folder. Clearing
  // it first removes what an earlier process with the same id may have left. Two of these alive in
  // one process would share the folder.
  ScratchContent() : dir_(std::filesystem::temp_directory_path() / ("ds-content-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    // Write opens files without creating folders, so each one it may need has to exist beforehand.
    for (const char* sub : {"scenes", "templates", "materials", "sprites", "sounds"})
      std::filesystem::create_directories(dir_ / sub);
  }
  ~ScratchContent() { std::filesystem::remove_all(dir_); }
  // The stream is a temporary, closed at the end of the statement, so the text can be read back by
  // the next line of a test.
  void Write(const std::string& file, const std::string& text) const { std::ofstream(dir_ / file) << text; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

TEST(ContentFiles, TemplatesNestedTooDeeplyAreRefusedNamingTheTemplate) {
  RegisterTestClasses();
  ScratchContent content;
  // 65 brackets are one more than the 64 levels allowed, even before the object around them is
  // counted.
  content.Write("templates/deep.json",
                "{\"name\": \"a\", \"tag\": " + std::string(65, '[') + std::string(65, ']') + "}");
  std::string error;
  EXPECT_FALSE(ParseScene(R"({"objects":[{"template":"deep"}]})", "scenes/t.json", content.dir(), error));
  // The message runs from the outside in: the scene file, the place in it that names the template,
  // the template's file, then the fault.
  EXPECT_EQ(error, "scenes/t.json: /objects/0/template: templates/deep.json: nested deeper than 64 levels at line 1");
}

TEST(ContentFiles, SceneFilesStayInsideTheScenesFolder) {
  ScratchContent content;
  // The third name begins inside the folder and then leaves it: the first ".." undoes "a" and the
  // second climbs out.
  for (const char* name : {"../secret.json", "/etc/passwd", "a/../../b.json", ""}) {
    SCOPED_TRACE(name);
    // The bad name comes second, after a good one, so the message has to give index 1 and not just
    // the list.
    content.Write("scenes/scenes.json", std::string(R"({"scenes": ["first.json", ")") + name + "\"]}");
    std::string error;
    EXPECT_FALSE(ContentSceneSource::Open(content.dir(), error));
    EXPECT_NE(error.find("scenes.json: /scenes/1: \"" + std::string(name) + "\" must be a relative path inside"),
              std::string::npos)
        << error;
  }
  content.Write("scenes/scenes.json", R"({"scenes": ["first.json", "sub/second.json"]})");
  std::string error;
  // Neither scene file exists here, so opening the source checks the names and not the files
  // behind them.
  EXPECT_TRUE(ContentSceneSource::Open(content.dir(), error)) << error;
}

TEST(ContentFiles, TheCatalogueRefusesDeepManifestsAndReportsSpriteFilesItCannotUse) {
  ScratchContent content;
  const std::string deep = std::string(65, '[') + std::string(65, ']');
  // The sound and sprite lists are valid and empty, so the material file is the one fault the
  // catalogue can report.
  content.Write("sounds/sounds.json", "[]");
  content.Write("materials/m.json", R"({"materials": [{"name": "m", "color": )" + deep + "}]}");
  content.Write("sprites/sprites.json", "[]");
  AssetCatalog catalog;
  std::string error;
  EXPECT_FALSE(catalog.Load(content.dir(), error));
  EXPECT_NE(error.find("m.json: nested deeper than 64 levels at line 1"), std::string::npos) << error;

  // The material file has to be mended, or its error would still be the one reported and the
  // sprite list would go untested.
  content.Write("materials/m.json", R"({"materials": []})");
  content.Write("sprites/sprites.json", "[" + deep + "]");
  EXPECT_FALSE(AssetCatalog().Load(content.dir(), error));
  EXPECT_NE(error.find("sprites.json: nested deeper than 64 levels"), std::string::npos) << error;

  // Sprite files: one good, one climbing out of the folder, one absolute, one that is no picture, one missing.
  std::filesystem::copy_file(FixtureContent() / "sprites" / "dot.png", content.dir() / "sprites" / "dot.png");
  content.Write("sprites/text.png", "not a picture");
  content.Write("sprites/sprites.json", R"([{"name": "dot", "file": "dot.png", "w": 8, "h": 8},
      {"name": "up", "file": "../materials/m.json", "w": 8, "h": 8},
      {"name": "abs", "file": "/etc/hostname", "w": 8, "h": 8},
      {"name": "text", "file": "text.png", "w": 8, "h": 8},
      {"name": "gone", "file": "gone.png", "w": 8, "h": 8}])");
  // Empties the log, so that lines from the loads above are not counted with the sprite errors.
  TakeLogLines();
  AssetCatalog sprites;
  // A picture that cannot be used is logged as an error, but it does not fail the load.
  ASSERT_TRUE(sprites.Load(content.dir(), error)) << error;
  std::vector<std::string> errors;
  for (const LogLine& line : TakeLogLines())
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  // The checks below index into the list, so the test must stop here if the count is wrong. The
  // four errors come in the order of the manifest, and the good "dot" adds none.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_NE(errors[0].find("sprites.json[1].file: \"../materials/m.json\" must be a relative path inside"),
            std::string::npos)
      << errors[0];
  EXPECT_NE(errors[1].find("sprites.json[2].file: \"/etc/hostname\" must be a relative path inside"), std::string::npos)
      << errors[1];
  EXPECT_NE(errors[2].find("text.png is not a PNG picture"), std::string::npos) << errors[2];
  EXPECT_NE(errors[3].find("cannot open"), std::string::npos) << errors[3];
  EXPECT_TRUE(sprites.Exists(TypeKind::Sprite, Name("gone"))) << "content may still name it; it draws as nothing";
}

class ParseErrorTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseErrorTest, NamesWhereAndWhat) {
  RegisterTestClasses();
  std::string error;
  auto scene = ParseScene(GetParam().json, "scenes/t.json", FixtureContent(), error);
  EXPECT_FALSE(scene);
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
  EXPECT_NE(error.find("scenes/t.json"), std::string::npos) << error;
}

// These faults are found by parsing alone, with no world; values of the wrong type get past the
// parser and are tested at the end. 1e39 is valid JSON but larger than a float can hold (about
// 3.4e38). The last argument names each test after its case, so names must be unique and free of
// punctuation.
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
        ParseCase{"UnknownGenerator", R"({"objects":[{"generate":"Nope"}]})", "no generator named Nope"},
        ParseCase{"HugeNumberInATransform", R"({"objects":[{"name":"a","position":[1e39,0,0]}]})",
                  "/objects/0/position"},
        ParseCase{"DeepFieldValue", DeepScene(), "nested deeper than 64 levels at line 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, NodesInstantiatedUnderAnObjectLiveAsItsParentDoes) {
  std::string error;
  ASSERT_TRUE(world->LoadSceneNow(0, error)) << error;
  // An EXPECT is used because GoogleTest's ASSERT macros return without a value, which a lambda
  // returning a list cannot do.
  auto nodes = [&](const char* json) {
    std::vector<NodeData> out;
    EXPECT_TRUE(ParseNodes(Json::parse(json), "built", FixtureContent(), out, error)) << error;
    return out;
  };
  GameObject& root = *world->FindObject("/Root");
  GameObject& panel = *world->FindObject("/Root/Panel");  // hidden
  Events().clear();
  // "/Root/Panel" is looked up from the top, while "../Item0" starts at the new object and so
  // finds its sibling under Root. Both name objects that were there before the call.
  ASSERT_TRUE(world->Instantiate(
      nodes(R"([{"name": "Built", "components": [{"type": "Probe", "label": "built", "other": "/Root/Panel",
                 "target": "../Item0"}], "children": [{"template": "item", "params": {"n": 7}}]}])"),
      root, error))
      << error;
  // The parent is awake and enabled before its child wakes. With n = 7 the template gives the
  // label item8 and the name Item7.
  EXPECT_EQ(Events(), (std::vector<std::string>{"built.Awake", "built.OnEnable", "item8.Awake", "item8.OnEnable"}));
  Probe* built = world->FindObject("/Root/Built")->GetComponent<Probe>();
  EXPECT_EQ(built->other.get(), panel.GetComponent<Probe>());
  EXPECT_EQ(built->target.get(), world->FindObject("/Root/Item0"));
  EXPECT_NE(world->FindObject("/Root/Built/Item7"), nullptr);

  Events().clear();
  ASSERT_TRUE(world->Instantiate(nodes(R"([{"name": "Late", "components": [{"type": "Probe", "label": "late"}]}])"),
                                 panel, error))
      << error;
  // Instantiation succeeds under the hidden panel, but Awake waits until the panel is shown below.
  EXPECT_TRUE(Events().empty()) << "nothing wakes under a hidden parent";
  panel.SetActive(true);
  EXPECT_NE(std::find(Events().begin(), Events().end(), "late.Awake"), Events().end());

  const int children = root.childCount();
  // "Good" has no fault and comes first, yet it must not be added either: one bad node refuses the
  // whole list.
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
  // 99999999999 is a whole number but does not fit an int, whose largest value is 2147483647, so
  // it fails like 1.5. "/A/Child" does exist; the fault is that it carries no Probe.
  for (const Case& c :
       {Case{R"("value": 1.5)", "expected an integer"}, Case{R"("value": 99999999999)", "expected an integer"},
        Case{R"("speed": "fast")", "expected a number"}, Case{R"("tint": "#12345")", "expected a colour"},
        Case{R"("numbers": [1, "two"])", "[1]: expected an integer"},
        Case{R"("pairs": [{"kee": "a"}])", "Pair has no field kee"}, Case{R"("other": "/A/Child")", "has no Probe"},
        Case{R"("sprite": "missing")", "no sprite name \"missing\""}}) {
    const std::string json = std::string(R"({"objects":[{"name":"A","children":[{"name":"Child"}],)") +
                             R"("components":[{"type":"Probe",)" + c.fields + "}]}]}";
    std::string error;
    auto scene = ParseScene(json, "scenes/t.json", FixtureContent(), error);
    // Parsing has to succeed although a field value is wrong, since values are matched against
    // field types only when the scene is loaded into the world.
    ASSERT_TRUE(scene) << error;
    std::string loadError;
    // Hands the world the scene parsed above, whatever index is asked for, so no content file is
    // needed per case.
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
    // The source is a local of this round and the world was given its address, so the fixture's
    // own source must be put back before the round ends.
    world->SetSceneSource(scenes.get());
  }
}

}  // namespace
}  // namespace ds::test
