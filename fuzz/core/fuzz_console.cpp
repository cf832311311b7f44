// Feeds arbitrary lines to the console's parsers (words, expressions, bindings) on a small live world.
#include <cstdint>
#include <string>

#include "platform/core/binding.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/host/console.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/widgets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ds::World* world = [] {
    ds::RegisterUiClasses();
    ds::SetLogEcho(false);
    auto* w = new ds::World();
    ds::GameObject& canvas = w->CreateObject("Canvas");
    canvas.AddComponent<ds::Canvas>();
    ds::GameObject& b = canvas.CreateChild("Button");
    b.AddComponent<ds::UIRect>();
    b.AddComponent<ds::Image>();
    b.AddComponent<ds::Text>().text = "Go";
    b.AddComponent<ds::Button>();
    return w;
  }();
  static auto prefs = ds::PrefsStore::InMemory();
  static ds::Console console(*world, *prefs, [] { world->Frame(1.0 / 60.0); });
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = std::string_view(text).substr(start, end - start);
    // Frame-running commands are skipped to keep each run short; their parsing is plain number checks.
    if (line.find("frames") == std::string_view::npos && line.find("wait") == std::string_view::npos)
      console.Execute(line);
    start = end + 1;
  }
  ds::TakeLogLines();
  return 0;
}
