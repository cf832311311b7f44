/*
 * Starts a headless game and turns console lines into JSON answers. Lines go through Run, which
 * executes and parses them; Ok and Fails add a check of the verdict, and Shown and Text read an
 * object's description through Ok. Trouble with an answer is recorded as a test failure and an
 * empty or default value comes back, so the calling test carries on. OpenGame has to succeed
 * before a line can run, and after Close it can be called again.
 */
#include "console_session.h"

#include <unistd.h>

#include <atomic>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ds::test {

ConsoleSession::ConsoleSession() {
  // A function-local static, so the classes are registered once per process however many sessions
  // are made.
  static const bool registered = (RegisterAllClasses(), true);
  (void)registered;
  static std::atomic<int> counter{0};
  // The process id keeps test binaries running side by side apart, the counter keeps sessions
  // within one process apart.
  dir = std::filesystem::temp_directory_path() /
        ("ds-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process ids get reused, so a folder left by an earlier run may have this name.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
}

ConsoleSession::~ConsoleSession() { Close(); }

bool ConsoleSession::OpenGame(const std::function<void(GameSession&)>& setup) {
  return OpenGame(DS_CONTENT_DIR, setup);
}

bool ConsoleSession::OpenGame(const std::filesystem::path& contentDir, const std::function<void(GameSession&)>& setup) {
  // Close removes the folder, so reopening has to make it again.
  std::filesystem::create_directories(dir);
  HostOptions options;
  options.headless = true;
  options.contentDir = contentDir;
  options.prefsPath = dir / "prefs.sqlite3";
  std::string error;
  session = GameSession::Create(
      options, MakeHeadlessPlatform(options),
      [&setup](GameSession& s) {
        SetUpGame(s);
        if (setup) setup(s);
      },
      error);
  if (!session) ADD_FAILURE() << "the game did not start: " << error;
  return session != nullptr;
}

void ConsoleSession::Close() {
  // The session goes first, since its store lies in the folder removed next.
  session.reset();
  std::filesystem::remove_all(dir);
}

nlohmann::json ConsoleSession::Run(const std::string& line) {
  if (!session) {
    ADD_FAILURE() << "no game runs for " << line;
    return nlohmann::json::object();
  }
  const std::string out = session->console().Execute(line);
  // With exceptions off, bad JSON gives a discarded value, which is swapped for an empty object
  // below so that value() still works on it.
  nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << line << " -> " << out;
  return j.is_discarded() ? nlohmann::json::object() : j;
}

nlohmann::json ConsoleSession::Ok(const std::string& line) {
  nlohmann::json j = Run(line);
  EXPECT_TRUE(j.value("ok", false)) << line << " -> " << j.dump();
  return j;
}

std::string ConsoleSession::Fails(const std::string& line) {
  nlohmann::json j = Run(line);
  // The default is true, so an answer without a verdict fails here, just as it does in Ok with its
  // default of false.
  EXPECT_FALSE(j.value("ok", true)) << line << " -> " << j.dump();
  return j.value("error", "");
}

bool ConsoleSession::Shown(const std::string& path) {
  const nlohmann::json o = Obj(path);
  return o.is_object() && o.value("activeInHierarchy", false);
}

std::string ConsoleSession::Text(const std::string& path) {
  const nlohmann::json o = Obj(path);
  return o.is_object() ? o.value("text", "") : "";
}

void ConsoleSession::LoadScene(int index) {
  std::string error;
  ASSERT_TRUE(world().LoadSceneNow(index, error)) << error;
  Frames(1);
}

std::vector<std::string> ConsoleSession::Logs() {
  std::vector<std::string> texts;
  for (LogLine& l : TakeLogLines()) texts.push_back(std::move(l.text));
  return texts;
}

}  // namespace ds::test
