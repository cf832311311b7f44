// Any bytes as the store file: opening, reading every key, writing one and closing must never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_dir.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ds::SetLogEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Must come before the write: a log left beside the store by the previous input could otherwise
  // be opened together with these bytes.
  ds::fuzz::EmptyScratchDir();
  const std::filesystem::path file = ds::fuzz::ScratchDir() / "prefs.sqlite3";
  {
    // The inner block closes the stream, so all the bytes are in the file before Open reads it.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  if (auto store = ds::PrefsStore::Open(file, error)) {
    // Every getter runs on each key whatever its stored type, so mismatched reads are exercised
    // too.
    for (const ds::PrefsStore::Entry& entry : store->Dump()) {
      (void)store->GetInt(entry.key);
      (void)store->GetFloat(entry.key);
      (void)store->GetString(entry.key);
      (void)store->TypeOf(entry.key);
    }
    store->SetInt("Coins", 80);
    store->Flush();
  }
  ds::TakeLogLines();
  return 0;
}
