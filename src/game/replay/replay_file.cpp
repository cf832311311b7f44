// Sections: Bytes (writer, reader), Frames, Replay file, Checks against this game.
#include "game/replay/replay_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/frame_ticks.h"

namespace ds {
namespace {

// Eight characters without a closing zero, so sizeof(kMagic) is exactly the number of bytes in the
// file.
constexpr char kMagic[8] = {'D', 'S', 'R', 'E', 'P', 'L', 'A', 'Y'};

// ---- Bytes ----------------------------------------------------------------------------------------------------------

class Writer {
 public:
  std::vector<uint8_t> bytes;

  void U8(uint8_t v) { bytes.push_back(v); }
  // Seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes 0xAC
  // 0x02, values below 128 take one byte and the largest take ten.
  void Var(uint64_t v) {
    while (v >= 0x80) {
      bytes.push_back(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    bytes.push_back(static_cast<uint8_t>(v));
  }
  // Zigzag: the sign moves to the lowest bit so that small negative numbers stay short as well. 0,
  // -1, 1, -2 become 0, 1, 2, 3; a plain cast would make -1 take ten bytes.
  void SignedVar(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  // Lowest byte first whatever the machine's own order, so files can move between platforms.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // The exact bits are stored, with no rounding, so a value reads back just as it was recorded.
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
  // The length comes first and no terminator follows.
  void Str(std::string_view s) {
    Var(s.size());
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  void V2(Vec2 v) {
    F32(v.x);
    F32(v.y);
  }
  // A float as its bits XORed with the last one's: a value that changes a little costs a byte or three.
  void XorF32(float v, float& last) {
    // An unchanged value gives 0, a single byte. In close values the sign, exponent and upper
    // fraction bits cancel, and Var leaves out the leading zeros. Reader::XorF32 has to go through
    // the same values in the same order to keep `last` equal.
    Var(std::bit_cast<uint32_t>(v) ^ std::bit_cast<uint32_t>(last));
    last = v;
  }
};

// Reads what Writer wrote. The first failure sticks: every later read returns zero, so a caller checks once.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  bool atEnd() const { return at_ == bytes_.size(); }
  size_t left() const { return bytes_.size() - at_; }
  void Fail(std::string message) {
    // Later failures are often only results of the first one, so the first message is kept.
    if (error_.empty()) error_ = std::move(message);
  }

  uint8_t U8() {
    if (!Need(1)) return 0;
    return bytes_[at_++];
  }
  uint64_t Var() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (!Need(1)) return 0;
      const uint8_t b = bytes_[at_++];
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) return v;
    }
    // Ten bytes hold any 64-bit number, so an eleventh is never read.
    Fail("a number in it runs on too long");
    return 0;
  }
  int64_t SignedVar() {
    const uint64_t v = Var();
    // Undoes the zigzag: 3 gives 1 ^ -1, which is -2.
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
  }
  // A count no larger than `limit`, else a failure naming `what`.
  uint32_t Count(uint64_t limit, const char* what) {
    // `limit` has to fit in 32 bits, as the result is narrowed to that. A failure gives 0, so
    // loops over the count do not run.
    const uint64_t v = Var();
    if (v > limit) {
      Fail(std::string("it claims ") + std::to_string(v) + " " + what + " (at most " + std::to_string(limit) +
           " are possible)");
      return 0;
    }
    return static_cast<uint32_t>(v);
  }
  // Both ends are allowed. A value outside fails the reader and returns `lo`, so the caller still
  // holds a number in range.
  int Int(int lo, int hi, const char* what) {
    const int64_t v = SignedVar();
    if (v < lo || v > hi) {
      Fail(std::string("its ") + what + " " + std::to_string(v) + " is out of range");
      return lo;
    }
    return static_cast<int>(v);
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[at_++]) << (8 * i);
    return v;
  }
  uint64_t U64() {
    // The low half is read in its own statement because C++ does not fix the order in which the
    // operands of `|` are evaluated.
    const uint64_t lo = U32();
    return lo | (static_cast<uint64_t>(U32()) << 32);
  }
  // A finite float, else a failure naming `what`.
  float F32(const char* what) {
    const float v = std::bit_cast<float>(U32());
    if (!std::isfinite(v)) Fail(std::string("its ") + what + " is not a finite number");
    return std::isfinite(v) ? v : 0.0f;
  }
  double F64(const char* what) {
    const double v = std::bit_cast<double>(U64());
    if (!std::isfinite(v)) Fail(std::string("its ") + what + " is not a finite number");
    return std::isfinite(v) ? v : 0.0;
  }
  Vec2 V2(const char* what) {
    // x is read first, in the order Writer::V2 wrote them.
    const float x = F32(what);
    return {x, F32(what)};
  }
  float XorF32(float& last, const char* what) {
    const uint64_t x = Var();
    // Var can carry 64 bits, so anything above 32 is refused before the narrowing would drop it.
    if (x > 0xffffffffu) Fail(std::string("its ") + what + " is not a float");
    const float v = std::bit_cast<float>(static_cast<uint32_t>(x) ^ std::bit_cast<uint32_t>(last));
    if (!std::isfinite(v)) Fail(std::string("its ") + what + " is not a finite number");
    last = std::isfinite(v) ? v : 0.0f;
    return last;
  }
  // The length is checked against `maxBytes` and then against the bytes left before any text is
  // copied.
  std::string Str(uint32_t maxBytes, const char* what) {
    const uint32_t n = Count(maxBytes, what);
    if (!Need(n)) return {};
    std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return s;
  }

