/*
 * Keeps claim times as text in the preferences, where an empty string means no time, so a time
 * cleared by WriteStoredTime reads back as none and not as damage.
 */
#include "platform/rewards/reward_store.h"

#include "platform/prefs/prefs_store.h"
#include "platform/rewards/reward_calendar.h"

namespace ds {

std::optional<int64_t> ReadStoredTime(const PrefsStore& prefs, std::string_view key, bool& damaged) {
  const PrefType type = prefs.TypeOf(key);
  if (type == PrefType::Missing || (type == PrefType::String && prefs.GetString(key).empty())) return std::nullopt;
  // A key of type Int or Float counts as damaged even if its number would make a valid time.
  std::optional<int64_t> time = type == PrefType::String ? ParseStoredTime(prefs.GetString(key)) : std::nullopt;
  // Only raised here, so the caller must start `damaged` at false.
  if (!time) damaged = true;
  return time;
}

void WriteStoredTime(PrefsStore& prefs, std::string_view key, std::optional<int64_t> time) {
  prefs.SetString(key, time ? std::to_string(*time) : std::string());
}

std::string DescribeStored(const PrefsStore& prefs, std::string_view key) {
  switch (prefs.TypeOf(key)) {
    case PrefType::Missing: return "missing";
    case PrefType::Int: return std::to_string(prefs.GetInt(key));
    case PrefType::Float: return std::to_string(prefs.GetFloat(key));
    case PrefType::String: break;
  }
  return "\"" + prefs.GetString(key) + "\"";
}

}  // namespace ds
