/*
 * Chooses at each call between the installed ad service and a shared do-nothing object, by a mute
 * flag kept per world, so callers need no null check.
 */
#include "game/state/ad_requests.h"

#include "platform/core/world.h"

namespace ds {
namespace {

struct AdRequestsMuted {
  bool muted = false;
};

}  // namespace

AdRequests& RequestAds(World& world) {
  static AdRequests none;  // stateless
  AdRequests* installed = world.Service<AdRequests>();
  return installed && !world.OwnedService<AdRequestsMuted>().muted ? *installed : none;
}

void MuteAdRequests(World& world, bool muted) { world.OwnedService<AdRequestsMuted>().muted = muted; }

}  // namespace ds
