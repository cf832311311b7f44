// The start-up scene: the splash's ten seconds, and the keep-alive audio manager at the stored volumes.
#include "course_session.h"
#include "game/audio/audio_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace ds::test {
namespace {

// Checks the start-up scene from the splash to the menu, and the audio manager that outlives it.
// The fixture finds the manager in the world and picks its sources by name. In the audio test the
// blocks run in order on one world: sounds are played by name, the start-up scene is loaded a
// second time, and volumes are then followed from the store to the sources and from a course
// slider back to the store.
class SplashTest : public CourseTest {
 protected:
  AudioManager& Audio() {
    auto* manager = world().FindObjectOfType<AudioManager>();
    EXPECT_NE(manager, nullptr);
    return *manager;
  }
  AudioSource& Source(const std::string& name) {
    for (Sounds& s : Audio().sound)
      if (s.name == name && s.audioSource) return *s.audioSource.get();
    // An unknown name, or a sound without a source, marks the test as failed, but the first sound
    // is still returned so that the caller has a valid reference and the remaining checks can run.
    ADD_FAILURE() << "no sound " << name;
    return *Audio().sound.at(0).audioSource.get();
  }
};

TEST_F(SplashTest, TheMenuReplacesTheSplashAfterTenSecondsAndNotBefore) {
  EXPECT_TRUE(Shown("/Canvas/Logo"));
  EXPECT_EQ(world().FindObject("/Canvas/Title"), nullptr) << "the logo names the game once, with no caption beside it";
  // 9.9 s and then 10.1 s in total bracket the ten-second limit, with scene 0 as the splash and 1
  // as the menu.
  Ok("wait 9.9");
  EXPECT_EQ(Ok("scene")["scene"], 0);
  Ok("wait 0.2");
  EXPECT_EQ(Ok("scene")["scene"], 1);
  // The audio and ad managers came along.
  EXPECT_TRUE(world().FindObject("/DontDestroyOnLoad/AudioManager"));
  EXPECT_TRUE(world().FindObject("/DontDestroyOnLoad/AdsManager"));
}

TEST_F(SplashTest, TheAudioManagerPlaysNamedSoundsAtTheStoredVolumesAndStaysUnique) {
  {
    SCOPED_TRACE("EverySoundHasItsClipAndTheMusicLoops");
    const char* names[] = {"Background Music", "click", "BackButtonClick", "PlayButtonClick",
                           "CarSelection",     "Crash", "Game Failed",     "WarningBeep"};
    // The size check together with the lookups below makes the list exact: an extra sound fails
    // here, a missing one in Source.
    ASSERT_EQ(Audio().sound.size(), std::size(names));
    for (const char* name : names) {
      AudioSource& source = Source(name);
      EXPECT_EQ(source.clip.name.str(), name);
      EXPECT_EQ(source.loop, std::string(name) == "Background Music") << name;
    }
    EXPECT_TRUE(Source("Background Music").isPlaying());
    EXPECT_EQ(Ok("find bgmusic")["value"], nlohmann::json::array({"/DontDestroyOnLoad/AudioManager"}));
  }
  {
    SCOPED_TRACE("AnUnknownSoundPlaysNothing");
    Ok("call AudioManager.playAudio Nope");
    Ok("call AudioManager.playAudio crash");  // names are case-sensitive
    for (const Sounds& s : Audio().sound) {
      // The music has been playing since the start, so it says nothing about the two calls above.
      if (s.name == "Background Music") continue;
      EXPECT_FALSE(s.audioSource->isPlaying()) << s.name;
    }
    // The exact name does play, which shows that the silence above came from the names and not
    // from a dead command.
    Ok("call AudioManager.playAudio Crash");
    EXPECT_TRUE(Source("Crash").isPlaying());
  }
  {
    SCOPED_TRACE("LoadingTheStartUpSceneAgainDestroysTheDuplicateMusicObjectOnce");
    // The address is kept to prove later that the original survived, and not a newcomer that took
    // its place.
    AudioManager* first = &Audio();
    std::string error;
    ASSERT_TRUE(world().LoadSceneNow(0, error)) << error;
    Ok("frames 2");
    EXPECT_EQ(Ok("find bgmusic")["value"], nlohmann::json::array({"/DontDestroyOnLoad/AudioManager"}));
    EXPECT_EQ(world().ComponentsOfType(AudioManager::StaticClass()).size(), 1u);
    EXPECT_EQ(world().FindObjectOfType<AudioManager>(), first);
    EXPECT_TRUE(Source("Background Music").isPlaying());
  }
  {
    SCOPED_TRACE("VolumesFollowTheStoreAndTheCourseSlidersWriteIt");
    Ok("pref set MusicSliderValue float 0.25");
    Ok("pref set SoundSliderValue float 0.75");
    Ok("frames 1");
    EXPECT_FLOAT_EQ(Source("Background Music").volume, 0.25f);
    EXPECT_FLOAT_EQ(Source("Crash").volume, 0.75f);

    StartCourse(3, 0);
    const std::string slider = "/Canvas/PausePanel/Card/Music/Slider";
    EXPECT_FLOAT_EQ(Obj(slider)["value"].get<float>(), 0.25f) << "the sliders start from the store";
    Ok("press /Canvas/Hud/Pause");
    Ok("wait 2.1");
    Ok("slide " + slider + " 0.6");
    Ok("frames 1");
    EXPECT_FLOAT_EQ(Ok("pref get MusicSliderValue")["value"].get<float>(), 0.6f);
    // The slider's value travels in steps, first into the store and from there to the source, so
    // another frame runs before the volume is read.
    Ok("frames 1");
    EXPECT_FLOAT_EQ(Source("Background Music").volume, 0.6f);
    EXPECT_FLOAT_EQ(Source("Crash").volume, 0.75f) << "effects keep the sound slider's volume";
  }
}

}  // namespace
}  // namespace ds::test
