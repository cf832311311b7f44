/*
 * Reduces game state to numbers that can be compared between runs. HashWorld feeds objects, course
 * fields and stored preferences to a hasher each, then hashes the three results together;
 * CourseCheck packs a few course values into 32 bits. The feeding order is part of each result, so
 * reordering the calls changes the hashes.
 */
#include "game/replay/world_hash.h"

#include <bit>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

#include "game/course/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/prefs/prefs_store.h"

namespace ds {
namespace {

constexpr std::string_view kGhostTag = "ghost";

// FNV-1a, 64 bits.
class Hasher {
 public:
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
  }
  void Text(std::string_view s) {
    // The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a",
    // "bc" would otherwise feed the same bytes.
    U64(s.size());
    Bytes(s.data(), s.size());
  }
  void U64(uint64_t v) { Bytes(&v, sizeof v); }
  // Takes the exact bits, so 0.0 and -0.0 hash differently and no rounding hides a small drift.
  void F32(float v) { U64(std::bit_cast<uint32_t>(v)); }
  void V3(Vec3 v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  void Q(Quat q) {
    F32(q.w);
    V3({q.x, q.y, q.z});
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

void HashObject(const GameObject& o, Hasher& h) {
  if (o.tag() == kGhostTag) return;
  h.Text(o.name());
  h.U64(o.activeSelf() ? 1 : 0);
  const Transform& t = o.transform();
  h.V3(t.localPosition);
  h.Q(t.localRotation);
  h.V3(t.localScale);
  h.U64(static_cast<uint64_t>(o.childCount()));
  for (int i = 0; i < o.childCount(); ++i) HashObject(*o.GetChild(i), h);
}

}  // namespace

WorldHashes HashWorld(const World& world) {
  WorldHashes out;
  Hasher objects;
  for (const auto& root : world.sceneRoots()) HashObject(*root, objects);
  out.objects = objects.value();

  if (GameManager* gm = GameManager::instance.get()) {
    Hasher course;
    const ClassInfo& cls = GameManager::StaticClass();
    void* self = cls.self(gm);
    for (const FieldInfo& f : cls.fields) {
      if (f.isStatic) continue;
      // Hashing each field's name and JSON text lets the class's field list decide what counts: a
      // field added there is covered without a change here.
      course.Text(f.name);
      course.Text(WriteValue(*f.type, f.address(self)).dump());
    }
    out.course = course.value();
  }

  if (const PrefsStore* prefs = world.Service<PrefsStore>()) {
    Hasher store;
    for (const PrefsStore::Entry& e : prefs->Dump()) {
      store.Text(e.key);
      store.U64(static_cast<uint64_t>(e.type));
      // Going through uint32_t keeps a negative number from being sign-extended: -1 feeds
      // 0x00000000ffffffff.
      store.U64(static_cast<uint32_t>(e.i));
      store.F32(e.f);
      store.Text(e.s);
    }
    out.store = store.value();
  }

  Hasher all;
  for (uint64_t part : {out.objects, out.course, out.store}) all.U64(part);
  out.all = all.value();
  return out;
}

uint32_t CourseCheck(const World&) {
  const GameManager* gm = GameManager::instance.get();
  if (!gm) return 0;
  Hasher h;
  if (const Rigidbody* body = gm->vehicleBody.get()) {
    const Transform& t = body->gameObject().transform();
    h.V3(t.localPosition);
    h.Q(t.localRotation);
  }
  h.U64(static_cast<uint64_t>(gm->collisionCount));
  h.F32(gm->timeRemaining);
  h.F32(gm->elapsedTime);
  // One bit per flag: timerGoing and showOnce alone give 1 | 4 = 5.
  h.U64((gm->timerGoing ? 1 : 0) | (gm->timeStartedInGamePlay ? 2 : 0) | (gm->showOnce ? 4 : 0) | (gm->once ? 8 : 0));
  const uint64_t v = h.value();
  // Folds the upper half into the lower, so both affect the check: 0x0000000500000003 gives 6.
  return static_cast<uint32_t>(v ^ (v >> 32));
}

std::string HashText(uint64_t hash) {
  // Sixteen digits and the closing null; 255 becomes 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace ds
