// Any bytes as a quiz file: reading it and checking every question against four answer buttons and the game's
// sprite names must never crash.
#include <cstdint>
#include <fstream>
#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "game/quiz/quiz_questions.h"
#include "platform/core/log.h"

namespace {

std::unordered_set<std::string> SpriteNames() {
  std::unordered_set<std::string> names;
  std::ifstream in(std::string(DS_CONTENT_DIR) + "/sprites/sprites.json");
  for (const nlohmann::json& sprite : nlohmann::json::parse(in)) names.insert(sprite["name"].get<std::string>());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unordered_set<std::string> sprites = SpriteNames();
  nlohmann::json questions;
  std::string error;
  (void)ds::ParseQuizFile(std::string_view(reinterpret_cast<const char*>(data), size), "quiz/fuzz.json", 4, sprites,
                          questions, error);
  ds::TakeLogLines();
  return 0;
}
