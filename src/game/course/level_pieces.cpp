/*
 * Maps the kind of a placed piece to its mesh, materials and solid box through constant tables.
 * Scenery and obstacles have a table each, so a kind is found only by the lookup for its own
 * table, while bays share a single entry. The results point into static data: callers own nothing
 * and may keep them.
 */
#include "game/course/level_pieces.h"

namespace ds {
namespace {

// Each collider's centre is half its height up, so the box stands on the piece's origin: the
// building is 10 high with its centre at 5 and spans 0 to 10. Change the two together, or the box
// floats or sinks.
constexpr PieceLook kScenery[] = {
    {"building", "prop/building", {"course_building_wall", "course_window"}, {12, 10, 12}, {0, 5, 0}},
    {"building_small", "prop/building_small", {"course_building_brick", "course_window"}, {8, 6.5f, 8}, {0, 3.25f, 0}},
    {"building_tall", "prop/building_tall", {"course_building_glass", "course_window"}, {14, 30, 14}, {0, 15, 0}},
    {"tree", "prop/tree", {"course_bark", "course_leaves"}, {0.5f, 3, 0.5f}, {0, 1.5f, 0}},
    {"pine", "prop/pine", {"course_bark", "course_pine"}, {0.5f, 3, 0.5f}, {0, 1.5f, 0}},
    {"bush", "prop/bush", {"course_leaves"}, {0, 0, 0}, {0, 0, 0}},
    {"lamp_post", "prop/lamp_post", {"course_metal_dark", "course_lamp"}, {0.3f, 6, 0.3f}, {0, 3, 0}},
    {"traffic_light",
     "prop/traffic_light",
     {"course_metal_dark", "course_light_red", "course_light_amber", "course_light_green"},
     {0.4f, 3.5f, 0.4f},
     {0, 1.75f, 0}},
    {"pillar",
     "prop/pillar",
     {"course_concrete", "course_hazard_yellow", "course_hazard_black"},
     {0.6f, 3, 0.6f},
     {0, 1.5f, 0}},
    {"bench", "prop/bench", {"course_wood", "course_metal_dark"}, {1.6f, 0.9f, 0.6f}, {0, 0.45f, 0}},
    {"bin", "prop/bin", {"course_bin", "course_metal_dark"}, {0.5f, 1, 0.5f}, {0, 0.5f, 0}},
    {"bus_shelter",
     "prop/bus_shelter",
     {"course_metal_dark", "course_glass", "course_wood"},
     {3.2f, 2.4f, 1.44f},
     {0, 1.2f, 0}},
    {"fuel_pump",
     "prop/fuel_pump",
     {"course_pump_body", "course_pump_panel", "course_metal_dark", "course_concrete"},
     {1.2f, 2, 0.8f},
     {0, 1, 0}},
};

// The car row is there so that the lookup accepts the kind. Its mesh, materials and box are empty
// because they depend on the car model, so here a zero size does not mean that cars pass through.
constexpr PieceLook kObstacles[] = {
    {"cone", "prop/cone", {"course_cone", "course_cone_band", "course_rubber"}, {0.4f, 0.7f, 0.4f}, {0, 0.35f, 0}},
    {"barrier",
     "prop/barrier",
     {"course_barrier_red", "course_barrier_white", "course_metal_dark"},
     {1.6f, 0.9f, 0.5f},
     {0, 0.45f, 0}},
    {"bollard", "prop/bollard", {"course_bollard", "course_reflector"}, {0.2f, 0.95f, 0.2f}, {0, 0.475f, 0}},
    {"jersey", "prop/jersey_barrier", {"course_concrete"}, {2, 0.81f, 0.6f}, {0, 0.405f, 0}},
    {"car", "", {"", ""}, {0, 0, 0}, {0, 0, 0}},
};

// No collider, so a car can drive onto the markings.
constexpr PieceLook kBay = {"bay", "prop/bay_lines", {"course_line_white"}, {0, 0, 0}, {0, 0, 0}};

// The table is taken by reference, which lets N follow the row count and keeps the returned
// pointer valid after the call. Kinds must match exactly, case included, and the first match wins.
template <size_t N>
const PieceLook* Find(const PieceLook (&table)[N], std::string_view kind) {
  for (const PieceLook& p : table)
    if (p.kind == kind) return &p;
  // An unknown kind gives null, which callers must check for.
  return nullptr;
}

}  // namespace

const PieceLook* FindScenery(std::string_view kind) { return Find(kScenery, kind); }
const PieceLook* FindObstacle(std::string_view kind) { return Find(kObstacles, kind); }
const PieceLook& BayLook() { return kBay; }

}  // namespace ds
