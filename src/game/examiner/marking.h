#pragma once
// The examiner's marking table, read from content/examiner/marking.json (documented there): which fault each rule
// gives, its thresholds, the limits of each area and the slow zones after boards, and how many minor faults still
// pass. Read and checked once per run; an error names the file, the place in it and what was expected.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scenes/content_cache.h"

namespace ds {

enum class Severity { Minor, Serious, Dangerous };
const char* SeverityName(Severity severity);

struct MarkingTable {
  struct SlowZone {
    float kmh = 30.0f, metres = 40.0f;
    std::string title;
  };
  struct Band {
    float overKmh = 1.0f;
    Severity severity = Severity::Minor;
  };
  int passMinor = 15;
  std::map<std::string, float> areaLimits;    // km/h by level area
  std::map<std::string, SlowZone> slowZones;  // by board tag
  float speedingGrace = 0.5f, speedingLong = 5.0f;
  std::vector<Band> speedingBands;  // rising
  Severity speedingLongSeverity = Severity::Serious;
  float stoppedKmh = 1.0f, stopZoneMetres = 15.0f;
  Severity stop = Severity::Serious;
  Severity redLight = Severity::Serious;
  float amberBraking = 3.5f;
  Severity amber = Severity::Serious;
  float laneOver = 0.1f, laneGrace = 0.4f, laneLong = 4.0f, bendMetres = 12.0f, noOvertakingMetres = 120.0f;
  float passAhead = 14.0f, passBehind = 8.0f;
  Severity lane = Severity::Minor, laneLongSeverity = Severity::Serious, laneOnBend = Severity::Serious,
           laneNoOvertaking = Severity::Serious;
  Severity noEntry = Severity::Serious;
  float oneWayMetres = 3.0f;
  Severity oneWay = Severity::Serious;
  Severity noSignal = Severity::Minor;
  float wrongSignalGrace = 0.5f;
  Severity wrongSignal = Severity::Minor;
  float signalLeftOnMetres = 90.0f;
  Severity signalLeftOn = Severity::Minor;
  Severity hit = Severity::Serious, fastHit = Severity::Dangerous;
  float fastHitKmh = 15.0f;
  float giveWaySeconds = 3.0f;  // a car with priority this close to the junction when the driver enters it
  Severity giveWay = Severity::Serious;
  float followSeconds = 1.0f, followHold = 2.0f, followFromKmh = 20.0f;  // a gap under this, so long, that fast
  Severity followClose = Severity::Minor;
  Severity pedestrianCrossing = Severity::Serious;

  // The speed limit of `area` where no board says otherwise (50 for an area the table does not name).
  float AreaLimit(const std::string& area) const;
  // The severity of going `overKmh` over a limit for `seconds`; false when it is no fault (yet).
  bool SpeedingSeverity(float overKmh, float seconds, Severity& severity) const;
};

// Parses a marking table. False with `error` (naming `label`) on bad content.
bool ParseMarking(const std::string& text, const std::string& label, MarkingTable& table, std::string& error);
// The table in `file`, read once per scene source into its cache and shared from there.
bool CachedMarking(ContentCache& cache, const std::filesystem::path& file, std::shared_ptr<const MarkingTable>& table,
                   std::string& error);
// The table in `file` when a scene load has read it into `cache`; null otherwise.
std::shared_ptr<const MarkingTable> LoadedMarking(const ContentCache& cache, const std::filesystem::path& file);

}  // namespace ds
