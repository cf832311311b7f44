/*
 * Turns the stored traffic setting into a density, and a density into its name or a car count.
 */
#include "game/traffic/traffic_density.h"

#include "platform/prefs/prefs_store.h"

namespace ds {

TrafficDensity ReadTrafficDensity(const PrefsStore& prefs) {
  const std::string& stored = prefs.GetString(keys::kTrafficDensity);
  if (stored == "off") return TrafficDensity::Off;
  if (stored == "light") return TrafficDensity::Light;
  return TrafficDensity::Normal;
}

const char* DensityName(TrafficDensity density) {
  switch (density) {
    case TrafficDensity::Off: return "off";
    case TrafficDensity::Light: return "light";
    case TrafficDensity::Normal: return "normal";
  }
  return "normal";
}

int DensityCount(TrafficDensity density, int normal) {
  if (density == TrafficDensity::Off) return 0;
  // Halves round up, so a single car survives light traffic: 1 stays 1, 5 becomes 3.
  return density == TrafficDensity::Light ? (normal + 1) / 2 : normal;
}

}  // namespace ds
