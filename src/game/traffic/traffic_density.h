#pragma once
// How much traffic the courses get, the player's choice in the settings: off (the courses as they always were),
// light or normal. Kept under "TrafficDensity" as "off", "light" or "normal"; anything else reads as normal.
#include <string_view>

namespace ds {

class PrefsStore;

enum class TrafficDensity { Off = 0, Light = 1, Normal = 2 };

namespace keys {
inline constexpr const char* kTrafficDensity = "TrafficDensity";
}  // namespace keys

TrafficDensity ReadTrafficDensity(const PrefsStore& prefs);
const char* DensityName(TrafficDensity density);
// The share of a level's normal traffic a density brings: 0, 1/2 or all.
int DensityCount(TrafficDensity density, int normal);

}  // namespace ds
