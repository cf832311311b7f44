#pragma once
// Stored times of the rewards: decimal seconds since 1970 in a string key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ds {

class PrefsStore;

// None when the key is missing or empty; `damaged` is set when it holds anything else than a time.
std::optional<int64_t> ReadStoredTime(const PrefsStore& prefs, std::string_view key, bool& damaged);
void WriteStoredTime(PrefsStore& prefs, std::string_view key, std::optional<int64_t> time);
// The stored value of `key` as text, for error lines.
std::string DescribeStored(const PrefsStore& prefs, std::string_view key);

}  // namespace ds
