#include "menu_session.h"

#include <unistd.h>

#include "app/game_setup.h"
#include "game/audio/audio_manager.h"
#include "platform/core/world.h"

namespace ds::test {

void MenuSession::SetUp() {
  RegisterAllClasses();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& ch : name)
    if (ch == '/') ch = '-';
  dir = std::filesystem::temp_directory_path() / ("ds-menu-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
}

void MenuSession::TearDown() {
  session.reset();
  std::filesystem::remove_all(dir);
}

void MenuSession::Open(const std::filesystem::path& contentDir) {
  std::string error;
  session = CreateHeadlessGame(contentDir, dir / "prefs.sqlite3", error);
  ASSERT_TRUE(session) << error;
}

void MenuSession::StartMenu() {
  if (!session) Open(DS_CONTENT_DIR);
  Ok("ads consent answer consent");
  Ok("ads fill 0");
  if (Scene() == 0)
    Wait(10.05);
  else
    LoadScene(1);
  ASSERT_EQ(Scene(), 1);
}

void MenuSession::LoadScene(int index) {
  std::string error;
  ASSERT_TRUE(session->world().LoadSceneNow(index, error)) << error;
  Frames(1);
}

nlohmann::json MenuSession::Run(const std::string& line) {
  const std::string out = session->console().Execute(line);
  nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << out;
  return j;
}

nlohmann::json MenuSession::Ok(const std::string& line) {
  nlohmann::json j = Run(line);
  EXPECT_TRUE(j.value("ok", false)) << line << " -> " << j.dump();
  return j;
}

std::string MenuSession::Fails(const std::string& line) {
  nlohmann::json j = Run(line);
  EXPECT_FALSE(j.value("ok", true)) << line << " -> " << j.dump();
  return j.value("error", "");
}

std::vector<std::string> MenuSession::Logs() {
  std::vector<std::string> lines;
  const nlohmann::json answer = Ok("log");
  for (const auto& l : answer["lines"]) lines.push_back(l["text"].get<std::string>());
  return lines;
}

bool MenuSession::Contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

bool MenuSession::InterstitialAsked(const std::vector<std::string>& lines) {
  return Contains(lines, "Showing interstitial ad.") || Contains(lines, "Interstitial ad is not ready yet.");
}

// With nothing filled, a request either reloads the primary network's ad or tries the second network's video.
bool MenuSession::RewardedAsked(const std::vector<std::string>& lines) {
  if (Contains(lines, "Loading the rewarded ad.")) return true;
  for (const std::string& l : lines)
    if (l.rfind("Error showing Ad Unit ", 0) == 0) return true;
  return false;
}

std::vector<std::string> MenuSession::PlayingSounds() {
  std::vector<std::string> playing;
  if (const AudioManager* audio = session->world().FindObjectOfType<AudioManager>())
    for (const Sounds& s : audio->sound)
      if (const AudioSource* source = s.audioSource.get(); source && source->isPlaying() && s.name != "Background Music")
        playing.push_back(s.name);
  return playing;
}

bool MenuSession::RectangleBannerVisible() {
  const nlohmann::json state = Ok("ads")["value"];
  for (const auto& banner : state["banners"])
    if (banner["size"] == "medium-rectangle") return banner["visible"].get<bool>();
  return false;
}

}  // namespace ds::test
