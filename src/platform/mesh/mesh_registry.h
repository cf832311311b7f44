#pragma once
// Every named mesh of the game. GetMesh builds a mesh on first request and keeps it for the life of the process, and
// builds it once even when several threads ask at the same time; BuildMesh and BuildFarDetails build afresh for a
// caller that keeps its own copy (the renderer's is in the driver). Safe to call from any thread.
//
// Names:
//   primitives  "box" "rounded_box" "cylinder" "cone" "sphere" "capsule" "wedge" "torus": unit size, each
//               fits the unit cube centred on the origin; "plane": 1 m square at y = 0, 10 x 10 cells
//   cars        "car/<model>" body (submeshes in car_body.h), "car/<model>/wheel",
//               "car/<model>/indicator_left", "car/<model>/indicator_right",
//               "car/<model>/brake_lights", "car/<model>/reverse_lights"; "wheel" is a mid-size wheel
//   props       "prop/..." (props.h): cone barrier bollard jersey_barrier sign_square sign_round sign_triangle
//               sign_octagon lamp_post traffic_light pillar bay_lines tree pine bush building building_small
//               building_tall bench bin fuel_pump bus_shelter checkpoint finish_arch
#include <string>
#include <string_view>
#include <vector>

#include "platform/mesh/mesh_data.h"

namespace ds {

bool HasMesh(std::string_view name);
// The mesh of that name; throws std::out_of_range naming it when there is none (check HasMesh for content).
const MeshData& GetMesh(std::string_view name);
// The same, built afresh and not kept.
MeshData BuildMesh(std::string_view name);
// A plainer build of a mesh, drawn where the mesh is so small on screen that what it leaves out cannot be seen.
// Its parts match the mesh's one for one; `error` is the most its surface strays from the mesh's, in the mesh's
// own units.
struct FarDetail {
  MeshData mesh;
  float error = 0.0f;
};
// The far details of the mesh of that name, built afresh, nearest first, each straying further than the one before;
// none for an unknown name or a mesh without any.
std::vector<FarDetail> BuildFarDetails(std::string_view name);
// All names, sorted.
std::vector<std::string> MeshNames();

}  // namespace ds
