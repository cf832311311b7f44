// Any bytes as the store file: opening, reading every key, writing one and closing must never crash.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ds::SetLogEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A fresh directory per input: a bad file leaves its aside copy and the lock file behind.
  std::string dir = (fs::temp_directory_path() / "ds-prefs-fuzz-XXXXXX").string();
  if (!mkdtemp(dir.data())) abort();
  const fs::path file = fs::path(dir) / "prefs.sqlite3";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  if (auto store = ds::PrefsStore::Open(file, error)) {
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
  fs::remove_all(dir);
  return 0;
}
