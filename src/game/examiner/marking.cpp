/*
 * Turns marking JSON into a checked MarkingTable and answers speed limit and speeding questions
 * from it. CachedMarking reads the file and passes its text to ParseMarking, which parses it and
 * hands the document to the reader. The reader goes section by section and stops at the first
 * fault, so one error is reported per attempt. LoadedMarking only looks a table up in the cache,
 * under the key CachedMarking stored it with.
 */
#include "game/examiner/marking.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_field_reader.h"
#include "platform/core/json_text.h"
#include "platform/core/text_file.h"

namespace ds {
namespace {

using Json = nlohmann::json;

// Reads the table, remembering where it is for messages.
class MarkingReader : public JsonFieldReader {
 public:
  using JsonFieldReader::JsonFieldReader;

  // Values go straight into `t` as they are read, so after a false return it may be half filled
  // and must not be used.
  bool Table(const Json& doc, MarkingTable& t) {
    if (!doc.is_object()) return Fail("", "expected a marking object");
    float passMinor = 15.0f;
    if (!Number(doc, "", "passMinor", passMinor, 0.0f, 1000.0f)) return false;
    // The cast drops any fraction: 12.7 becomes 12.
    t.passMinor = static_cast<int>(passMinor);
    // The area limits and slow zones are optional: when the section is absent or not an object,
    // its map stays empty and reading goes on. The sections from "speeding" onwards are required.
    if (const Json* limits = Section(doc, "areaLimits"))
      for (const auto& [area, value] : limits->items()) {
        float kmh = 0.0f;
        if (!Number(*limits, "/areaLimits", area.c_str(), kmh, 5.0f, 200.0f)) return false;
        t.areaLimits[area] = kmh;
      }
    if (const Json* zones = Section(doc, "slowZones"))
      for (const auto& [tag, zone] : zones->items()) {
        const std::string at = "/slowZones/" + tag;
        MarkingTable::SlowZone z;
        // A zone that is not an object has set no error yet and gets the general message. A bad
        // field has set one, and its detail is reported again under the zone's path.
        if (!zone.is_object() || !Number(zone, at, "kmh", z.kmh, 5.0f, 200.0f) ||
            !Number(zone, at, "metres", z.metres, 1.0f, 1000.0f) || !Text(zone, at, "title", z.title))
          return Fail(at, error().empty() ? "expected {\"kmh\", \"metres\", \"title\"}" : Detail());
        t.slowZones[tag] = z;
      }
    // The same pattern serves each required section: the null test comes first, so no field is
    // read through a null pointer, and the chain ends at the first field that fails.
    const Json* s = Section(doc, "speeding");
    if (!s || !Number(*s, "/speeding", "graceSeconds", t.speedingGrace, 0.0f, 60.0f) ||
        !Number(*s, "/speeding", "longSeconds", t.speedingLong, 0.0f, 600.0f) ||
        !Level(*s, "/speeding", "long", t.speedingLongSeverity))
      return Missing("/speeding");
    // An empty list is refused too, since without bands no speed would ever count as speeding.
    if (!s->contains("bands") || !(*s)["bands"].is_array() || (*s)["bands"].empty())
      return Fail("/speeding/bands", "expected a list of {\"overKmh\", \"severity\"}");
    for (size_t i = 0; i < (*s)["bands"].size(); ++i) {
      const Json& b = (*s)["bands"][i];
      const std::string at = "/speeding/bands/" + std::to_string(i);
      MarkingTable::Band band;
      if (!b.is_object() || !Number(b, at, "overKmh", band.overKmh, 0.0f, 200.0f) ||
          !Level(b, at, "severity", band.severity))
        return Missing(at);
      // Strictly rising, so a second band at 10 after one at 10 is refused. SpeedingSeverity
      // depends on this order to end on the highest band reached.
      if (!t.speedingBands.empty() && band.overKmh <= t.speedingBands.back().overKmh)
        return Fail(at + "/overKmh", "bands rise: each is further over than the one before");
      t.speedingBands.push_back(band);
    }
    const Json* stop = Section(doc, "stop");
    if (!stop || !Number(*stop, "/stop", "stoppedKmh", t.stoppedKmh, 0.1f, 20.0f) ||
        !Number(*stop, "/stop", "zoneMetres", t.stopZoneMetres, 1.0f, 100.0f) ||
        !Level(*stop, "/stop", "severity", t.stop))
      return Missing("/stop");
    const Json* red = Section(doc, "redLight");
    if (!red || !Level(*red, "/redLight", "severity", t.redLight)) return Missing("/redLight");
    const Json* amber = Section(doc, "amber");
    if (!amber || !Number(*amber, "/amber", "brakingMs2", t.amberBraking, 0.5f, 20.0f) ||
        !Level(*amber, "/amber", "severity", t.amber))
      return Missing("/amber");
    const Json* k = Section(doc, "keepRight");
    const char* kr = "/keepRight";
    if (!k || !Number(*k, kr, "overMetres", t.laneOver, 0.0f, 5.0f) ||
        !Number(*k, kr, "graceSeconds", t.laneGrace, 0.0f, 60.0f) || !Level(*k, kr, "severity", t.lane) ||
        !Number(*k, kr, "longSeconds", t.laneLong, 0.0f, 600.0f) || !Level(*k, kr, "long", t.laneLongSeverity) ||
        !Level(*k, kr, "onBend", t.laneOnBend) || !Number(*k, kr, "bendMetres", t.bendMetres, 0.0f, 200.0f) ||
        !Level(*k, kr, "noOvertaking", t.laneNoOvertaking) ||
        !Number(*k, kr, "noOvertakingMetres", t.noOvertakingMetres, 1.0f, 5000.0f) ||
        !Number(*k, kr, "passAheadMetres", t.passAhead, 0.0f, 200.0f) ||
        !Number(*k, kr, "passBehindMetres", t.passBehind, 0.0f, 200.0f))
      return Missing(kr);
    const Json* entry = Section(doc, "noEntry");
    if (!entry || !Level(*entry, "/noEntry", "severity", t.noEntry)) return Missing("/noEntry");
    const Json* oneWay = Section(doc, "oneWay");
    if (!oneWay || !Number(*oneWay, "/oneWay", "metres", t.oneWayMetres, 0.0f, 100.0f) ||
        !Level(*oneWay, "/oneWay", "severity", t.oneWay))
      return Missing("/oneWay");
    const Json* none = Section(doc, "noSignal");
    if (!none || !Level(*none, "/noSignal", "severity", t.noSignal)) return Missing("/noSignal");
    const Json* wrong = Section(doc, "wrongSignal");
    if (!wrong || !Number(*wrong, "/wrongSignal", "graceSeconds", t.wrongSignalGrace, 0.0f, 60.0f) ||
        !Level(*wrong, "/wrongSignal", "severity", t.wrongSignal))
      return Missing("/wrongSignal");
    const Json* on = Section(doc, "signalLeftOn");
    if (!on || !Number(*on, "/signalLeftOn", "metres", t.signalLeftOnMetres, 1.0f, 10000.0f) ||
        !Level(*on, "/signalLeftOn", "severity", t.signalLeftOn))
      return Missing("/signalLeftOn");
    const Json* hit = Section(doc, "hit");
    if (!hit || !Level(*hit, "/hit", "severity", t.hit) || !Level(*hit, "/hit", "fast", t.fastHit) ||
        !Number(*hit, "/hit", "dangerousKmh", t.fastHitKmh, 0.0f, 300.0f))
      return Missing("/hit");
    const Json* give = Section(doc, "giveWay");
    if (!give || !Number(*give, "/giveWay", "seconds", t.giveWaySeconds, 0.5f, 20.0f) ||
        !Level(*give, "/giveWay", "severity", t.giveWay))
      return Missing("/giveWay");
    const Json* follow = Section(doc, "followClose");
    if (!follow || !Number(*follow, "/followClose", "seconds", t.followSeconds, 0.1f, 10.0f) ||
        !Number(*follow, "/followClose", "holdSeconds", t.followHold, 0.0f, 60.0f) ||
        !Number(*follow, "/followClose", "fromKmh", t.followFromKmh, 0.0f, 300.0f) ||
        !Level(*follow, "/followClose", "severity", t.followClose))
      return Missing("/followClose");
    const Json* crossing = Section(doc, "pedestrianCrossing");
    if (!crossing || !Level(*crossing, "/pedestrianCrossing", "severity", t.pedestrianCrossing))
      return Missing("/pedestrianCrossing");
    return true;
  }

