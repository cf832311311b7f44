/*
 * Runs the examiner's frame loop, keeps the fault list and gives the verdict. Update starts a
 * level when the RoadMap changes, takes a baseline on the first driving frame, then hands later
 * frames to Check. The rules report through Give, which stores or raises a fault, recounts the
 * totals and may show the card. When CourseEnded arrives, Conclude turns those totals into a
 * verdict, which Summary puts into words. Without a marking table nothing is examined.
 */
#include "game/examiner/examiner.h"

#include <algorithm>

#include "game/audio/audio_manager.h"
#include "game/course/course_events.h"
#include "game/course/game_manager.h"
#include "game/examiner/test_record.h"
#include "game/replay/replay_system.h"
#include "game/roads/road_map.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_components.h"
#include "scenes/content_cache.h"

namespace ds {

Ref<Examiner> Examiner::instance;

DS_DEFINE_RECORD(Fault)
void Fault::Describe(ClassBuilder<Fault>& c) {
  c.Field("rule", &Fault::rule)
      .Field("severity", &Fault::severity)
      .Field("text", &Fault::text)
      .Field("sign", &Fault::sign)
      .Field("time", &Fault::time)
      .Field("position", &Fault::position)
      .Field("frame", &Fault::frame);
}

DS_DEFINE_COMPONENT(Examiner)
void Examiner::Describe(ClassBuilder<Examiner>& c) {
  c.Instance(&Examiner::instance)
      .Field("marking", &Examiner::marking)
      .Field("engaged", &Examiner::engaged)
      .Field("faultCard", &Examiner::faultCard)
      .Field("faultPlate", &Examiner::faultPlate)
      .Field("faultSign", &Examiner::faultSign)
      .Field("faultTitle", &Examiner::faultTitle)
      .Field("faultText", &Examiner::faultText)
      .Field("minorColor", &Examiner::minorColor)
      .Field("seriousColor", &Examiner::seriousColor)
      .Field("dangerousColor", &Examiner::dangerousColor)
      .Field("faults", &Examiner::faults)
      .Field("minor", &Examiner::minor)
      .Field("serious", &Examiner::serious)
      .Field("dangerous", &Examiner::dangerous)
      .Field("verdict", &Examiner::verdict)
      .Field("limitKmh", &Examiner::limitKmh)
      .Method("WatchFault", &Examiner::WatchFault);
}

void Examiner::Awake() {
  instance = this;
  engaged = ExaminerOn(Prefs(*this));
  // Only a table the scene load read: a path in a scene file is not opened on its own.
  const ContentCache* cache = world().Service<ContentCache>();
  table_ = cache ? LoadedMarking(*cache, marking) : nullptr;
  if (!table_) LogError("Examiner: " + marking + " is no marking table the scene load read");
  world().events().Subscribe<CourseEnded>(*this, [this](const CourseEnded& e) { Conclude(e.completed); });
}

void Examiner::Update() {
  RoadMap* map = world().FindObjectOfType<RoadMap>();
  if (!engaged || !table_ || !map) return;
  // A different map means a new level. This runs before the clock test below, so the old faults
  // and verdict are cleared even while the drive has not started.
  if (map != map_.get()) BeginLevel(*map);
  const GameManager* gm = GameManager::instance.get();
  VehicleController* car = VehicleController::ActivePlayer(world());
  const Rigidbody* body = car ? car->body() : nullptr;
  if (!gm || !gm->timeStartedInGamePlay || !car || (body && body->isFrozen())) {
    // Dropping the flag makes the next running frame take a new baseline, so movement during a
    // pause is not judged as driving.
    examining_ = false;
    return;
  }
  if (!examining_) {  // the drive starts (or goes on after a pause): from where the car stands
    examining_ = true;
    last_ = car->transform().position();
    lastKmh_ = std::fabs(car->speedKmh());
    // Hits made before this moment are taken as already counted, so CheckHits gives no faults for
    // them.
    hits_ = gm->collisionCount;
    return;
  }
  Check(*car, world().time().deltaTime);
}

// Returns the fault's index in `faults`, which a lasting rule keeps and passes back as `upgrade`.
// Raising a fault changes its severity, words and sign but keeps the time, position and frame at
// which it was first given.
int Examiner::Give(const char* rule, Severity severity, std::string text, const char* sign, Vec3 at, int upgrade,
                   bool card) {
  int index = upgrade;
  if (index < 0) {
    index = static_cast<int>(faults.size());
    faults.push_back({rule, "", "", sign, drivenTime_, at, DriveFrame()});
  }
  // The reference is taken after the push_back, which may move the whole list.
  Fault& fault = faults[index];
  fault.severity = SeverityName(severity);
  fault.text = std::move(text);
  fault.sign = sign;
  Count();
  if (!card) return index;
  ShowCard(fault);
  PlaySound(world(), "ExaminerNote");
  return index;
}

void Examiner::Count() {
  // Totals are rebuilt from the list because an upgrade moves a fault from one severity to
  // another, and adding one would count it twice.
  minor = serious = dangerous = 0;
  for (const Fault& f : faults) {
    minor += f.severity == "minor";
    serious += f.severity == "serious";
    dangerous += f.severity == "dangerous";
  }
}

// The card takes the guidance slot: whatever guidance it holds steps aside, as a new sign's panel does.
void Examiner::ShowCard(const Fault& fault) {
  GameObject* card = faultCard.get();
  if (!card) return;
  // The card is itself a child of the slot, so this loop hides it too; it has to be switched on
  // after the loop.
  if (GameObject* slot = card->parent())
    for (int i = 0; i < slot->childCount(); ++i) slot->GetChild(i)->SetActive(false);
  if (Image* plate = faultPlate.get()) plate->color = SeverityColor(fault.severity, false);
  if (Image* sign = faultSign.get()) sign->sprite = SpriteRef{Name(fault.sign)};
  std::string title = fault.severity + " fault";
  // The lambda takes unsigned char because toupper is undefined for negative char values. "serious
  // fault" becomes "SERIOUS FAULT".
  std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::toupper(c); });
  if (Text* t = faultTitle.get()) t->text = title;
  if (Text* t = faultText.get()) t->text = fault.text;
  card->SetActive(true);
  // The index comes from the element's address, so `fault` must be a reference into `faults`,
  // never a copy.
  carded_ = static_cast<int>(&fault - faults.data());
}

