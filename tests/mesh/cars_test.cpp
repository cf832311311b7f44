// The seven catalogue cars: body slots, lamps, indicators, wheels and the physical record the vehicle uses.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "mesh_checks.h"
#include "platform/mesh/car_model.h"
#include "platform/mesh/mesh_registry.h"

namespace ds {
namespace {

const MeshData& Body(const std::string& car) { return GetMesh("car/" + car); }

TEST(Cars, CatalogueOrderIsFixed) {
  const std::vector<std::string> expected = {"hatchback", "sedan", "estate", "suv", "pickup", "coupe", "van"};
  const auto names = CarModelNames();
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), expected);
  for (const std::string& name : expected) {
    EXPECT_TRUE(HasCarModel(name));
    EXPECT_EQ(GetCarModelInfo(name).name, name);
    EXPECT_FALSE(GetCarModelInfo(name).displayName.empty());
  }
  EXPECT_FALSE(HasCarModel("limousine"));
  EXPECT_THROW(GetCarModelInfo("limousine"), std::out_of_range);
}

TEST(Cars, BodiesHaveTheFiveSlotsInOrderWithinBudget) {
  const std::vector<std::string> slots = {"paint", "glass", "trim", "lights", "indicators"};
  for (const std::string& car : CarModelNames()) {
    const MeshData& body = Body(car);
    EXPECT_EQ(test::SubmeshNames(body), slots) << car;
    for (const Submesh& s : body.submeshes) EXPECT_GT(s.indexCount, 0u) << car << " " << s.name;
    EXPECT_LT(body.indices.size() / 3, 10000u) << car;
  }
}

// White (uv 0.25) at the front for the head lamps and at the back for the reversing lenses; red (uv 0.75) only at
// the back for the tail lamps.
TEST(Cars, HeadTailAndReversingLampsAreTellApartByUv) {
  for (const std::string& car : CarModelNames()) {
    const MeshData& body = Body(car);
    int head = 0, tail = 0, reversing = 0;
    for (const MeshVertex& v : test::SubmeshVertices(body, 3)) {
      const bool isWhite = v.uv == glm::vec2(0.25f, 0.5f), isRed = v.uv == glm::vec2(0.75f, 0.5f);
      ASSERT_TRUE(isWhite || isRed) << car << " lamp uv " << v.uv.x << "," << v.uv.y;
      const bool atFront = v.position.z<body.boundsMin.z + 0.1f, atRear = v.position.z> body.boundsMax.z - 0.1f;
      ASSERT_TRUE(atFront || atRear) << car << ": a lamp away from both ends";
      if (isRed) {
        ++tail;
        EXPECT_TRUE(atRear) << car << ": a red lamp at the front";
      } else {
        ++(atFront ? head : reversing);
      }
    }
    EXPECT_GT(head, 0) << car;
    EXPECT_GT(tail, 0) << car;
    EXPECT_GT(reversing, 0) << car;
  }
}

// The brake lamps cover the red tail lamps, the reversing lamps the white lenses beside them: both at the rear,
// on each side.
TEST(Cars, BrakeAndReversingLampsCoverTheirLensesAtTheRear) {
  for (const std::string& car : CarModelNames()) {
    const MeshData& body = Body(car);
    for (const char* part : {"/brake_lights", "/reverse_lights"}) {
      SCOPED_TRACE(car + part);
      const MeshData& lamp = GetMesh("car/" + car + part);
      ASSERT_EQ(test::SubmeshNames(lamp), std::vector<std::string>{"lamp"});
      bool left = false, right = false;
      for (const MeshVertex& v : lamp.vertices) {
        EXPECT_GT(v.position.z, body.boundsMax.z - 0.1f);
        (v.position.x < 0.0f ? left : right) = true;
      }
      EXPECT_TRUE(left && right);
    }
  }
}

TEST(Cars, IndicatorsSwitchPerSideAndCoverTheirLenses) {
  for (const std::string& car : CarModelNames()) {
    const std::vector<MeshVertex> lenses = test::SubmeshVertices(Body(car), 4);
    for (const char* sideName : {"left", "right"}) {
      SCOPED_TRACE(car + " " + sideName);
      const float side = std::string(sideName) == "left" ? -1.0f : 1.0f;
      const MeshData& lamp = GetMesh("car/" + car + "/indicator_" + sideName);
      ASSERT_EQ(test::SubmeshNames(lamp), std::vector<std::string>{"lamp"});
      bool front = false, rear = false;
      for (const MeshVertex& v : lamp.vertices) {
        ASSERT_GT(v.position.x * side, 0.0f) << "lamp on the wrong side";
        front |= v.position.z < 0.0f;
        rear |= v.position.z > 0.0f;
      }
      EXPECT_TRUE(front && rear);
      // Every unlit lens point of this side lies strictly inside the lit overlay's bounds.
      int covered = 0;
      for (const MeshVertex& v : lenses) {
        if (v.position.x * side <= 0.0f) continue;
        ++covered;
        EXPECT_TRUE(glm::all(glm::lessThan(lamp.boundsMin, v.position)) &&
                    glm::all(glm::lessThan(v.position, lamp.boundsMax)));
      }
      EXPECT_GT(covered, 0);
    }
  }
}