 private:
  // Null both for a missing key and for a value that is not an object. The contains test must come
  // first, because a const json object may not be indexed with a key it lacks.
  const Json* Section(const Json& doc, const char* key) {
    if (!doc.contains(key)) return nullptr;
    return doc[key].is_object() ? &doc[key] : nullptr;
  }
  bool Text(const Json& j, const std::string& at, const char* key, std::string& out) {
    if (!j.contains(key) || !j[key].is_string()) return Fail(at + "/" + key, "expected a text");
    out = j[key].get<std::string>();
    return true;
  }
  // Accepts exactly the names SeverityName gives, in lower case. `out` keeps its value when the
  // name is missing or unknown.
  bool Level(const Json& j, const std::string& at, const char* key, Severity& out) {
    std::string name;
    if (!Text(j, at, key, name)) return false;
    for (Severity s : {Severity::Minor, Severity::Serious, Severity::Dangerous})
      if (name == SeverityName(s)) {
        out = s;
        return true;
      }
    return Fail(at + "/" + key, "expected \"minor\", \"serious\" or \"dangerous\"");
  }
  // Keeps an error a field has already set, as it is more exact. With none set, the section or
  // band itself was not an object, and that is reported at `at`.
  bool Missing(const std::string& at) { return error().empty() ? Fail(at, "expected an object") : false; }
  // The part of the message after its last ": ", without the place in front.
  std::string Detail() const { return error().substr(error().rfind(": ") + 2); }
};

}  // namespace

const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::Minor: return "minor";
    case Severity::Serious: return "serious";
    case Severity::Dangerous: return "dangerous";
  }
  // Reached only by a value outside the three enumerators.
  return "minor";
}

