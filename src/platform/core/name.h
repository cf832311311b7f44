#pragma once
// Interned strings: cheap to copy and compare, used for asset names that are looked up every frame.
#include <cstdint>
#include <string_view>

namespace ds {

class Name {
 public:
  Name() = default;
  // Interns `text`; thread-safe (content is parsed on worker threads).
  explicit Name(std::string_view text);
  std::string_view str() const;
  uint32_t id() const { return id_; }
  bool empty() const { return id_ == 0; }
  friend bool operator==(Name a, Name b) { return a.id_ == b.id_; }

 private:
  uint32_t id_ = 0;  // 0 is the empty name
};

}  // namespace ds
