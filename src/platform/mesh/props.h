#pragma once
// Street furniture and course pieces. Each stands on the ground at y = 0, centred on the origin; long pieces run
// along X, and faces meant to be read (sign plates, banners, lamps) look towards +Z. Submesh order is listed
// with each builder and is what the material list follows.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/mesh/mesh_data.h"

namespace ds {

// [SECTION] Street
// 0 body (orange), 1 band (white), 2 base (black); 0.7 m tall, `segments` facets round (at least 4).
inline constexpr float kTrafficConeRadius = 0.16f;  // at its foot, its widest round
MeshData MakeTrafficCone(int segments = 16);
MeshData MakeRoadBarrier();  // 0 red, 1 white, 2 frame; 1.6 m striped plank on two A-frames
inline constexpr float kBollardRadius = 0.09f;
MeshData MakeBollard(int segments = 16);  // 0 body, 1 band (reflective); `segments` facets round (at least 4)
MeshData MakeJerseyBarrier();             // 0 concrete; 2 m long
// Sign on a post; the plate's front (+Z) maps the sign picture onto 0..1, the plate cut to the picture's outline
// (a round plate to the inscribed disc, a triangle or octagon to the warning or stop sign's edge).
// 0 post, 1 plate, 2 back (rear and edge of the plate).
enum class SignPlate { kRound, kSquare, kTriangle, kOctagon };
MeshData MakeSignPost(SignPlate shape);
MeshData MakeLampPost();  // 0 pole, 1 lamp (the glowing underside of the head); the arm reaches to -Z
// 0 housing, 1 red, 2 amber, 3 green; each lamp a disc of `lampSegments` facets (at least 4).
inline constexpr float kTrafficLampRadius = 0.105f;
MeshData MakeTrafficLight(int lampSegments = 20);
MeshData MakeCarParkPillar();  // 0 concrete, 1 yellow, 2 black (hazard bands at the foot)
// Painted outline of one parking bay, open at +Z, as flat quads just above the ground; 0 paint.
MeshData MakeBayLines(glm::vec2 baySize, float lineWidth);

// [SECTION] Nature
MeshData MakeTree();  // 0 trunk, 1 foliage; broadleaf, about 4.3 m
MeshData MakePine();  // 0 trunk, 1 foliage; about 4.5 m
MeshData MakeBush();  // 0 foliage

// [SECTION] Buildings and furniture
// Block of `size` with a rooftop parapet and windows on every floor; 0 walls, 1 windows (each window 0..1).
// Windows are panes standing kWindowRelief proud of the wall; `flatWindows` makes only their fronts, for afar.
inline constexpr float kWindowRelief = 0.03f;
MeshData MakeBuildingBlock(glm::vec3 size, float floorHeight, bool flatWindows = false);
MeshData MakeBench();                        // 0 wood, 1 frame
inline constexpr float kBinRadius = 0.275f;  // of the lid, its widest
MeshData MakeBin(int segments = 16);         // 0 body, 1 lid; `segments` facets round (at least 4)
MeshData MakeFuelPump();                     // 0 body, 1 panel (display and header), 2 hose, 3 base (the island)
MeshData MakeBusShelter();                   // 0 frame, 1 glass, 2 seat; open towards +Z

// [SECTION] Course
// Two posts and a banner between them across X; 0 posts, 1 banner (0..1 on the front and, readable, on the back).
MeshData MakeCheckpointGate(float width, float height);
// Arch with a chequered banner; the banner's uvs span 0..1 over it on both faces.
// 0 frame, 1 chequer_light, 2 chequer_dark.
MeshData MakeFinishArch(float width, float height);

}  // namespace ds
