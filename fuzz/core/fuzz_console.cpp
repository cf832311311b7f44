// Feeds arbitrary lines to the console (words, expressions, values, bindings, the store) on a small live world made
// afresh for every input, so a crash never depends on an earlier input and each input runs as fast as the first.
#include <cstdint>
#include <string>

#include "platform/core/binding.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/host/console.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/widgets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ds::RegisterUiClasses();
  ds::SetLogEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ds::World world;
  ds::GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<ds::Canvas>();
  ds::GameObject& b = canvas.CreateChild("Button");
  b.AddComponent<ds::UIRect>();
  b.AddComponent<ds::Image>();
  b.AddComponent<ds::Text>().text = "Go";
  b.AddComponent<ds::Button>();
  ds::GameObject& s = canvas.CreateChild("Slider");
  s.AddComponent<ds::UIRect>();
  s.AddComponent<ds::Slider>();
  auto prefs = ds::PrefsStore::InMemory();
  ds::Console console(world, *prefs, [&world] { world.Frame(1.0 / 60.0); });
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int frameCommands = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // Commands that run frames are kept short: their counts are plain number checks, their frames the same frame.
    const bool runsFrames =
        line.find("frames") != std::string_view::npos || line.find("wait") != std::string_view::npos;
    if (!runsFrames || (line.size() < 12 && ++frameCommands <= 2)) console.Execute(line);
    start = end + 1;
  }
  ds::TakeLogLines();
  return 0;
}