float MarkingTable::AreaLimit(const std::string& area) const {
  const auto it = areaLimits.find(area);
  return it == areaLimits.end() ? 50.0f : it->second;
}

// `severity` is written only when a band is reached, so callers must check the result first. The
// table's grace time is not applied here.
bool MarkingTable::SpeedingSeverity(float overKmh, float seconds, Severity& severity) const {
  bool fault = false;
  // No break on a match: the bands rise, so the last one reached wins. With bands at 1 (minor) and
  // 10 (serious), 12 over matches both and ends as serious.
  for (const Band& band : speedingBands)
    if (overKmh >= band.overKmh) {
      severity = band.severity;
      fault = true;
    }
  // Long speeding can only raise the severity: with a 5 second threshold set to serious, a minor
  // fault at 6 seconds becomes serious and a dangerous one stays. The comparison relies on
  // Severity being declared from mildest to worst.
  if (fault && seconds >= speedingLong && speedingLongSeverity > severity) severity = speedingLongSeverity;
  return fault;
}

bool ParseMarking(const std::string& text, const std::string& label, MarkingTable& table, std::string& error) {
  Json doc;
  if (!ParseJson(text, doc, error)) {
    error = label + ": " + error;
    return false;
  }
  // Starts from the defaults, because bands are appended: those left from an earlier parse would
  // stay in the list and upset the rising check. Text that is not valid JSON returns before this
  // and leaves `table` as it was.
  table = MarkingTable{};
  MarkingReader reader(label);
  if (!reader.Table(doc, table)) {
    error = reader.error();
    return false;
  }
  return true;
}

bool CachedMarking(ContentCache& cache, const std::filesystem::path& file, std::shared_ptr<const MarkingTable>& table,
                   std::string& error) {
  // The path string is the cache key, and LoadedMarking must build it the same way to find the
  // table. The loader fails if either the reading or the parsing does.
  table = cache.GetOrLoad<MarkingTable>(
      file.string(),
      [&file](MarkingTable& loaded, std::string& e) {
        std::string text;
        return ReadTextFile(file, text, e) && ParseMarking(text, "examiner/" + file.filename().string(), loaded, e);
      },
      error);
  return table != nullptr;
}

std::shared_ptr<const MarkingTable> LoadedMarking(const ContentCache& cache, const std::filesystem::path& file) {
  return cache.Find<MarkingTable>(file.string());
}

}  // namespace ds
