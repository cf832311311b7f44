// The store against a plain hash map: reads, unchanged writes (the per-frame volume path) and committed writes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace {

namespace fs = std::filesystem;

// Roughly the game's key set: progress counters, volumes, ownership and paint keys for seven cars.
std::vector<std::string> GameKeys() {
  std::vector<std::string> keys = {"ActiveCar",
                                   "Coins",
                                   "ChapterOneLevelUnlock",
                                   "ChapterTwoLevelUnlock",
                                   "ChapterThreeLevelUnlock",
                                   "SoundSliderValue",
                                   "MusicSliderValue",
                                   "Controller",
                                   "CarName",
                                   "MY_REWARD_KEY"};
  for (int car = 0; car < 7; ++car) {
    keys.push_back("Player" + std::to_string(car));
    keys.push_back("CurrentPaint" + std::to_string(car + 1));
    keys.push_back("RimModelCurrent" + std::to_string(car + 1));
    for (int item = 0; item < 4; ++item) keys.push_back("PaintColorSedan" + std::to_string(item + car * 4));
  }
  return keys;
}

// A scratch store file, removed afterwards.
class ScratchStore {
 public:
  ScratchStore() {
    ds::SetLogEcho(false);
    std::string pattern = (fs::temp_directory_path() / "ds-prefs-bench-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    std::string error;
    store_ = ds::PrefsStore::Open(dir_ / "prefs.sqlite3", error);
    if (!store_) std::abort();
    for (const std::string& key : GameKeys()) store_->SetInt(key, 1);
  }
  ~ScratchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  ds::PrefsStore& operator*() { return *store_; }
  ds::PrefsStore* operator->() { return store_.get(); }

 private:
  fs::path dir_;
  std::unique_ptr<ds::PrefsStore> store_;
};

// This process's I/O counters: bytes handed to write() and bytes sent towards storage.
struct IoCounters {
  double wchar = 0;
  double writeBytes = 0;
};
IoCounters ReadIo() {
  IoCounters io;
  std::ifstream in("/proc/self/io");
  std::string name;
  double value = 0;
  while (in >> name >> value) {
    if (name == "wchar:") io.wchar = value;
    if (name == "write_bytes:") io.writeBytes = value;
  }
  return io;
}

void ReportIo(benchmark::State& state, const IoCounters& before, uint64_t commits) {
  const IoCounters after = ReadIo();
  state.counters["wchar_bytes"] = after.wchar - before.wchar;
  state.counters["write_bytes"] = after.writeBytes - before.writeBytes;
  state.counters["commits"] = static_cast<double>(commits);
}

void BM_StoreGetInt(benchmark::State& state) {
  ScratchStore store;
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("ChapterOneLevelUnlock"));
}
BENCHMARK(BM_StoreGetInt);

void BM_MapGetInt(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  for (const std::string& key : GameKeys()) map[key] = 1;
  const std::string key = "ChapterOneLevelUnlock";  // built once: the map's best case
  for (auto _ : state) benchmark::DoNotOptimize(map.find(key)->second);
}
BENCHMARK(BM_MapGetInt);

// The volume sliders' path every frame. Exactly a million writes, with the process's I/O counted around them.
void BM_StoreSetFloatUnchanged(benchmark::State& state) {
  ScratchStore store;
  store->SetFloat("SoundSliderValue", 0.5f);
  const uint64_t commits = store->commitCount();
  const IoCounters before = ReadIo();
  for (auto _ : state) store->SetFloat("SoundSliderValue", 0.5f);
  ReportIo(state, before, store->commitCount() - commits);
}
BENCHMARK(BM_StoreSetFloatUnchanged)->Iterations(1'000'000);

void BM_MapSetFloat(benchmark::State& state) {
  std::unordered_map<std::string, float> map;
  for (const std::string& key : GameKeys()) map[key] = 1.0f;
  const std::string key = "SoundSliderValue";
  for (auto _ : state) {
    map[key] = 0.5f;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapSetFloat);

// A value that changes every call: one committed transaction each.
void BM_StoreSetIntChanged(benchmark::State& state) {
  ScratchStore store;
  const uint64_t commits = store->commitCount();
  const IoCounters before = ReadIo();
  int32_t coins = 0;
  for (auto _ : state) store->SetInt("Coins", ++coins);
  ReportIo(state, before, store->commitCount() - commits);
  state.counters["wchar_per_write"] =
      benchmark::Counter(state.counters["wchar_bytes"], benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoreSetIntChanged);

}  // namespace