TEST(Cars, WheelsStandOnTheGroundInsideTheBody) {
  for (const std::string& car : CarModelNames()) {
    SCOPED_TRACE(car);
    const CarModelInfo& carInfo = GetCarModelInfo(car);
    const glm::vec3* w = carInfo.wheelPositions;
    const float corner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};  // sign of x, z for FL FR RL RR
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(w[i].y, carInfo.wheelRadius) << "wheel " << i << " floats or sinks";
      EXPECT_GT(w[i].x * corner[i][0], 0.0f) << "wheel " << i;
      EXPECT_GT(w[i].z * corner[i][1], 0.0f) << "wheel " << i;
      EXPECT_LE(std::abs(w[i].x) + 0.5f * carInfo.wheelWidth, 0.5f * carInfo.bodySize.x)
          << "wheel " << i << " sticks out";
      EXPECT_LT(std::abs(w[i].z - carInfo.colliderCenter.z) + carInfo.wheelRadius, 0.5f * carInfo.bodySize.z);
    }
    EXPECT_EQ(w[kWheelFrontLeft].x, -w[kWheelFrontRight].x);
    EXPECT_EQ(w[kWheelRearLeft].x, -w[kWheelRearRight].x);
    EXPECT_EQ(w[kWheelFrontLeft].z, w[kWheelFrontRight].z);

    const MeshData& wheel = GetMesh("car/" + car + "/wheel");
    EXPECT_NEAR(wheel.boundsMin.y, -carInfo.wheelRadius, 1e-4f);
    EXPECT_NEAR(wheel.boundsMax.z, carInfo.wheelRadius, 1e-4f);
    EXPECT_NEAR(wheel.boundsMax.x - wheel.boundsMin.x, carInfo.wheelWidth, 1e-4f);

    // The arches are cut: no body panel reaches into the space a wheel turns in.
    for (const MeshVertex& v : test::SubmeshVertices(Body(car), 0)) {
      for (int i = 0; i < 4; ++i) {
        const glm::vec3 d = v.position - w[i];
        const bool inside =
            std::abs(d.x) < 0.5f * carInfo.wheelWidth && std::hypot(d.y, d.z) < carInfo.wheelRadius + 0.01f;
        ASSERT_FALSE(inside) << "paint at " << v.position.x << "," << v.position.y << "," << v.position.z
                             << " inside wheel " << i;
      }
    }
  }
}

TEST(Cars, ColliderMatchesTheBody) {
  for (const std::string& car : CarModelNames()) {
    SCOPED_TRACE(car);
    const CarModelInfo& carInfo = GetCarModelInfo(car);
    const MeshData& body = Body(car);
    const glm::vec3 lo = carInfo.colliderCenter - 0.5f * carInfo.bodySize,
                    hi = carInfo.colliderCenter + 0.5f * carInfo.bodySize;
    // Length and height agree with the mesh to within bumpers and roof trim; width leaves out the mirrors.
    EXPECT_NEAR(lo.z, body.boundsMin.z, 0.05f);
    EXPECT_NEAR(hi.z, body.boundsMax.z, 0.05f);
    EXPECT_NEAR(hi.y, body.boundsMax.y, 0.1f);
    EXPECT_GE(hi.y, body.boundsMax.y - 0.1f);
    EXPECT_LE(carInfo.bodySize.x, body.boundsMax.x - body.boundsMin.x);
    EXPECT_GT(carInfo.bodySize.x, body.boundsMax.x - body.boundsMin.x - 0.4f);
    EXPECT_EQ(carInfo.colliderCenter.x, 0.0f);
    // The box rides above the ground (the wheels hold it up) and the body never dips below ground.
    EXPECT_GT(lo.y, 0.15f);
    EXPECT_LT(lo.y, carInfo.wheelRadius * 2.0f);
    EXPECT_GT(body.boundsMin.y, 0.05f);
    EXPECT_TRUE(glm::all(glm::lessThan(lo, carInfo.bonnetEye)) && glm::all(glm::lessThan(carInfo.bonnetEye, hi)));
    EXPECT_GT(carInfo.mass, 800.0f);
    EXPECT_LT(carInfo.mass, 3000.0f);
    EXPECT_GT(carInfo.topSpeedKmh, 80.0f);
    EXPECT_GT(carInfo.powerKw, 30.0f);
  }
}

