#pragma once
// The console's `replay` and `hash` commands (the app registers them).
//   replay status                 state, frame, length, the world's state hash and more
//   replay save FILE              the drive being recorded (so far), or the last one, to FILE
//   replay load FILE              reads FILE and plays it (refused with the reason when it cannot be played)
//   replay watch                  plays the last drive, as the "Watch replay" buttons do
//   replay pause | play | speed X | seek FRAME | run | camera chase|free | exit
//   hash                          hashes of the world's objects, course fields and store
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace ds {

class World;
class ReplaySystem;

// What `help replay` and `help hash` show.
inline constexpr const char* kReplayUsage =
    "replay status | save FILE | load FILE | watch | pause | play | speed X | seek FRAME | run | camera chase|free | "
    "exit";
inline constexpr const char* kHashUsage = "hash";

bool ReplayCommand(World& world, ReplaySystem& replays, const std::vector<std::string>& args, nlohmann::json& answer,
                   std::string& error);
bool HashCommand(const World& world, const std::vector<std::string>& args, nlohmann::json& answer, std::string& error);

}  // namespace ds
