/*
 * Brings a game session to the menu and reads back what the game did, from its log lines, its
 * audio sources and the state of the simulated ads. A session the test has already opened is
 * reused, so a test can store values before the menu first sees them. The log checks take lines
 * already collected, because collecting them drops them from the session.
 */
#include "menu_session.h"

#include "game/audio/audio_manager.h"
#include "platform/core/world.h"

namespace ds::test {

void MenuSession::StartMenu() {
  if (!session) {
    ASSERT_TRUE(OpenGame());
  }
  Ok("ads consent answer consent");
  Ok("ads fill 0");
  // Just over the ten seconds of the splash.
  if (Scene() == 0) Wait(10.05);
  else LoadScene(1);
  ASSERT_EQ(Scene(), 1);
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
  // rfind with position 0 matches only at the start of the line.
  for (const std::string& l : lines)
    if (l.rfind("Error showing Ad Unit ", 0) == 0) return true;
  return false;
}

std::vector<std::string> MenuSession::PlayingSounds() {
  std::vector<std::string> playing;
  if (const AudioManager* audio = session->world().FindObjectOfType<AudioManager>())
    for (const Sounds& s : audio->sound)
      if (const AudioSource* source = s.audioSource.get();
          source && source->isPlaying() && s.name != "Background Music")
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