// The bonnet camera as the course draws it (62 degrees high at 16:9, looking 2 degrees down): nothing that stands
// out of the body's sides (the door mirrors) comes into the picture, and the bonnet keeps to its lower part (a van's
// short nose drops out of it altogether).
TEST(Cars, TheBonnetViewShowsOnlyTheBonnetLowInThePicture) {
  const glm::mat4 projection = glm::perspective(glm::radians(62.0f), 16.0f / 9.0f, 0.05f, 100.0f);
  for (const std::string& car : CarModelNames()) {
    SCOPED_TRACE(car);
    const CarModelInfo& carInfo = GetCarModelInfo(car);
    const glm::vec3 eye = carInfo.bonnetEye;
    const glm::vec3 ahead(0.0f, std::sin(glm::radians(-2.0f)), -std::cos(glm::radians(-2.0f)));
    const glm::mat4 viewProjection = projection * glm::lookAt(eye, eye + ahead, glm::vec3(0, 1, 0));
    float bonnetTop = -1.0f;  // highest point of the car in the picture, -1 bottom edge .. 1 top edge
    const MeshData& body = Body(car);
    // Points spread over every face, so a large panel seen only in its middle counts too.
    constexpr int kSteps = 8;
    for (size_t t = 0; t + 2 < body.indices.size(); t += 3) {
      const glm::vec3 a = body.vertices[body.indices[t]].position, b = body.vertices[body.indices[t + 1]].position,
                      c = body.vertices[body.indices[t + 2]].position;
      for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; i + j <= kSteps; ++j) {
          const glm::vec3 p = a + (b - a) * (float(i) / kSteps) + (c - a) * (float(j) / kSteps);
          const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
          if (clip.w <= 0.0f || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w) continue;
          ASSERT_LE(std::abs(p.x), 0.5f * carInfo.bodySize.x + 0.01f)
              << "a part beside the body in view at " << p.x << "," << p.y << "," << p.z;
          bonnetTop = std::max(bonnetTop, clip.y / clip.w);
        }
      }
    }
    EXPECT_LT(bonnetTop, -0.4f) << "the bonnet fills no more than the bottom 30% of the picture";
  }
}

TEST(Cars, SilhouettesDifferPairwise) {
  const auto names = CarModelNames();
  for (size_t a = 0; a < names.size(); ++a) {
    for (size_t b = a + 1; b < names.size(); ++b) {
      const glm::vec3 sa = Body(names[a]).boundsMax - Body(names[a]).boundsMin;
      const glm::vec3 sb = Body(names[b]).boundsMax - Body(names[b]).boundsMin;
      const glm::vec3 d = glm::abs(sa - sb);
      EXPECT_GT(std::max({d.x, d.y, d.z}), 0.05f) << names[a] << " and " << names[b] << " have the same size";
      // The glasshouse tells them apart too: its length and height differ.
      const MeshData& ga = Body(names[a]);
      const MeshData& gb = Body(names[b]);
      glm::vec3 la(INFINITY), ha(-INFINITY), lb(INFINITY), hb(-INFINITY);
      for (const MeshVertex& v : test::SubmeshVertices(ga, 1)) {
        la = glm::min(la, v.position);
        ha = glm::max(ha, v.position);
      }
      for (const MeshVertex& v : test::SubmeshVertices(gb, 1)) {
        lb = glm::min(lb, v.position);
        hb = glm::max(hb, v.position);
      }
      const glm::vec3 ea = ha - la, eb = hb - lb;
      EXPECT_GT(std::max(std::abs(ea.z - eb.z), std::abs(ea.y - eb.y)), 0.05f) << names[a] << " vs " << names[b];
    }
  }
}

TEST(Cars, RimPictureIsUprightFromBothSides) {
  for (const std::string& name : {std::string("wheel"), std::string("car/suv/wheel")}) {
    SCOPED_TRACE(name);
    const MeshData& wheel = GetMesh(name);
    ASSERT_EQ(test::SubmeshNames(wheel), (std::vector<std::string>{"tyre", "rim"}));
    const std::vector<MeshVertex> rim = test::SubmeshVertices(wheel, 1);
    float radius = 0.0f;
    for (const MeshVertex& v : rim) radius = std::max(radius, std::hypot(v.position.y, v.position.z));
    EXPECT_LT(radius, wheel.boundsMax.y);
    int outer = 0, inner = 0;
    for (const MeshVertex& v : rim) {
      // Seen from +X the picture's right is -Z, seen from -X it is +Z; image v runs down.
      const float side = v.position.x > 0.0f ? 1.0f : -1.0f;
      (side > 0 ? outer : inner)++;
      EXPECT_NEAR(v.uv.x, 0.5f - side * 0.5f * v.position.z / radius, 1e-4f);
      EXPECT_NEAR(v.uv.y, 0.5f - 0.5f * v.position.y / radius, 1e-4f);
      EXPECT_GT(std::abs(v.position.x), 0.25f * (wheel.boundsMax.x - wheel.boundsMin.x)) << "rim vertex mid-tyre";
    }
    EXPECT_GT(outer, 0);
    EXPECT_EQ(outer, inner);
  }
}

}  // namespace
}  // namespace ds
