/*
 * Keeps preferences in a hash map and passes each changed value on to the SQLite file behind it.
 * Open fills the map from the file's rows and takes ownership of the file. A setter finds the
 * key's slot, compares, updates the map and then saves, so reads see the new value even when the
 * disk write fails. Batches share a depth counter on the store, and without a file the same code
 * runs in memory alone.
 */
#include "platform/prefs/prefs_store.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/prefs/prefs_file.h"

namespace ds {

namespace fs = std::filesystem;

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file, std::string& error) {
  std::vector<PrefsFile::Row> rows;
  std::unique_ptr<PrefsFile> opened = PrefsFile::Open(file, rows, error);
  if (!opened) return nullptr;
  std::unique_ptr<PrefsStore> store(new PrefsStore());
  store->values_.reserve(rows.size());
  // Rows go straight into the map, not through the setters, so loading writes nothing back. If a
  // key came twice, the later row would win.
  for (auto& [key, value] : rows) store->values_.insert_or_assign(std::move(key), std::move(value));
  store->file_ = std::move(opened);
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() { return std::unique_ptr<PrefsStore>(new PrefsStore()); }

fs::path PrefsStore::DefaultPath() {
  fs::path base;
  // XDG base directories must be absolute; a relative value is ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    base = fs::path(home) / ".local" / "share";
  } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
    base = fs::path(user->pw_dir) / ".local" / "share";
  }
  // With none of the three sources, base is empty and the path is relative to the working
  // directory.
  return base / "drivingschool" / "prefs.sqlite3";
}

// Defined here because destroying file_ needs the complete PrefsFile, which the header only
// declares.
PrefsStore::~PrefsStore() = default;

const PrefValue* PrefsStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int32_t PrefsStore::GetInt(std::string_view key, int32_t fallback) const {
  const PrefValue* v = Find(key);
  return v && v->type == PrefType::Int ? v->i : fallback;
}

float PrefsStore::GetFloat(std::string_view key, float fallback) const {
  const PrefValue* v = Find(key);
  return v && v->type == PrefType::Float ? v->f : fallback;
}

const std::string& PrefsStore::GetString(std::string_view key) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kEmpty;
  const PrefValue* v = Find(key);
  return v && v->type == PrefType::String ? v->s : kEmpty;
}

bool PrefsStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

PrefType PrefsStore::TypeOf(std::string_view key) const {
  const PrefValue* v = Find(key);
  return v ? v->type : PrefType::Missing;
}

// Only called on the way to a write, so a new key never stays Missing.
PrefValue& PrefsStore::Slot(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), PrefValue{}).first;
  return it->second;
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
  PrefValue& slot = Slot(key);
  if (slot.type == PrefType::Int && slot.i == value) return;
  slot = {PrefType::Int, value, 0.0f, {}};
  Save(key, slot);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  // Checked before Slot, which would otherwise leave a new key in the map as Missing and make
  // HasKey true.
  if (std::isnan(value)) {
    LogError("prefs: refusing to store NaN for '" + std::string(key) + "'; it keeps its value");
    return;
  }
  PrefValue& slot = Slot(key);
  // Bitwise, so -0.0 after 0.0 is a change and is stored.
  if (slot.type == PrefType::Float && std::bit_cast<uint32_t>(slot.f) == std::bit_cast<uint32_t>(value)) return;
  slot = {PrefType::Float, 0, value, {}};
  Save(key, slot);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  PrefValue& slot = Slot(key);
  if (slot.type == PrefType::String && slot.s == value) return;
  slot.type = PrefType::String;
  // Clears what an earlier int or float left behind, so Dump shows 0 in unused fields.
  slot.i = 0;
  slot.f = 0.0f;
  slot.s.assign(value);
  Save(key, slot);
}

void PrefsStore::Save(std::string_view key, const PrefValue& value) {
  if (file_) file_->Save(key, value);
}

void PrefsStore::Flush() {
  // The batch's writes are not committed yet, so a checkpoint now would miss them; the request
  // waits for the outermost batch.
  if (batchDepth_ > 0) {
    flushAfterBatch_ = true;
    return;
  }
  if (file_) file_->Checkpoint();
}

PrefsStore::Batch::Batch(PrefsStore& store) : store_(store) {
  // Only the step from 0 to 1 begins a file batch; a nested one just raises the depth.
  if (store_.batchDepth_++ == 0 && store_.file_) store_.file_->BeginBatch();
}

PrefsStore::Batch::~Batch() {
  if (--store_.batchDepth_ > 0) return;
  // Commit first, then flush, so the checkpoint covers this batch. The depth is 0 by now, so Flush
  // does not defer itself again.
  if (store_.file_) store_.file_->EndBatch();
  if (store_.flushAfterBatch_) {
    store_.flushAfterBatch_ = false;
    store_.Flush();
  }
}

std::vector<PrefsStore::Entry> PrefsStore::Dump() const {
  std::vector<Entry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, v] : values_) entries.push_back({key, v.type, v.i, v.f, v.s});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

uint64_t PrefsStore::commitCount() const { return file_ ? file_->commitCount() : 0; }

}  // namespace ds
