// The store's write paths against a plain model: the input is a program of writes of every type, batches opened and
// closed (nested), flushes and reopens. After every step the store reads what the model holds; after a reopen, and
// at the end, so does the file: every write, batched or not, reaches the disk exactly once its batch is over.
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_dir.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace {

using ds::PrefsStore;
using ds::PrefType;
using ds::PrefValue;

constexpr int kKeys = 8;
constexpr size_t kMostBatches = 4;
// Opening the store is most of an input's cost: a program gets a few steps and one reopen beside the last.
constexpr int kMostSteps = 64;
constexpr int kMostReopens = 1;

std::string Key(uint8_t b) { return "K" + std::to_string(b % kKeys); }

bool Same(const PrefsStore& store, const std::string& key, const PrefValue* expected) {
  if (!expected) return store.TypeOf(key) == PrefType::Missing;
  if (store.TypeOf(key) != expected->type) return false;
  switch (expected->type) {
    case PrefType::Int: return store.GetInt(key) == expected->i;
    case PrefType::Float: return std::bit_cast<uint32_t>(store.GetFloat(key)) == std::bit_cast<uint32_t>(expected->f);
    case PrefType::String: return store.GetString(key) == expected->s;
    case PrefType::Missing: break;
  }
  return false;
}

void Check(const PrefsStore& store, const std::map<std::string, PrefValue>& model) {
  for (int k = 0; k < kKeys; ++k) {
    const std::string key = "K" + std::to_string(k);
    auto it = model.find(key);
    if (!Same(store, key, it == model.end() ? nullptr : &it->second)) abort();
  }
}

// Reads input bytes in order; zeros once they run out.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool more() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint32_t Word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | Byte();
    return w;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ds::SetLogEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ds::fuzz::EmptyScratchDir();
  const std::filesystem::path file = ds::fuzz::ScratchDir() / "prefs.sqlite3";
  std::string error;
  std::unique_ptr<PrefsStore> store = PrefsStore::Open(file, error);
  if (!store) abort();
  std::map<std::string, PrefValue> model;
  std::vector<std::unique_ptr<PrefsStore::Batch>> batches;
  auto reopen = [&] {
    batches.clear();
    store.reset();
    store = PrefsStore::Open(file, error);
    if (!store) abort();
  };
  Reader in{data, size};
  int reopens = 0;
  for (int steps = 0; in.more() && steps < kMostSteps; ++steps) {
    const uint8_t op = in.Byte();
    switch (op % 7) {
      case 0: {
        const std::string key = Key(in.Byte());
        const auto value = static_cast<int32_t>(in.Word());
        store->SetInt(key, value);
        model[key] = {PrefType::Int, value, 0.0f, {}};
        break;
      }
      case 1: {
        const std::string key = Key(in.Byte());
        const float value = std::bit_cast<float>(in.Word());
        store->SetFloat(key, value);
        if (!std::isnan(value)) model[key] = {PrefType::Float, 0, value, {}};  // NaN is refused
        break;
      }
      case 2: {
        const std::string key = Key(in.Byte());
        std::string value;
        for (uint8_t n = in.Byte() % 32; n > 0 && in.more(); --n) value.push_back(static_cast<char>(in.Byte()));
        store->SetString(key, value);
        model[key] = {PrefType::String, 0, 0.0f, value};
        break;
      }
      case 3:
        if (batches.size() < kMostBatches) batches.push_back(std::make_unique<PrefsStore::Batch>(*store));
        break;
      case 4:
        if (!batches.empty()) batches.pop_back();
        break;
      case 5: store->Flush(); break;
      default:
        if (reopens++ < kMostReopens) reopen();
        break;
    }
    Check(*store, model);
  }
  reopen();
  Check(*store, model);
  store.reset();
  ds::TakeLogLines();
  return 0;
}
