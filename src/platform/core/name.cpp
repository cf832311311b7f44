/*
 * Gives each distinct text one number: an id is the index of the text in a table that only grows,
 * with 0 for the empty text.
 */
#include "platform/core/name.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ds {
namespace {

struct NameTable {
  std::mutex mutex;
  std::deque<std::string> texts{std::string()};  // deque: references stay valid as it grows
  std::unordered_map<std::string_view, uint32_t> ids;
};

NameTable& Table() {
  static NameTable table;
  return table;
}

}  // namespace

Name::Name(std::string_view text) {
  if (text.empty()) return;
  NameTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.ids.find(text);
  if (it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  id_ = static_cast<uint32_t>(t.texts.size());
  t.texts.emplace_back(text);
  // The key must view the table's own copy, since the caller's text may be gone by the next
  // lookup.
  t.ids.emplace(t.texts.back(), id_);
}

std::string_view Name::str() const {
  NameTable& t = Table();
  std::lock_guard lock(t.mutex);
  return t.texts[id_];
}

}  // namespace ds
