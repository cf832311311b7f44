// The headless console protocol over a real session (store on disk, fixture content).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/host/session.h"
#include "world_fixture.h"

namespace ds::test {
namespace {

// Sends command lines to a headless session and checks the JSON answers, along with their effect
// on the world, the preferences and the log. Each test gets a fresh session on an emptied store
// directory. Run executes a line and parses the answer; Ok and Fails build on it to require
// success or an error, and hand back the answer or the message. Several tests follow bad lines
// with a good one, since a refused command must leave the session usable.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    Events().clear();
    // The process id keeps test processes that run side by side out of each other's files. The
    // removal below clears what an earlier run with the same id left.
    dir = std::filesystem::temp_directory_path() / ("ds-console-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    HostOptions o;
    o.headless = true;
    o.contentDir = FixtureContent();
    o.prefsPath = dir / "prefs.sqlite3";
    std::string error;
    session = GameSession::Create(o, std::make_unique<HeadlessPlatform>(dir / "device-id"), nullptr, error);
    ASSERT_TRUE(session) << error;
  }
  void TearDown() override {
    // The session goes first, as its preferences file lives in the directory about to be deleted.
    session.reset();
    std::filesystem::remove_all(dir);
  }
  nlohmann::json Run(const std::string& line) {
    const std::string out = session->console().Execute(line);
    nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << out;
    return j;
  }
  nlohmann::json Ok(const std::string& line) {
    nlohmann::json j = Run(line);
    EXPECT_TRUE(j.value("ok", false)) << line << " -> " << j.dump();
    return j;
  }
  std::string Fails(const std::string& line) {
    nlohmann::json j = Run(line);
    // The default is true here and false in Ok, so an answer without an ok field fails either way.
    EXPECT_FALSE(j.value("ok", true)) << line << " -> " << j.dump();
    return j.value("error", "");
  }

  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
};

TEST_F(ConsoleTest, FramesWaitAndSceneReportTheClock) {
  // Comments and blank lines answer with nothing at all, which is not JSON, so they cannot go
  // through Run.
  EXPECT_EQ(session->console().Execute("  # a comment"), "");
  EXPECT_EQ(session->console().Execute(""), "");
  nlohmann::json j = Ok("frames 3");
  EXPECT_EQ(j["frame"], 3);
  EXPECT_EQ(j["scene"], 0);
  j = Ok("wait 1.5");
  EXPECT_NEAR(j["time"].get<double>(), 3.0 / 60 + 1.5, 1.0 / 60);
  j = Ok("scene");
  EXPECT_EQ(j["name"], "first");
  EXPECT_EQ(j["loading"], false);
  // Every answer starts with "ok".
  EXPECT_EQ(session->console().Execute("scene").rfind("{\"ok\":true", 0), 0u);
}

TEST_F(ConsoleTest, GetSetAndCallReachFieldsThroughInstancesChainsAndPaths) {
  Ok("frames 1");
  EXPECT_EQ(Ok("get Probe.label")["value"], "keeper") << "the class-wide instance";
  EXPECT_EQ(Ok("get /Root:Probe.numbers[2]")["value"], 3);
  EXPECT_EQ(Ok("get /Root:Probe.pairs[0].key")["value"], "a");
  EXPECT_EQ(Ok("get /Root:Probe.target.active")["value"], false);
  EXPECT_EQ(Ok("get /Root:Probe.target")["value"]["path"], "/Root/Panel");
  EXPECT_EQ(Ok("get /Root:Probe.target[0].Probe.label")["value"], "inner");
  Ok("set /Root:Probe.value 41");
  Ok("set /Root:Probe.label \"two words\"");
  Ok("set /Root:Probe.target /DontDestroyOnLoad/Keeper");
  Ok("set /Root/Panel:active true");
  EXPECT_EQ(Ok("get /Root:Probe.label")["value"], "two words");
  EXPECT_EQ(Ok("obj /Root/Panel")["value"]["activeInHierarchy"], true);
  // Probe without a path is the class-wide instance, not the one under /Root set to 41 above, so
  // the value read back is 2.
  Ok("call Probe.Add 2");
  EXPECT_EQ(Ok("get Probe.value")["value"], 2);
  Ok("call Probe.Rename \"new name\"");
  EXPECT_EQ(Ok("get Probe.label")["value"], "new name");
  Ok("call Probe.Ping");  // private handlers are reachable from the console
  auto paths = Ok("find group")["value"];
  EXPECT_EQ(paths.size(), 2u);
}

TEST_F(ConsoleTest, BadCommandsAnswerWithAnErrorAndTheSessionGoesOn) {
  struct Case {
    const char* line;
    const char* expected;
  };
  for (const Case& c : {Case{"fly", "unknown command fly"},
                        Case{"frames", "usage: frames N"},
                        Case{"frames -2", "from 0 to"},
                        Case{"frames lots", "from 0 to"},
                        Case{"wait x", "seconds"},
                        Case{"get Nope.x", "no class named Nope"},
                        Case{"get Probe.nope", "Probe has no field nope"},
                        Case{"get /Root:Probe.numbers[9]", "out of range"},
                        Case{"get /Root:Probe.numbers[x]", "bad index"},
                        Case{"get /Missing", "no object at /Missing"},
                        Case{"set /Root:Probe.value \"text\"", "expected an integer"},
                        Case{"set /Root", "usage"},
                        Case{"call Probe.Add", "takes 1 argument"},
                        Case{"call Probe.Add x y", "takes 1 argument"},
                        Case{"call Probe", "expected Class.Operation"},
                        Case{"press /Root", "has no Button"},
                        Case{"pref set K int 1.5", "not a 32-bit integer"},
                        Case{"pref set K bool 1", "int, float and string"},
                        Case{"pref set K float nan", "not a number"},
                        Case{"input key Banana down", "no key named Banana"},
                        Case{"input axis Sideways 1", "no axis named Sideways"},
                        Case{"get \"unterminated", "unterminated"}}) {
    const std::string error = Fails(c.line);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.line << " -> " << error;
  }
  // Frame 1 shows that the refused frames and wait lines did not move the clock.
  EXPECT_EQ(Ok("frames 1")["frame"], 1);
}

// Every command is listed by `help` with its usage; a mistyped one is answered with the nearest names.
TEST_F(ConsoleTest, HelpListsEveryCommandAndAnUnknownOneNamesTheNearest) {
  // With a command added at run time, the list and the suggestions below must come from the live
  // registrations and not from a fixed set.
  session->console().RegisterCommand(
      "explode", "explode NOW", [](const std::vector<std::string>&, nlohmann::json&, std::string&) { return true; });
  std::map<std::string, std::string> usage;
  const nlohmann::json help = Ok("help");
  for (const nlohmann::json& c : help["commands"]) usage[c["name"]] = c["usage"];
  for (const char* name : {"frames", "wait", "scene", "get", "set", "call", "press", "slide", "obj", "find", "pref",
                           "input", "log", "help", "quit", "explode"})
    EXPECT_EQ(usage.count(name), 1u) << name;
  EXPECT_EQ(usage["explode"], "explode NOW");
  EXPECT_EQ(Ok("help frames")["usage"], "frames N");
  // A short line answers with the command's own usage.
  EXPECT_EQ(Fails("slide /Root"), "usage: slide EXPR VALUE");

  struct Case {
    const char* line;
    const char* expected;
  };
  // These compare the whole message, so they pin which names are suggested and in what order.
  // prefs is one letter away from both pref and press, expl lacks three letters of explode yet
  // still finds it, and the message for zzzzzzzz ends without a suggestion.
  for (const Case& c :
       {Case{"frmes 1", "unknown command frmes (did you mean frames?)"},
        Case{"prefs dump", "unknown command prefs (did you mean pref, press?)"},
        Case{"fnd x", "unknown command fnd (did you mean find?)"},
        Case{"expl", "unknown command expl (did you mean explode?)"},
        Case{"help gte", "unknown command gte (did you mean get?)"}, Case{"zzzzzzzz", "unknown command zzzzzzzz"}})
    EXPECT_EQ(Fails(c.line), c.expected) << c.line;
}

// Lines an attacker or a careless script would type. Each gets an error answer (never an abort or a thrown
// exception), and the session goes on working.
TEST_F(ConsoleTest, HostileLinesAreRefusedWithAnErrorAndTheNextCommandWorks) {
  Ok("frames 1");
  const nlohmann::json value = Ok("get /Root:Probe.value")["value"];
  // 0x8D is a UTF-8 continuation byte, which is not valid without a lead byte before it.
  const std::string bad = "\x8d";
  // nested(2, "1") gives [[1]]. The cases use kMaxJsonDepth and one more to pin the limit from
  // both sides, and a depth of 100,000 that could exhaust the stack of a parser that recursed
  // before checking.
  const auto nested = [](int depth, const char* inner) {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
  };
  struct Case {
    std::string line;
    const char* expected;
  };
  // 2147483648 is one more than the largest 32-bit integer, and 18446744073709551615 is the
  // largest unsigned 64-bit one. 1e39 fits a double but not a float, whose largest value is about
  // 3.4e38, while 1e400 overflows a double as well. 1e308 is a finite double, so wait has to
  // refuse it by its own upper limit and not as a malformed number.
  const std::vector<Case> cases = {
      // Bytes that are not UTF-8, in every position of a line.
      {bad, "unknown command"},
      {"get " + bad, "no class named"},
      {"get Probe." + bad, "Probe has no field"},
      {"get /Root:Probe.numbers[" + bad + "]", "bad index"},
      {"set /Root:Probe.value " + bad, "not UTF-8"},
      {"set /Root:Probe.value \"" + bad + "\"", "not UTF-8"},
      {"set /Root:Probe.label " + bad, "not UTF-8"},
      {"set /Root:Probe." + bad + " 1", "Probe has no field"},
      {"call Probe.Add " + bad, "not UTF-8"},
      {"call Probe." + bad, "no public operation"},
      {"pref set " + bad + " int 1", "UTF-8"},
      {"pref set K string " + bad, "not UTF-8"},
      {"pref set K " + bad + " 1", "int, float and string"},
      {"pref get " + bad, ""},  // answered: a missing key
      {"find " + bad, ""},      // answered: no object has that tag
      {"obj /" + bad, "no object at"},
      {"input key " + bad + " down", "no key named"},
      {"frames " + bad, "from 0 to"},
      {"wait " + bad, "seconds"},
      // Nesting: at the limit the value is read (and is no list of integers); one past it is refused unread.
      {"set /Root:Probe.numbers " + nested(kMaxJsonDepth, "1"), "expected an integer"},
      {"set /Root:Probe.numbers " + nested(kMaxJsonDepth + 1, "1"), "nested deeper than 64 levels"},
      {"set /Root:Probe.numbers " + nested(100'000, ""), "nested deeper than 64 levels"},
      {"pref set K string " + nested(kMaxJsonDepth + 1, ""), "nested deeper than 64 levels"},
      {"call Probe.Add " + nested(100'000, ""), "nested deeper than 64 levels"},
      // Numbers past what the field, the store or the clock can hold.
      {"set /Root:Probe.value 2147483648", "expected an integer"},
      {"set /Root:Probe.value 18446744073709551615", "expected an integer"},
      {"set /Root:Probe.value 1e400", "expected an integer"},
      {"set /Root:Probe.speed 1e39", "expected a number"},
      {"set /Root:Probe.speed 1e400", "expected a number"},
      {"set /Root:Probe.offset [0, 1e39, 0]", "expected [x, y, z]"},
      {"call Probe.Add 99999999999", "argument 1"},
      {"pref set K float 1e39", "32-bit float"},
      {"pref set K float -1e39", "32-bit float"},
      {"pref set K float inf", "32-bit float"},
      {"pref set K float nan", "32-bit float"},
      {"pref set K int 99999999999999999999", "not a 32-bit integer"},
      {"input axis Horizontal 1e39", "axis values are numbers"},
      {"frames 99999999999999999999", "from 0 to"},
      {"wait 1e308", "wait takes at most"},
      {"wait inf", "seconds"},
      {"wait nan", "seconds"},
  };
  for (const Case& c : cases) {
    // Some lines are over 200,000 characters long, so the trace shows just the first 80.
    SCOPED_TRACE(c.line.substr(0, 80));
    const nlohmann::json answer = Run(c.line);
    // An empty expected text marks a line that may succeed; Run has already checked that the
    // answer is JSON.
    if (*c.expected) {
      EXPECT_FALSE(answer.value("ok", true)) << answer.dump();
      EXPECT_NE(answer.value("error", "").find(c.expected), std::string::npos) << answer.dump();
    }
    EXPECT_EQ(Ok("get /Root:Probe.value")["value"], value) << "nothing was written";
  }
  // The refused pref set lines used the key K, apart from one with a bad key. A missing K shows
  // that no partial or clamped value was stored, and the empty dump covers the bad key too.
  EXPECT_EQ(Ok("pref get K")["type"], "missing");
  EXPECT_EQ(Ok("pref dump")["prefs"].size(), 0u);
  // At the limit a string value keeps its nesting.
  Ok("pref set K string " + nested(kMaxJsonDepth, ""));
  EXPECT_EQ(Ok("pref get K")["value"], nested(kMaxJsonDepth, ""));
}

// The same lines from a script file (the desktop host's --script runs the same loop): every line is answered and the
// run ends cleanly.
TEST_F(ConsoleTest, AScriptOfHostileLinesRunsToItsEnd) {
  const std::filesystem::path script = dir / "hostile.txt";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before a session opens it.
  std::ofstream(script) << "set /Root:Probe.value \x8d\n"
                        << "set /Root:Probe.numbers " << std::string(100'000, '[') << std::string(100'000, ']') << "\n"
                        << "wait 1e308\n"
                        << "frames 1\n";
  HostOptions o = session->options();
  o.script = script;
  // The old session is released before the new one is created on the same preferences file and
  // device id.
  session.reset();
  std::string error;
  session = GameSession::Create(o, std::make_unique<HeadlessPlatform>(dir / "device-id"), nullptr, error);
  ASSERT_TRUE(session) << error;
  ::testing::internal::CaptureStdout();
  // Leaving the test between starting the capture and collecting it would keep stdout redirected,
  // so the exit code is checked only afterwards.
  const int code = RunConsole(*session);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  std::vector<bool> oks;
  // Each piece ends at a newline and is parsed with exceptions on, so a line that is not JSON
  // fails the test by throwing. Text after the last newline is ignored.
  for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    oks.push_back(nlohmann::json::parse(out.substr(start, end - start)).value("ok", false));
  EXPECT_EQ(oks, (std::vector<bool>{false, false, false, true})) << out.substr(0, 300);
}

// A handler that throws answers with an error instead of ending the process.
TEST_F(ConsoleTest, ACommandThatThrowsAnswersWithAnError) {
  // The lambda states its bool result because a body that only throws would otherwise be deduced
  // to return void.
  session->console().RegisterCommand(
      "explode", "explode",
      [](const std::vector<std::string>&, nlohmann::json&, std::string&) -> bool { throw std::runtime_error("boom"); });
  EXPECT_NE(Fails("explode").find("boom"), std::string::npos);
  EXPECT_EQ(Ok("frames 1")["frame"], 1);
}

TEST_F(ConsoleTest, PrefsInputAndLog) {
  Ok("pref set Coins int 80");
  Ok("pref set Volume float 0.25");
  // The quotes make the two words one argument and are not part of the stored value.
  Ok("pref set CarName string \"Blue Car\"");
  nlohmann::json j = Ok("pref get Coins");
  EXPECT_EQ(j["type"], "int");
  EXPECT_EQ(j["value"], 80);
  EXPECT_EQ(Ok("pref get CarName")["value"], "Blue Car");
  EXPECT_EQ(Ok("pref get Nothing")["type"], "missing");
  EXPECT_EQ(Ok("pref dump")["prefs"]["Volume"]["type"], "float");

  Ok("input key W down");
  // Thirty frames are half a second, enough for the held key to bring the axis above 0.9. Clearing
  // the input must then bring it to exactly 0 with no frame in between.
  Ok("frames 30");
  EXPECT_GT(session->world().input().GetAxis("Vertical"), 0.9f);
  Ok("input axis \"Mouse X\" 0.5");
  Ok("input clear");
  EXPECT_EQ(session->world().input().GetAxis("Vertical"), 0.0f);

  // Drains lines logged earlier, so that the count of two below covers just the next two calls.
  TakeLogLines();
  LogInfo("hello");
  LogError("trouble");
  nlohmann::json lines = Ok("log")["lines"];
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["level"], "error");
  // Reading the log empties it, so a second read finds nothing.
  EXPECT_EQ(Ok("log")["lines"].size(), 0u);
  Ok("quit");
  EXPECT_TRUE(session->console().quitRequested());
}

}  // namespace
}  // namespace ds::test