 private:
  bool Need(size_t n) {
    // This is what makes a failure stick: once there is an error, no read gets any further bytes.
    if (!ok()) return false;
    if (left() < n) {
      Fail("it ends too soon");
      return false;
    }
    return true;
  }
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  std::string error_;
};

// ---- Frames ---------------------------------------------------------------------------------------------------------

// What changed since the frame before; a frame with nothing is part of a run.
enum FrameFlag : uint8_t {
  // These bits are stored in the file, so renumbering them changes the format. The data of a frame
  // follows in the order of the bits; kCleared has no data, the bit itself is the value.
  kTime = 1 << 0,
  kHeld = 1 << 1,   // actions and keys held
  kEdges = 1 << 2,  // actions pressed or let go, keys pressed, menu moves, the pointer moved
  kAxes = 1 << 3,
  kPointerDelta = 1 << 4,
  kPointer = 1 << 5,
  kEvents = 1 << 6,
  kCleared = 1 << 7,
};

// What a frame is compared with: the frame before, as the decoder also knows it.
struct FrameState {
  // Holds only what lasts from frame to frame. Presses, releases, pointer movement and events
  // belong to a single frame and count as none when their flag is missing. Writer and reader both
  // start from these defaults, so the first frame needs no special case.
  double dt = 0.0;
  uint16_t actionsDown = 0;
  KeySet keysDown;
  float horizontal = 0.0f, vertical = 0.0f, horizontalRaw = 0.0f, verticalRaw = 0.0f;
  Vec2 pointer{0.0f};
};

// Compares bits because == takes 0.0 and -0.0 as equal, and a playback should get exactly the
// recorded value.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// One bit for each known action: with 5 actions the mask would be 31. Any bit above it in a file
// is refused.
constexpr uint64_t kActionBits = (uint64_t{1} << kActionCount) - 1;
constexpr uint64_t kUiActionBits = (uint64_t{1} << static_cast<int>(UiAction::Count)) - 1;

void WriteKeys(Writer& w, const KeySet& keys) {
  w.Var(keys.words[0]);
  w.Var(keys.words[1]);
}

// Key 0 is no key, and none past the last.
KeySet ReadKeys(Reader& r) {
  KeySet keys;
  // A braced list is evaluated from left to right, so the words arrive in the order WriteKeys
  // wrote them.
  keys.words = {r.Var(), r.Var()};
  constexpr size_t kCount = static_cast<size_t>(Key::Count);
  // Marks the bits of the second word past the last key: with 100 keys, bits 36 to 63. The shift
  // needs a key count of at least 64, and from 128 on the whole word is in use.
  const uint64_t high = kCount >= 128 ? 0 : ~uint64_t{0} << (kCount - 64);
  if ((keys.words[0] & 1u) != 0 || (keys.words[1] & high) != 0) r.Fail("a frame holds a key this game does not know");
  return keys;
}

uint16_t ReadActions(Reader& r) {
  const uint64_t bits = r.Var();
  if (bits & ~kActionBits) r.Fail("a frame holds an action this game does not know");
  return static_cast<uint16_t>(bits & kActionBits);
}

// A result of 0 means the frame repeats the one before in all that is stored, which lets
// WriteFrames count it into a run.
uint8_t FlagsOf(const ReplayFrame& f, const FrameState& last) {
  uint8_t flags = 0;
  if (std::bit_cast<uint64_t>(f.dt) != std::bit_cast<uint64_t>(last.dt)) flags |= kTime;
  const InputFrame& in = f.input;
  // One flag covers two fields, so a change in either writes both.
  if (in.actionsDown != last.actionsDown || in.keysDown != last.keysDown) flags |= kHeld;
  if (in.actionsPressed != 0 || in.actionsReleased != 0 || in.uiFired != 0 || !in.keysPressed.empty() ||
      in.pointerMoved)
    flags |= kEdges;
  if (!SameBits(in.horizontal, last.horizontal) || !SameBits(in.vertical, last.vertical) ||
      !SameBits(in.horizontalRaw, last.horizontalRaw) || !SameBits(in.verticalRaw, last.verticalRaw))
    flags |= kAxes;
  if (f.input.pointerDelta != Vec2(0.0f)) flags |= kPointerDelta;
  if (f.input.pointer != last.pointer) flags |= kPointer;
  if (f.eventCount > 0) flags |= kEvents;
  if (f.input.cleared) flags |= kCleared;
  return flags;
}

void WriteEvent(Writer& w, const ReplayEvent& e) {
  // ReadEvent has to take the fields in this same order for each kind; nothing in the file marks
  // where an event ends except its kind.
  w.U8(static_cast<uint8_t>(e.kind));
  switch (e.kind) {
    case ReplayEvent::Kind::Click: w.Var(e.widget); break;
    case ReplayEvent::Kind::Hold:
      w.Var(e.widget);
      w.U8(e.flag ? 1 : 0);
      break;
    case ReplayEvent::Kind::Drag:
      w.Var(e.widget);
      w.U8(e.flag ? 1 : 0);
      w.V2(e.pointer);
      w.V2(e.offset);
      w.V2(e.extent);
      break;
    case ReplayEvent::Kind::Slide:
      w.Var(e.widget);
      w.F32(e.value);
      break;
    case ReplayEvent::Kind::Continue: w.U8(e.flag ? 1 : 0); break;
  }
}

bool ReadEvent(Reader& r, uint32_t widgetCount, ReplayEvent& e) {
  const uint8_t kind = r.U8();
  // Checked before the cast, since the switch below has no case for other values and would let
  // them through.
  if (kind > static_cast<uint8_t>(ReplayEvent::Kind::Continue)) {
    r.Fail("it holds an event of an unknown kind");
    return false;
  }
  e.kind = static_cast<ReplayEvent::Kind>(kind);
  if (e.kind != ReplayEvent::Kind::Continue) {
    e.widget = static_cast<uint32_t>(r.Var());
    // The widget list is read before the frames, so an index can be checked here and playback can
    // use it directly.
    if (e.widget >= widgetCount) r.Fail("an event names a widget it does not list");
  }
  switch (e.kind) {
    case ReplayEvent::Kind::Click: break;
    case ReplayEvent::Kind::Hold:
    case ReplayEvent::Kind::Continue: e.flag = r.U8() != 0; break;
    case ReplayEvent::Kind::Drag:
      e.flag = r.U8() != 0;
      e.pointer = r.V2("pointer");
      e.offset = r.V2("pointer offset");
      e.extent = r.V2("widget size");
      break;
    case ReplayEvent::Kind::Slide: e.value = r.F32("slider value"); break;
  }
  // A failure in any field above ends up here, so the caller does not keep a half-read event.
  return r.ok();
}

void WriteFrames(Writer& w, const Replay& replay) {
  w.Var(replay.frames.size());
  FrameState last;
  uint32_t run = 0;  // unchanged frames not yet written
  // A run is a 0 byte and its length less one, as a run is never empty: five unchanged frames are
  // written as 0, 4. It has to go out before the next changed frame, or the order of the frames
  // would be lost.
  const auto flushRun = [&] {
    if (run == 0) return;
    w.U8(0);
    w.Var(run - 1);
    run = 0;
  };
  for (const ReplayFrame& f : replay.frames) {
    const uint8_t flags = FlagsOf(f, last);
    if (flags == 0) {
      ++run;
      continue;
    }
    flushRun();
    w.U8(flags);
    if (flags & kTime) {
      const int64_t ticks = SecondsToTicks(f.dt);
      // A time that is a whole number of ticks is stored as ticks + 1, which leaves 0 free to
      // announce a raw double. 100 ticks are written as 101; a negative tick count writes 0 and
      // then all eight bytes.
      w.Var(ticks >= 0 ? static_cast<uint64_t>(ticks) + 1 : 0);
      if (ticks < 0) w.F64(f.dt);
      // `last` changes only for fields that were written, exactly as the reader updates its own.
      last.dt = f.dt;
    }
    if (flags & kHeld) {
      w.Var(f.input.actionsDown);
      WriteKeys(w, f.input.keysDown);
      last.actionsDown = f.input.actionsDown;
      last.keysDown = f.input.keysDown;
    }
    if (flags & kEdges) {
      w.Var(f.input.actionsPressed);
      w.Var(f.input.actionsReleased);
      w.Var(f.input.uiFired);
      WriteKeys(w, f.input.keysPressed);
      w.U8(f.input.pointerMoved ? 1 : 0);
    }
    if (flags & kAxes) {
      w.XorF32(f.input.horizontal, last.horizontal);
      w.XorF32(f.input.vertical, last.vertical);
      w.XorF32(f.input.horizontalRaw, last.horizontalRaw);
      w.XorF32(f.input.verticalRaw, last.verticalRaw);
    }
    if (flags & kPointerDelta) w.V2(f.input.pointerDelta);
    if (flags & kPointer) {
      w.V2(f.input.pointer);
      last.pointer = f.input.pointer;
    }
    if (flags & kEvents) {
      w.Var(f.eventCount);
      // Events are written inside their frame, so firstEvent is not stored; ReadFrames works it
      // out again from the number of events read so far.
      for (uint32_t i = 0; i < f.eventCount; ++i) WriteEvent(w, replay.events[f.firstEvent + i]);
    }
  }
  // Writes the run that reaches the end of the drive, which no changed frame has flushed.
  flushRun();
}

// Mirrors WriteFrames: each frame starts as a copy of what lasts from the one before, and the
// flags say what to read over it. `out.widgets` has to be filled already, as events are checked
// against its size.
bool ReadFrames(Reader& r, Replay& out) {
  const uint32_t count = r.Count(kMaxReplayFrames, "frames");
  if (!r.ok()) return false;
  out.frames.clear();
  out.events.clear();
  // Grown as frames arrive rather than reserved from the claim: a short file cannot make a large allocation.
  FrameState last;
  double duration = 0.0;
  const uint32_t widgets = static_cast<uint32_t>(out.widgets.size());
  while (out.frames.size() < count && r.ok()) {
    const uint8_t flags = r.U8();
    ReplayFrame f;
    f.dt = last.dt;
    f.input.actionsDown = last.actionsDown;
    f.input.keysDown = last.keysDown;
    f.input.horizontal = last.horizontal;
    f.input.vertical = last.vertical;
    f.input.horizontalRaw = last.horizontalRaw;
    f.input.verticalRaw = last.verticalRaw;
    f.input.pointer = last.pointer;
    // Taken before this frame's events are read, so it is the index of the first of them.
    f.firstEvent = static_cast<uint32_t>(out.events.size());
    uint32_t copies = 1;
    if (flags == 0) {
      // Limited before the 1 is added so that a huge number cannot wrap round to a small count in
      // 32 bits.
      copies = static_cast<uint32_t>(std::min<uint64_t>(r.Var(), kMaxReplayFrames)) + 1;
      // With 10 frames claimed and 8 already read, a run of 3 is refused.
      if (copies > count - out.frames.size()) r.Fail("a run of frames goes past its frame count");
    }
    if (flags & kTime) {
      const uint64_t ticks = r.Var();
      // Takes the 1 off again. The min keeps the conversion within range, and the next check still
      // refuses the value that was read if it was more than a second.
      f.dt = ticks > 0 ? TicksToSeconds(static_cast<int64_t>(std::min<uint64_t>(ticks - 1, kTicksPerSecond)))
                       : r.F64("frame time");
      if (ticks > kTicksPerSecond + 1 || f.dt < 0.0 || f.dt > 1.0) r.Fail("a frame time is out of range");
      last.dt = f.dt;
    }
    if (flags & kHeld) {
      f.input.actionsDown = ReadActions(r);
      f.input.keysDown = ReadKeys(r);
      last.actionsDown = f.input.actionsDown;
      last.keysDown = f.input.keysDown;
    }
    if (flags & kEdges) {
      f.input.actionsPressed = ReadActions(r);
      f.input.actionsReleased = ReadActions(r);
      const uint64_t ui = r.Var();
      // Bits past the known menu moves fail the read; the mask below only makes the narrowing
      // exact.
      if (ui & ~kUiActionBits) r.Fail("a frame holds a menu move this game does not know");
      f.input.uiFired = static_cast<uint8_t>(ui & kUiActionBits);
      f.input.keysPressed = ReadKeys(r);
      f.input.pointerMoved = r.U8() != 0;
    }
    if (flags & kAxes) {
      // XorF32 also stores the value in `last`, so this branch needs no copy of its own. The four
      // have to be read in the order they were written.
      f.input.horizontal = r.XorF32(last.horizontal, "steering axis");
      f.input.vertical = r.XorF32(last.vertical, "pedal axis");
      f.input.horizontalRaw = r.XorF32(last.horizontalRaw, "steering axis");
      f.input.verticalRaw = r.XorF32(last.verticalRaw, "pedal axis");
      for (float v : {f.input.horizontal, f.input.vertical, f.input.horizontalRaw, f.input.verticalRaw})
        if (!(std::abs(v) <= 1.0f)) r.Fail("an axis is out of range");
    }
    if (flags & kPointerDelta) f.input.pointerDelta = r.V2("pointer movement");
    if (flags & kPointer) {
      f.input.pointer = r.V2("pointer");
      last.pointer = f.input.pointer;
    }
    if (flags & kEvents) {
      // The limit is what remains of the total, so many frames cannot add up to more events than
      // one replay may hold.
      const uint32_t n = r.Count(kMaxReplayEvents - out.events.size(), "events");
      if (n > r.left()) r.Fail("it ends too soon");  // every event takes a byte at least
      for (uint32_t i = 0; i < n && r.ok(); ++i) {
        ReplayEvent e;
        if (ReadEvent(r, widgets, e)) out.events.push_back(e);
      }
      f.eventCount = n;
    }
    f.input.cleared = (flags & kCleared) != 0;
    // Leaves before the frame is stored, so a frame that failed partway is not appended.
    if (!r.ok()) break;
    // The whole run is counted before it is expanded: 1000 copies of 0.02 s add 20 s at once, and
    // a run that goes over the limit appends nothing.
    duration += f.dt * copies;
    if (duration > kMaxReplaySeconds) r.Fail("it is longer than an hour");
    for (uint32_t i = 0; i < copies && r.ok(); ++i) out.frames.push_back(f);
  }
  return r.ok();
}

// ---- Ghost ----------------------------------------------------------------------------------------------------------

// Positions to the millimetre, rotations as the three smallest quaternion parts to 1/32767, each as its change.
constexpr float kMillimetres = 1000.0f;
// Turns a part between -1 and 1 into a whole number of at most 32767 either way.
constexpr float kQuatScale = 32767.0f;
constexpr float kMaxGhostCoordinate = 100'000.0f;  // metres from the origin: far beyond any course

void WriteGhost(Writer& w, const std::vector<GhostSample>& ghost) {
  w.Var(ghost.size());
  // Differences are taken between rounded positions, not between the floats, so the rounding
  // errors do not add up along the drive.
  std::array<int64_t, 3> lastPos{};
  std::array<int64_t, 3> lastRot{};
  for (const GhostSample& s : ghost) {
    for (int i = 0; i < 3; ++i) {
      const int64_t mm =
          std::llround(std::clamp(s.position[i], -kMaxGhostCoordinate, kMaxGhostCoordinate) * kMillimetres);
      // A car at 15 m/s moves 1500 mm between samples 0.1 s apart, which zigzags to 3000 and takes
      // two bytes.
      w.SignedVar(mm - lastPos[i]);
      lastPos[i] = mm;
    }
    Quat q = glm::normalize(s.rotation);
    // The largest part is left out, as the other three give it back through the unit length.
    // Leaving out the largest also keeps the square root in ReadGhost away from zero, where small
    // rounding errors would grow.
    int largest = 0;
    for (int i = 1; i < 4; ++i)
      if (std::abs(q[i]) > std::abs(q[largest])) largest = i;
    // q and -q are the same rotation, so the sign is chosen to make the missing part positive and
    // the reader can take the positive root.
    if (q[largest] < 0.0f) q = -q;
    w.U8(static_cast<uint8_t>(largest));
    for (int i = 0, j = 0; i < 4; ++i) {
      if (i == largest) continue;
      const int64_t v = std::llround(q[i] * kQuatScale);
      // `j` counts the three stored slots, whichever part is missing. When the largest part
      // changes, a slot's difference spans two different parts: longer, but still exact, because
      // the reader uses the same slots.
      w.SignedVar(v - lastRot[j]);
      lastRot[j++] = v;
    }
  }
}

bool ReadGhost(Reader& r, size_t maxSamples, std::vector<GhostSample>& ghost) {
  const uint32_t n = r.Count(maxSamples, "ghost samples");
  // Stops an inflated count before the loop begins.
  if (n > r.left()) r.Fail("it ends too soon");  // a sample takes several bytes
  std::array<int64_t, 3> pos{};
  std::array<int64_t, 3> rot{};
  const int64_t maxMm = static_cast<int64_t>(kMaxGhostCoordinate * kMillimetres);
  for (uint32_t k = 0; k < n && r.ok(); ++k) {
    GhostSample s;
    for (int i = 0; i < 3; ++i) {
      pos[i] += r.SignedVar();
      // The same limit that WriteGhost clamps to, so every position it writes is accepted.
      if (pos[i] < -maxMm || pos[i] > maxMm) r.Fail("the ghost leaves the world");
      s.position[i] = static_cast<float>(pos[i]) / kMillimetres;
    }
    const uint8_t largest = r.U8();
    // `largest` is used as an index into parts[4] below, so it has to be checked first.
    if (largest > 3) {
      r.Fail("a ghost rotation is not a rotation");
      break;
    }
    float sum = 0.0f;
    float parts[4] = {};
    for (int i = 0, j = 0; i < 4; ++i) {
      if (i == largest) continue;
      rot[j] += r.SignedVar();
      if (rot[j] < -32767 || rot[j] > 32767) r.Fail("a ghost rotation is not a rotation");
      parts[i] = static_cast<float>(rot[j++]) / kQuatScale;
      sum += parts[i] * parts[i];
    }
    if (!r.ok()) break;
    // Rebuilds the missing part from the unit length. Rounding can take the sum slightly above 1,
    // and the max keeps the root from becoming NaN.
    parts[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
    // The constructor takes w first, while parts[] follows q[i], where w is the last.
    s.rotation = glm::normalize(Quat(parts[3], parts[0], parts[1], parts[2]));
    ghost.push_back(s);
  }
  return r.ok();
}

}  // namespace

// ---- Replay file ----------------------------------------------------------------------------------------------------

uint32_t Crc32(std::span<const uint8_t> bytes) {
  // The table for the common reflected CRC-32, built on the first call and kept for later ones.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xffffffffu;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

// The order of the writes is the file format: DecodeReplay reads the same fields in the same
// order, and no names or offsets are stored. A change here needs the same change there and a new
// kReplayFormat.
std::vector<uint8_t> EncodeReplay(const Replay& replay) {
  Writer w;
  // An estimate to save regrowth, not a limit.
  w.bytes.reserve(4096 + replay.frames.size() * 2 + replay.ghost.size() * 10);
  w.bytes.insert(w.bytes.end(), std::begin(kMagic), std::end(kMagic));
  w.U8(kReplayFormat);
  const ReplayHeader& h = replay.header;
  w.Str(h.gameVersion);
  w.U64(h.contentHash);
  for (int v : {h.modeNo, h.levelNo, h.car, h.paint, h.rim, h.scheme, h.coins, h.unlock}) w.SignedVar(v);
  w.SignedVar(h.traffic);
  w.U64(h.seed);
  w.U8(h.loadedBetweenFrames ? 1 : 0);
  w.V2(h.smoothedAxes);
  w.U8(static_cast<uint8_t>(h.outcome));
  w.SignedVar(h.hits);
  w.F32(h.elapsed);
  w.Var(replay.widgets.size());
  for (const std::string& path : replay.widgets) w.Str(path);
  WriteFrames(w, replay);
  w.Var(replay.checks.size());
  for (uint32_t c : replay.checks) w.U32(c);
  WriteGhost(w, replay.ghost);
  w.Var(replay.splits.size());
  for (float s : replay.splits) w.F32(s);
  // The checksum is worked out before its own bytes are appended, so it covers everything ahead of
  // it, magic and format included.
  w.U32(Crc32(w.bytes));
  // Returning a member does not move by itself; without std::move the whole buffer would be
  // copied.
  return std::move(w.bytes);
}

// Checks the outer shell first (size, magic, format, checksum) and then reads the fields, each
// against its range. On failure `out` is an empty replay and `error` holds the first reason found.
bool DecodeReplay(std::span<const uint8_t> bytes, Replay& out, std::string& error) {
  out = Replay{};
  const auto refuse = [&](const std::string& why) {
    error = "not a playable replay: " + why;
    out = Replay{};
    return false;
  };
  if (bytes.size() > kMaxReplayFileBytes) return refuse("the file is larger than any replay");
  if (bytes.size() < sizeof(kMagic) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
    return refuse("it is not a Driving School replay file");
  // The shortest possible shell is 13 bytes: 8 of magic, 1 of format and 4 of checksum. The lines
  // below index on the strength of this.
  if (bytes.size() < sizeof(kMagic) + 1 + 4) return refuse("it ends too soon");
  // Compared before the checksum, so a replay in another format is reported as that and not as
  // damaged.
  const uint8_t format = bytes[sizeof(kMagic)];
  if (format != kReplayFormat)
    return refuse("it is in replay format " + std::to_string(format) + ", this game reads format " +
                  std::to_string(kReplayFormat));
  const std::span<const uint8_t> body = bytes.first(bytes.size() - 4);
  const std::span<const uint8_t> tail = bytes.last(4);
  const uint32_t stored = tail[0] | (tail[1] << 8) | (tail[2] << 16) | (static_cast<uint32_t>(tail[3]) << 24);
  if (Crc32(body) != stored) return refuse("it is damaged or cut short (its checksum does not match)");

  // The reader sees neither the magic and format ahead of the fields nor the checksum after them,
  // so atEnd() below means that the fields fill the body exactly.
  Reader r(body.subspan(sizeof(kMagic) + 1));
  ReplayHeader& h = out.header;
  h.gameVersion = r.Str(64, "bytes of game version");
  h.contentHash = r.U64();
  h.modeNo = r.Int(1, 3, "chapter");
  h.levelNo = r.Int(0, 99, "level");
  h.car = r.Int(-kMaxStoredIndex, kMaxStoredIndex, "car");
  h.paint = r.Int(-kMaxStoredIndex, kMaxStoredIndex, "paint");
  h.rim = r.Int(-kMaxStoredIndex, kMaxStoredIndex, "rim");
  h.scheme = r.Int(-kMaxStoredIndex, kMaxStoredIndex, "control scheme");
  h.coins = r.Int(INT32_MIN, INT32_MAX, "coins");
  h.unlock = r.Int(INT32_MIN, INT32_MAX, "unlock counter");
  h.traffic = r.Int(0, 2, "traffic density");
  h.seed = r.U64();
  h.loadedBetweenFrames = r.U8() != 0;
  h.smoothedAxes = r.V2("axis smoothing");
  const uint8_t outcome = r.U8();
  // After a failure the reads return 0 and the code simply runs on; these checks may fail again,
  // but the first message stays.
  if (outcome > static_cast<uint8_t>(DriveOutcome::Failed)) r.Fail("its outcome is unknown");
  h.outcome = static_cast<DriveOutcome>(outcome);
  h.hits = r.Int(0, 1'000'000, "hit count");
  h.elapsed = r.F32("time");
  if (std::abs(h.smoothedAxes.x) > 1.0f || std::abs(h.smoothedAxes.y) > 1.0f)
    r.Fail("its axis smoothing is out of range");
  if (h.elapsed < 0.0f || h.elapsed > kMaxReplaySeconds) r.Fail("its time is out of range");

  const uint32_t widgets = r.Count(kMaxReplayWidgets, "widgets");
  for (uint32_t i = 0; i < widgets && r.ok(); ++i) {
    std::string path = r.Str(kMaxWidgetPathBytes, "bytes of widget path");
    // A path has to start at the root and hold no zero byte, which would cut it short wherever it
    // is used as a C string.
    if (r.ok() && (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos))
      r.Fail("a widget path is not an object path");
    // Objects kept alive across scenes are not part of the course, so a replay may not press their
    // widgets.
    if (r.ok() && path.rfind("/DontDestroyOnLoad", 0) == 0) r.Fail("it names a widget outside the course");
    out.widgets.push_back(std::move(path));
  }
  if (r.ok()) ReadFrames(r, out);
  // At most one check for every full group of frames: with one every 120 frames, 250 frames allow
  // 2.
  const uint32_t checks = r.Count(out.frames.size() / kCheckEveryFrames, "state checks");
  // Widened to 64 bits so that the multiplication cannot wrap.
  if (static_cast<uint64_t>(checks) * 4 > r.left()) r.Fail("it ends too soon");
  for (uint32_t i = 0; i < checks && r.ok(); ++i) out.checks.push_back(r.U32());
  // The course clock runs no faster than game time, so a drive has at most one sample per sample period of it.
  const size_t maxSamples = static_cast<size_t>(kMaxReplaySeconds / kGhostSampleSeconds) + 2;
  if (r.ok()) ReadGhost(r, maxSamples, out.ghost);
  const uint32_t splits = r.Count(1000, "checkpoint times");
  for (uint32_t i = 0; i < splits && r.ok(); ++i) {
    const float s = r.F32("checkpoint time");
    if (s < 0.0f || s > kMaxReplaySeconds) r.Fail("a checkpoint time is out of range");
    out.splits.push_back(s);
  }
  // Leftover bytes mean that the fields were not understood as they were written, so the replay is
  // refused although each value passed.
  if (r.ok() && !r.atEnd()) r.Fail("it has bytes after its end");
  if (!r.ok()) return refuse(r.error());
  return true;
}

// Returns an empty string when the replay matches this game, otherwise a sentence for the player.
// The version is compared first, so a replay that differs in both is reported by its version.
std::string ReplayMismatch(const ReplayHeader& header, std::string_view gameVersion, uint64_t contentHash) {
  if (header.gameVersion != gameVersion)
    return "This replay was recorded by Driving School " + header.gameVersion + " and cannot be played by version " +
           std::string(gameVersion) + ".";
  if (header.contentHash != contentHash)
    return "This replay was recorded on a course that has changed since, so it cannot be played.";
  return {};
}

}  // namespace ds
