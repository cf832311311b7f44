#pragma once
// Wiring the game into a host: every class the content may name, the world systems and the console commands.
#include <memory>

#include "platform/host/session.h"

namespace ds {

// Registers every component and record class with the reflection registry.
void RegisterAllClasses();
// Installs the game's world systems and console commands into a new session (before scene 0 loads).
void SetUpGame(GameSession& session);
// The replay system with its `replay` and `hash` commands; drives are kept in replays/ beside the store.
void InstallReplays(GameSession& session);
// Starts playing the replay the command line names (--replay FILE); false with the reason when it cannot be played.
bool StartCommandLineReplay(GameSession& session, std::string& error);
// The headless platform with its device-id file beside the preferences store.
std::unique_ptr<HeadlessPlatform> MakeHeadlessPlatform(const HostOptions& options);
// A headless game on `contentDir` with its store at `prefsPath` (tests and benchmarks); null with `error`.
std::unique_ptr<GameSession> CreateHeadlessGame(const std::filesystem::path& contentDir,
                                                const std::filesystem::path& prefsPath, std::string& error);

}  // namespace ds
