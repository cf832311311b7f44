#pragma once
// The driving examiner: watches every course drive and marks it the way a driving test is marked, beside the
// course's own rules (hits, countdown, stars, coins are untouched). Each rule is checked from the shown level's own
// roads, boards and signals (its RoadMap), so every level is examined without hand work:
//   speed limits (boards and each area's default) and the slow zones after crossing, roadworks and hazard boards;
//   STOP lines; red and amber lights; keeping right of the centre line (over it only to pass something standing in
//   the lane, never on a bend or in a no-overtaking stretch); no-entry boards and one-way ramps; the indicator a
//   zone asks for, the wrong one, and one left on after the turn; hits.
// A fault is minor, serious or dangerous by the marking table (content/examiner/marking.json); each shows a card in
// the guidance slot for a few seconds with a soft sound. The test is passed with no serious or dangerous fault and
// at most the table's number of minor ones. The verdict is given when the course ends; the best one of each level
// is kept under keys of its own. A setting turns the examiner off for free practice.
//
// Rules live in examiner_rules.cpp, faults, cards and the verdict in examiner.cpp.
#include <memory>
#include <string>
#include <vector>

#include "game/examiner/marking.h"
#include "game/roads/lane_line.h"
#include "game/roads/road_network.h"
#include "platform/core/component.h"

namespace ds {

class Image;
class Text;
class RoadMap;
class VehicleController;
struct LevelDef;

// One fault, as the console and the result panels show it.
struct Fault {
  DS_RECORD(Fault)
  std::string rule;      // "speeding", "stop", "redLight", "amber", "keepRight", "noEntry", "oneWay", "noSignal",
                         // "wrongSignal", "signalLeftOn", "hit"
  std::string severity;  // "minor", "serious", "dangerous"
  std::string text;      // what the card says
  std::string sign;      // the sprite of the rule's sign
  float time = 0.0f;     // seconds into the drive
  Vec3 position{0.0f};
  int frame = 0;  // the drive's frame, for watching it in the replay
};

class Examiner : public Component {
  DS_COMPONENT(Examiner)
 public:
  static Ref<Examiner> instance;

  std::string marking;  // the marking table's file, read by the scene load
  bool engaged = true;  // off: no checks, no cards, no verdict
  ObjectRef faultCard;  // in the guidance slot
  Ref<Image> faultPlate;
  Ref<Image> faultSign;
  Ref<Text> faultTitle;
  Ref<Text> faultText;
  Color minorColor{0.09f, 0.13f, 0.17f, 1.0f};
  Color seriousColor{0.88f, 0.48f, 0.12f, 1.0f};
  Color dangerousColor{0.78f, 0.16f, 0.16f, 1.0f};

  // ---- Read-outs ----
  std::vector<Fault> faults;
  int minor = 0, serious = 0, dangerous = 0;
  std::string verdict;    // "", then "passed" or "failed" once the course has ended
  float limitKmh = 0.0f;  // the limit in force where the car is

  void Awake() override;
  void Update() override;

  // The course ended (completed or failed): the verdict, kept if it is the level's best.
  void Conclude(bool completed);
  // Plays the drive just ended from a little before fault `index`.
  void WatchFault(int index);
  // "Driving test passed — 2 minor faults", "Driving test failed — 1 serious fault", ...
  std::string Summary() const;
  bool Passes() const;
  // A severity's colour: the card's plate, or (`onLight`) its words on a light background.
  Color SeverityColor(const std::string& severity, bool onLight) const;
  // The marking table in use; null when it could not be read.
  const MarkingTable* table() const { return table_.get(); }

 private:
  // ---- Rules (examiner_rules.cpp) ----
  struct Board {
    WayLine line;
    std::string tag;
    int limit = 0;
  };
  struct Zone {  // an indicator zone
    Vec3 centre{0.0f};
    Vec2 ahead{0.0f, -1.0f};
    float halfWidth = 4.5f, halfLength = 10.0f;
    int indicator = 1;  // 1 right, 2 left
    bool inside = false, satisfied = false, wrongGiven = false;
    float wrongFor = 0.0f;
  };
  struct Episode {  // a fault that lasts: over a limit, over the centre line
    bool on = false;
    float seconds = 0.0f;
    float worst = 0.0f;
    int fault = -1;  // given so far, or -1
  };
  void BeginLevel(RoadMap& map);
  void Check(VehicleController& car, float dt);
  void CheckBoards(Vec3 from, Vec3 to);
  void CheckSpeed(float kmh, float dt, Vec3 at);
  void CheckStops(Vec3 from, Vec3 to, float kmh);
  void CheckSignals(Vec3 from, Vec3 to, float kmh);
  void CheckLane(Vec3 at, Vec2 heading, float kmh, float dt);
  void CheckWays(Vec3 from, Vec3 to, Vec2 heading, float travelled);
  void CheckIndicators(Vec3 at, int indicator, float dt, float travelled);
  void CheckHits(float kmh, Vec3 at);
  // Traffic and walkers (examiner_traffic.cpp): giving way at junctions, the gap to the car ahead, crossings.
  // `front`: metres from the car's middle to its front.
  void CheckTraffic(Vec3 from, Vec3 to, Vec2 heading, float kmh, float dt, float front);
  // True when something stands in the car's own lane close ahead or beside it: a reason to be over the line.
  bool PassingObstacle(Vec3 at, Vec2 heading, const RoadSpan& span, float way) const;

  // ---- Faults (examiner.cpp) ----
  // Gives a fault (or, with `upgrade` >= 0, raises that one to `severity` and new words); shows its card unless
  // `card` is false (a hit: the course's own hit warning holds the slot and says it).
  int Give(const char* rule, Severity severity, std::string text, const char* sign, Vec3 at, int upgrade = -1,
           bool card = true);
  void ShowCard(const Fault& fault);
  // A lasting fault got worse without changing severity: the card, if it still shows that fault, says so.
  void Reword(int index);
  void Count();
  int DriveFrame() const;

  int carded_ = -1;  // the fault the card shows
  std::shared_ptr<const MarkingTable> table_;
  Ref<RoadMap> map_;
  const LevelDef* level_ = nullptr;
  std::vector<Board> boards_;
  std::vector<WayLine> noEntries_;
  std::vector<Footprint> obstacles_;
  std::vector<Zone> zones_;
  std::vector<bool> stopped_;    // per stop line: the car stopped in its zone since it last crossed
  std::vector<int> lastPhase_;   // per stop line of a signal: the phase seen last frame
  std::vector<bool> couldStop_;  // per stop line of a signal: the car could have stopped when it turned amber
  float areaLimit_ = 50.0f;
  int boardLimit_ = 0;  // the latest speed-limit board's, 0 for none
  const Board* slowBoard_ = nullptr;
  float slowUntil_ = -1.0f;  // the slow zone holds until this much has been driven
  float noOvertakingUntil_ = -1.0f;
  float travelled_ = 0.0f;
  float drivenTime_ = 0.0f;
  Episode speeding_, lane_;
  float wrongWayFor_ = 0.0f;
  bool wrongWayGiven_ = false;
  float indicatorOnFor_ = 0.0f;  // metres driven with an indicator on, outside every zone
  bool leftOnGiven_ = false;
  int hits_ = 0;
  float closeFor_ = 0.0f;  // seconds following too close
  bool closeGiven_ = false;
  float lastKmh_ = 0.0f;
  Vec3 last_{0.0f};
  bool examining_ = false;
};

}  // namespace ds
