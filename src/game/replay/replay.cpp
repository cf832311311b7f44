/*
 * Adds up a drive's frame times and ranks two drives by completion, hits and time.
 */
#include "game/replay/replay.h"

namespace ds {

double Replay::Duration() const {
  double sum = 0.0;
  for (const ReplayFrame& f : frames) sum += f.dt;
  return sum;
}

bool BetterDrive(const ReplayHeader& a, const ReplayHeader& b) {
  if (a.outcome != DriveOutcome::Completed) return false;
  if (b.outcome != DriveOutcome::Completed) return true;
  if (a.hits != b.hits) return a.hits < b.hits;
  // Equal drives give false both ways round; 0 hits in 80 s beats 1 hit in 60 s.
  return a.elapsed < b.elapsed;
}

}  // namespace ds