void Examiner::Reword(int index) {
  const GameObject* card = faultCard.get();
  // Another fault may have taken the card since, or another panel may have hidden it; in both
  // cases the new words stay in the list only.
  if (index != carded_ || !card || !card->activeSelf()) return;
  if (Text* t = faultText.get()) t->text = faults[index].text;
}

Color Examiner::SeverityColor(const std::string& severity, bool onLight) const {
  // Only minor has a separate colour for light backgrounds. Any text other than "minor" or
  // "serious" gets the dangerous colour.
  if (severity == "minor") return onLight ? Color{0.29f, 0.36f, 0.44f, 1.0f} : minorColor;
  return severity == "serious" ? seriousColor : dangerousColor;
}

int Examiner::DriveFrame() const {
  ReplaySystem* replays = FindReplays(world());
  if (!replays) return 0;
  // During a replay the frame is the player's own position; while recording it is the number of
  // frames stored so far. Without a replay system it is 0.
  if (replays->player().active()) return static_cast<int>(replays->player().frame());
  return static_cast<int>(replays->recorder().drive().frames.size());
}

bool Examiner::Passes() const { return serious == 0 && dangerous == 0 && table_ && minor <= table_->passMinor; }

void Examiner::Conclude(bool completed) {
  // map_ is set by BeginLevel, so a course that ends before any level was begun gets no verdict.
  if (!engaged || !table_ || !map_) return;
  verdict = completed && Passes() ? "passed" : "failed";
  const MenuSharedFields& shared = SharedMenuFields(world());
  const Chapter* chapter = FindChapter(shared.modeNo);
  // The verdict stands in any case, but it is kept only for a level number inside a known chapter.
  if (chapter && shared.levelNo >= 0 && shared.levelNo < chapter->levelCount)
    KeepBestVerdict(Prefs(*this), shared.modeNo, shared.levelNo, verdict == "passed", minor);
}

namespace {

std::string Faults(int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? " fault" : " faults"); }

}  // namespace

std::string Examiner::Summary() const {
  if (verdict.empty()) return "";
  if (verdict == "passed")
    return "Driving test passed — " + (minor == 0 ? std::string("no faults") : Faults(minor, "minor"));
  // Faults are named from the gravest down, such as "1 dangerous fault, 2 serious faults". Minor
  // ones are named only when they alone exceed the allowance, and the unfinished course is given
  // as the reason only when no fault explains the failure.
  std::string worst;
  if (dangerous > 0) worst = Faults(dangerous, "dangerous");
  if (serious > 0) worst += (worst.empty() ? "" : ", ") + Faults(serious, "serious");
  if (worst.empty() && table_ && minor > table_->passMinor) worst = Faults(minor, "minor");
  return "Driving test failed — " + (worst.empty() ? std::string("the course was not finished") : worst);
}

void Examiner::WatchFault(int index) {
  if (index < 0 || index >= static_cast<int>(faults.size())) return;
  ReplaySystem* replays = FindReplays(world());
  std::string error;
  // Copied out before Watch is called, so the seek below does not depend on `faults` still holding
  // this entry; BeginLevel clears that list.
  const int frame = faults[index].frame;
  constexpr int kLeadFrames = 180;  // about three seconds of the drive before the fault
  if (!replays || !replays->Watch(replays->lastDrive(), error)) {
    LogError("replay: " + (replays ? error : std::string("no replays")));
    return;
  }
  // The clamp comes before the unsigned cast: a fault at frame 500 seeks to 320, one at frame 100
  // to 0 instead of a huge number.
  replays->player().Seek(static_cast<uint32_t>(std::max(0, frame - kLeadFrames)));
}

}  // namespace ds
