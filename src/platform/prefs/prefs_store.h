#pragma once
// The preferences store: every value the game remembers between launches, by key.
//
// Reads come from an in-memory map and never touch disk. A write that changes a value is committed to disk before it
// returns, so it survives the process being killed right after; writing the value a key already holds (same type,
// same bits) costs one lookup and does no I/O, which is what the volume sliders do every frame. Writes that belong
// together (a purchase: the coins and what they bought) go in a Batch, one transaction: after a kill the file holds
// all of them or none. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/prefs/pref_value.h"

namespace ds {

class PrefsFile;

class PrefsStore {
 public:
  // Opens (creating if needed) the store at `file`. A damaged or foreign file is moved aside to
  // `<file>.corrupt-<unix time>` with an error line, and the store starts empty. When no file can be used (another
  // game holds it, read-only, no directory) returns nullptr and sets `error` to a clear message.
  static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file, std::string& error);
  // A store that lives only in memory (tests, or when no file can be used).
  static std::unique_ptr<PrefsStore> InMemory();
  // $XDG_DATA_HOME/drivingschool/prefs.sqlite3, or ~/.local/share/drivingschool/prefs.sqlite3.
  static std::filesystem::path DefaultPath();
  ~PrefsStore();

  // The key's int, or `fallback` when it is missing or holds another type.
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  // The key's float, or `fallback` when it is missing or holds another type.
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  // The key's string; "" when it is missing or holds another type.
  const std::string& GetString(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  PrefType TypeOf(std::string_view key) const;

  // Writes replace the key's type and value. A failed disk write is logged and the value is kept in memory.
  void SetInt(std::string_view key, int32_t value);
  // NaN is refused with an error line and the key keeps its value: SQLite cannot store a NaN (it becomes NULL), so
  // it would not read back as written. Infinities and -0.0 are stored as they are.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  // Explicit save. Every changed write is already committed; this also makes the commits safe from a power cut
  // (a WAL checkpoint, which syncs the log and the file). Does nothing when nothing was written since the last one.
  void Flush();

  // Makes the writes from its construction to its destruction one transaction: reads see each write at once, and
  // the changed values are committed together when the outermost batch ends (batches nest). Unchanged writes still
  // do no I/O, and a batch that changed nothing commits nothing. A Flush inside a batch runs when it ends.
  class Batch {
   public:
    explicit Batch(PrefsStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PrefsStore& store_;
  };

  // Every key with its type and value, sorted by key (console `pref dump`). Unused value fields are 0 or "".
  struct Entry {
    std::string key;
    PrefType type;
    int32_t i;
    float f;
    std::string s;
  };
  std::vector<Entry> Dump() const;
  // Number of committed disk transactions so far (tests and benchmarks check unchanged writes do no I/O).
  uint64_t commitCount() const;

 private:
  // Hashes std::string and std::string_view alike, so lookups by view allocate nothing.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Map = std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>>;

  PrefsStore() = default;
  const PrefValue* Find(std::string_view key) const;
  PrefValue& Slot(std::string_view key);
  void Save(std::string_view key, const PrefValue& value);

  Map values_;
  std::unique_ptr<PrefsFile> file_;  // null for an in-memory store
  int batchDepth_ = 0;
  bool flushAfterBatch_ = false;
};

}  // namespace ds
