// sfxgen: synthesises the game's sounds into a folder as 16-bit mono WAV files plus the sounds.json manifest.
// Output is deterministic (fixed seeds), so regenerating only changes files whose recipe changed.
//
//   sfxgen OUTPUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "effects.h"
#include "music.h"
#include "wav_writer.h"

namespace {

struct SoundRecipe {
  const char* name;  // what the game plays it by
  const char* file;
  float peak;  // loudness relative to the others: clicks sit under the music, a crash cuts through it
  sfx::Buffer (*make)();
};

constexpr SoundRecipe kSounds[] = {
    {"Background Music", "background_music.wav", 0.70f, sfx::MakeBackgroundMusic},
    {"click", "click.wav", 0.50f, sfx::MakeClick},
    {"BackButtonClick", "back_button_click.wav", 0.38f, sfx::MakeBackButtonClick},
    {"PlayButtonClick", "play_button_click.wav", 0.50f, sfx::MakePlayButtonClick},
    {"CarSelection", "car_selection.wav", 0.55f, sfx::MakeCarSelection},
    {"Crash", "crash.wav", 0.90f, sfx::MakeCrash},
    {"Game Failed", "game_failed.wav", 0.60f, sfx::MakeGameFailed},
    {"IndicatorTick", "indicator_tick.wav", 0.45f, sfx::MakeIndicatorTick},
    {"Engine", "engine.wav", 0.60f, sfx::MakeEngine},
    {"Coin", "coin.wav", 0.50f, sfx::MakeCoin},
    {"LevelComplete", "level_complete.wav", 0.65f, sfx::MakeLevelComplete},
    {"Horn", "horn.wav", 0.70f, sfx::MakeHorn},
    {"ExaminerNote", "examiner_note.wav", 0.30f, sfx::MakeExaminerNote},
    {"WarningBeep", "warning_beep.wav", 0.55f, sfx::MakeWarningBeep},
};

double Decibels(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sfxgen OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "sfxgen: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }

  // ordered_json keeps "name" before "file", as people read it.
  nlohmann::ordered_json manifest = nlohmann::ordered_json::array();
  std::printf("%-22s %8s %10s %9s %9s\n", "file", "seconds", "bytes", "peak dB", "rms dB");
  for (const SoundRecipe& recipe : kSounds) {
    sfx::Buffer sound = recipe.make();
    sfx::Normalize(sound, recipe.peak);
    std::string error;
    if (!sfx::WriteWav16(dir / recipe.file, sound, error)) {
      std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
      return 1;
    }
    double energy = 0;
    for (float x : sound) energy += static_cast<double>(x) * x;
    std::printf("%-22s %8.3f %10zu %9.1f %9.1f\n", recipe.file, sfx::TimeOf(sound.size()), 44 + 2 * sound.size(),
                Decibels(recipe.peak), Decibels(std::sqrt(energy / static_cast<double>(sound.size()))));
    manifest.push_back({{"name", recipe.name}, {"file", recipe.file}});
  }

  const std::filesystem::path manifestPath = dir / "sounds.json";
  std::ofstream out(manifestPath, std::ios::trunc);
  if (!(out << manifest.dump(2) << '\n')) {
    std::fprintf(stderr, "sfxgen: %s: cannot write\n", manifestPath.string().c_str());
    return 1;
  }
  return 0;
}
