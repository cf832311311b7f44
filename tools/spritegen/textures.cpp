// Tileable surface textures for the 3D world, all opaque and seamless across every edge.
// Noise wraps at the tile size (periodic Perlin noise, per-pixel hashes), so no seam needs hiding.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <stb_perlin.h>

#include "palette.h"
#include "sprite.h"

namespace spritegen {
namespace {

constexpr int kTile = 256;

// Fractal noise in about -1..1 that repeats every tile; `cells` (a power of two) sets the coarsest detail.
float TiledNoise(int x, int y, int cells, int octaves, float seed) {
  float sum = 0, amplitude = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    const int period = cells << o;
    sum += amplitude *
           stb_perlin_noise3(x * period / float(kTile), y * period / float(kTile), seed + o * 7.31f, period, period, 0);
    norm += amplitude;
    amplitude *= 0.5f;
  }
  return sum / norm * 1.6f;
}

// A repeatable per-pixel value in 0..1.
float Hash(int x, int y, uint32_t salt) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}

Color Gray(float v) { return {std::clamp(v, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f), 1}; }

// Dark bitumen with lighter stone grains.
Color AsphaltAt(int x, int y) {
  const float mottle = TiledNoise(x, y, 4, 3, 1.0f) * 0.035f;
  const float grain = TiledNoise(x, y, 64, 2, 5.0f) * 0.03f + (Hash(x, y, 1) - 0.5f) * 0.07f;
  const float stone = Hash(x, y, 2) > 0.965f ? 0.08f + 0.08f * Hash(x, y, 3) : 0.0f;
  const float v = 0.24f + mottle + grain + stone;
  return {v * 0.98f, v, v * 1.03f, 1};
}

Color Asphalt(int x, int y) { return AsphaltAt(x, y); }

// Asphalt with a worn white edge line on both sides and a dashed centre line, running vertically.
Color Road(int x, int y) {
  const Color base = AsphaltAt(x, y);
  const bool edge = (x >= 10 && x < 18) || (x >= kTile - 18 && x < kTile - 10);
  const bool dash = x >= kTile / 2 - 4 && x < kTile / 2 + 4 && (y % 128) < 72;
  if (!edge && !dash) return base;
  const float wear = std::clamp(0.85f + TiledNoise(x, y, 32, 2, 9.0f) * 0.3f - Hash(x, y, 4) * 0.15f, 0.0f, 1.0f);
  return Mix(base, Gray(0.9f), wear);
}

// Bright road paint for lane lines: slightly uneven, with specks of grit and worn pits.
Color LaneMarking(int x, int y) {
  const float v = 0.9f + TiledNoise(x, y, 8, 3, 11.0f) * 0.04f + (Hash(x, y, 5) - 0.5f) * 0.05f;
  const float pit = TiledNoise(x, y, 32, 2, 13.0f) > 0.7f ? 0.15f : 0.0f;
  const float grit = Hash(x, y, 6) > 0.99f ? 0.2f : 0.0f;
  return Gray(v - pit - grit);
}

// Car park concrete: pale and cloudy with small pores; one slab per tile, the joint on the tile edges.
Color Concrete(int x, int y) {
  float v = 0.64f + TiledNoise(x, y, 4, 4, 17.0f) * 0.045f + (Hash(x, y, 7) - 0.5f) * 0.05f;
  if (Hash(x, y, 8) > 0.992f) v -= 0.18f;
  const int fromEdgeX = std::min(x, kTile - 1 - x), fromEdgeY = std::min(y, kTile - 1 - y);
  const int fromJoint = std::min(fromEdgeX, fromEdgeY);
  if (fromJoint < 1) v = 0.36f;
  else if (fromJoint < 3) v -= 0.06f;
  return {v * 1.0f, v * 0.99f, v * 0.96f, 1};
}

// Mown grass: patches of lighter and darker green, blade-like streaks, a few dry tips.
Color Grass(int x, int y) {
  const float patch = TiledNoise(x, y, 4, 3, 21.0f);
  const float blades = stb_perlin_noise3(x * 64 / float(kTile), y * 16 / float(kTile), 23.0f, 64, 16, 0);
  const float fine = (Hash(x, y, 9) - 0.5f);
  const Color dark = palette::kGrassDark, light = palette::kGrassLight;
  Color c = Mix(dark, light, std::clamp(0.5f + patch * 0.35f + blades * 0.3f + fine * 0.25f, 0.0f, 1.0f));
  if (Hash(x, y, 10) > 0.993f) c = Mix(c, Hex(0xC9C06A), 0.6f);
  return c;
}

}  // namespace

void AddTextures(SpriteList& list) {
  const struct {
    const char* name;
    Color (*pixel)(int, int);
  } textures[] = {
      {"road_bg", Road}, {"asphalt", Asphalt}, {"grass", Grass}, {"concrete", Concrete}, {"lane_marking", LaneMarking}};
  for (const auto& t : textures) {
    list.push_back({t.name, kTile, kTile, {}, [pixel = t.pixel](Canvas& c) { c.Generate(pixel); }});
  }
  // The car lamp lenses: the left half colours head lamps and reversing lenses, the right half tail lamps.
  list.push_back({"car_lights", 16, 8, {}, [](Canvas& c) {
                    c.Generate([](int x, int) { return x < 8 ? Hex(0xF3EEE0) : Hex(0xD41A22); });
                  }});
}

}  // namespace spritegen
