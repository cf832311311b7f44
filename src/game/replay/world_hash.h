#pragma once
// Hashes of the world's state, so a script can prove two runs (or a drive and its replay) equal frame by frame.
#include <cstdint>
#include <string>

namespace ds {

class World;

struct WorldHashes {
  uint64_t objects = 0;  // the active scene's objects in tree order: names, own active flags, local transforms
  uint64_t course = 0;   // the course controller's fields (0 outside a course)
  uint64_t store = 0;    // every stored key with its type and value
  uint64_t all = 0;      // the three together
};

// Subtrees tagged "ghost" (the ghost car and its read-out) are left out: they show another drive, not this one.
WorldHashes HashWorld(const World& world);

// The cheap check a recording takes every kCheckEveryFrames frames and a replay compares: the player's car's pose
// and the course's clocks, hits and phase flags. 0 outside a course.
uint32_t CourseCheck(const World& world);

// 16 hexadecimal digits.
std::string HashText(uint64_t hash);

}  // namespace ds
