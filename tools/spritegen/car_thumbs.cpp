// The garage's car pictures: each catalogue car drawn from its own meshes, in its factory paint and rims and the
// colours of content/materials/cars.json, seen three-quarters from the front left under a studio light, on a
// transparent ground with a soft shadow. All cars share one scale, so a van looks bigger than a coupe.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/mesh/car_model.h"
#include "platform/mesh/mesh_registry.h"
#include "raster.h"
#include "sprite.h"

namespace spritegen {
namespace {

constexpr int kWidth = 256, kHeight = 144;
constexpr int kSupersample = 4;
constexpr float kMargin = 0.08f;  // of the picture kept clear around the largest car

// The studio: a key light from above the camera's left, a grey-blue sky to reflect, a darker floor.
const glm::vec3 kEyeDirection = glm::normalize(glm::vec3(-0.78f, 0.3f, -0.62f));  // from the car to the camera
const glm::vec3 kTowardsLight = glm::normalize(glm::vec3(-0.5f, 0.85f, -0.2f));
const glm::vec3 kLightColour(2.6f, 2.5f, 2.35f);
const glm::vec3 kSkyZenith(0.42f, 0.47f, 0.55f), kSkyHorizon(0.78f, 0.8f, 0.84f);
const glm::vec3 kAmbientSky(0.5f, 0.55f, 0.62f), kAmbientGround(0.2f, 0.19f, 0.18f);

glm::vec3 Linear(glm::vec3 srgb) { return glm::pow(glm::clamp(srgb, 0.0f, 1.0f), glm::vec3(2.2f)); }

// The game's display curve: as authored up to 0.8, brighter light rolls off instead of clipping.
glm::vec3 Display(glm::vec3 linear) {
  const float knee = 0.8f;
  const glm::vec3 over = glm::max(linear - knee, glm::vec3(0.0f));
  const glm::vec3 rolled =
      glm::min(linear, glm::vec3(knee)) + (1.0f - knee) * (glm::vec3(1.0f) - glm::exp(-over / (1.0f - knee)));
  return glm::pow(glm::clamp(rolled, 0.0f, 1.0f), glm::vec3(1.0f / 2.2f));
}

glm::vec3 ParseHex(const std::string& text) {
  const unsigned long v = text.size() == 7 && text[0] == '#' ? std::stoul(text.substr(1), nullptr, 16) : 0xff00ffUL;
  return glm::vec3((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff) / 255.0f;
}

struct Texture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  glm::vec3 At(glm::vec2 uv) const {
    const int x = std::clamp(static_cast<int>(uv.x * width), 0, width - 1);
    const int y = std::clamp(static_cast<int>(uv.y * height), 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }
};

struct Look {
  glm::vec3 colour{0.8f};  // sRGB
  std::shared_ptr<const Texture> texture;
  float metallic = 0.0f, roughness = 0.6f;
  glm::vec3 emissive{0.0f};  // sRGB
};

// Cook-Torrance with GGX, as the game's surface shader, under the studio light.
glm::vec3 Lit(const Look& look, const meshraster::Surface& s, glm::vec3 eye) {
  glm::vec3 base = look.texture ? look.colour * look.texture->At(s.uv) : look.colour;
  base = Linear(base);
  const glm::vec3 n = s.backFace ? -s.normal : s.normal;
  const glm::vec3 v = glm::normalize(eye - s.position), l = kTowardsLight, h = glm::normalize(l + v);
  const float nDotL = std::max(glm::dot(n, l), 0.0f), nDotV = std::max(glm::dot(n, v), 1e-4f);
  const float nDotH = std::max(glm::dot(n, h), 0.0f), vDotH = std::max(glm::dot(v, h), 0.0f);
  const float roughness = std::max(look.roughness, 0.045f), a2 = roughness * roughness * roughness * roughness;
  const float d = nDotH * nDotH * (a2 - 1.0f) + 1.0f;
  const float distribution = a2 / (3.14159265f * d * d);
  const float k = (roughness + 1.0f) * (roughness + 1.0f) / 8.0f;
  const float geometry = (nDotL / (nDotL * (1.0f - k) + k)) * (nDotV / (nDotV * (1.0f - k) + k));
  const glm::vec3 f0 = glm::mix(glm::vec3(0.04f), base, look.metallic);
  const glm::vec3 fresnel = f0 + (glm::vec3(1.0f) - f0) * std::pow(1.0f - vDotH, 5.0f);
  const glm::vec3 specular = distribution * geometry * fresnel / std::max(4.0f * nDotL * nDotV, 1e-4f);
  const glm::vec3 diffuse = (glm::vec3(1.0f) - fresnel) * (1.0f - look.metallic) * base / 3.14159265f;
  glm::vec3 colour = (diffuse + specular) * kLightColour * (3.14159265f * nDotL);
  const glm::vec3 hemisphere = glm::mix(kAmbientGround, kAmbientSky, n.y * 0.5f + 0.5f);
  const glm::vec3 r = glm::reflect(-v, n);
  const glm::vec3 sky = r.y >= 0.0f ? glm::mix(kSkyHorizon, kSkyZenith, std::sqrt(r.y)) : kAmbientGround;
  const glm::vec3 reflection = glm::mix(sky, hemisphere, roughness);
  const glm::vec3 ambientFresnel = f0 + (glm::max(glm::vec3(1.0f - roughness), f0) - f0) * std::pow(1.0f - nDotV, 5.0f);
  colour += hemisphere * base * (1.0f - look.metallic) * (glm::vec3(1.0f) - ambientFresnel);
  colour += reflection * ambientFresnel + Linear(look.emissive);
  return Display(colour);
}

// One car as drawn: its meshes with the look of each mesh part.
struct CarPicture {
  std::string model;
  std::map<std::string, Look> body, wheel;  // by submesh name
};

struct Framing {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 eye{0.0f};
};

std::vector<glm::vec3> CarPoints(const ds::CarModelInfo& car) {
  std::vector<glm::vec3> points;
  for (const ds::MeshVertex& v : ds::GetMesh("car/" + car.name).vertices) points.push_back(v.position);
  for (const glm::vec3& w : car.wheelPositions)
    for (const ds::MeshVertex& v : ds::GetMesh("car/" + car.name + "/wheel").vertices) points.push_back(w + v.position);
  return points;
}

// Where the car lands in the picture: the lowest and highest corner of its points, -1..1 across.
std::pair<glm::vec2, glm::vec2> Bounds(const ds::CarModelInfo& car, const glm::mat4& viewProjection) {
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const glm::vec3& p : CarPoints(car)) {
    const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
    lo = glm::min(lo, glm::vec2(clip) / clip.w);
    hi = glm::max(hi, glm::vec2(clip) / clip.w);
  }
  return {lo, hi};
}

// A long lens from the front left; the car centred in the picture at `scale`.
Framing Frame(const ds::CarModelInfo& car, float scale) {
  const glm::vec3 centre = car.colliderCenter;
  Framing f;
  f.eye = centre + kEyeDirection * 14.0f;
  f.view = glm::lookAt(f.eye, centre, glm::vec3(0, 1, 0));
  const glm::mat4 lens = glm::perspective(glm::radians(18.0f), float(kWidth) / kHeight, 1.0f, 40.0f);
  const auto [lo, hi] = Bounds(car, lens * f.view);
  f.projection = glm::scale(glm::mat4(1.0f), glm::vec3(scale, scale, 1.0f)) *
                 glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f * (lo + hi), 0.0f)) * lens;
  return f;
}

// The picture's extent of the car framed at scale 1, in clip units (2 across the picture).
glm::vec2 FramedSize(const ds::CarModelInfo& car) {
  const Framing f = Frame(car, 1.0f);
  const auto [lo, hi] = Bounds(car, f.projection * f.view);
  return hi - lo;
}

// One scale for every car, so the longest fills the picture's width; a car too tall for it at that scale is drawn
// smaller on its own.
float CommonScale() {
  float widest = 0.0f;
  for (const std::string& name : ds::CarModelNames())
    widest = std::max(widest, FramedSize(ds::GetCarModelInfo(name)).x);
  return 2.0f * (1.0f - kMargin) / widest;
}

float ScaleFor(const ds::CarModelInfo& car, float common) {
  return std::min(common, 2.0f * (1.0f - kMargin) / FramedSize(car).y);
}

void DrawCar(Canvas& canvas, const CarPicture& picture, float scale) {
  const ds::CarModelInfo& car = ds::GetCarModelInfo(picture.model);
  const Framing f = Frame(car, ScaleFor(car, scale));
  const glm::mat4 viewProjection = f.projection * f.view;

  // The shadow: the car's footprint as the camera sees it, softened.
  glm::vec2 lo(1e9f), hi(-1e9f);
  const glm::vec3 half = 0.5f * car.bodySize;
  for (float x : {-half.x, half.x})
    for (float z : {car.colliderCenter.z - half.z, car.colliderCenter.z + half.z}) {
      const glm::vec4 clip = viewProjection * glm::vec4(x, 0.0f, z, 1.0f);
      const glm::vec2 ndc = glm::vec2(clip) / clip.w;
      const glm::vec2 unit = canvas.UnitAt((ndc.x * 0.5f + 0.5f) * kWidth, (0.5f - ndc.y * 0.5f) * kHeight);
      lo = glm::min(lo, unit);
      hi = glm::max(hi, unit);
    }
  canvas.Fill(Ellipse(0.5f * (lo + hi), 0.5f * (hi - lo) * glm::vec2(0.95f, 0.8f)), Hex(0x000000, 0.45f), 10.0f);

  meshraster::Target target(kWidth * kSupersample, kHeight * kSupersample, glm::vec4(0.0f));
  const auto shader = [&f](const std::map<std::string, Look>& looks) {
    return [&looks, &f](const meshraster::Surface& s) {
      const auto it = looks.find(std::string(s.submesh));
      return glm::vec4(it == looks.end() ? glm::vec3(1, 0, 1) : Lit(it->second, s, f.eye), 1.0f);
    };
  };
  meshraster::DrawMesh(target, ds::GetMesh("car/" + car.name), glm::mat4(1.0f), viewProjection, shader(picture.body),
                       true);
  for (const glm::vec3& w : car.wheelPositions)
    meshraster::DrawMesh(target, ds::GetMesh("car/" + car.name + "/wheel"), glm::translate(glm::mat4(1.0f), w),
                         viewProjection, shader(picture.wheel), true);
  Canvas drawn(target.width, target.height);
  drawn.Generate([&target](int x, int y) {
    const glm::vec4 c = target.color[static_cast<size_t>(y) * target.width + x];
    return Color{c.r, c.g, c.b, c.a};
  });
  canvas.Draw(drawn, 0, 0, kWidth, kHeight);
}

nlohmann::json ReadJson(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path);
  nlohmann::json json = in.is_open() ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  if (!in.is_open() || json.is_discarded()) error = "cannot read " + path.string() + " as JSON";
  return json;
}

}  // namespace

bool AddCarThumbnails(SpriteList& list, const std::filesystem::path& contentDir, std::string& error) {
  const nlohmann::json materials = ReadJson(contentDir / "materials" / "cars.json", error);
  if (!error.empty()) return false;
  // A sprite the materials name as their texture, drawn once and shared by every car.
  std::map<std::string, std::shared_ptr<const Texture>> textures;
  auto textureFor = [&](const std::string& name) -> std::shared_ptr<const Texture> {
    if (name.empty()) return nullptr;
    if (auto it = textures.find(name); it != textures.end()) return it->second;
    const auto sprite = std::find_if(list.begin(), list.end(), [&](const Sprite& s) { return s.name == name; });
    if (sprite == list.end()) return nullptr;
    Canvas canvas(sprite->width, sprite->height);
    sprite->draw(canvas);
    auto texture = std::make_shared<Texture>(Texture{sprite->width, sprite->height, canvas.ToRgba8()});
    return textures[name] = texture;
  };
  std::map<std::string, Look> looks;
  for (const nlohmann::json& m : materials.value("materials", nlohmann::json::array())) {
    Look look;
    look.colour = ParseHex(m.value("color", "#ffffff"));
    look.texture = textureFor(m.value("texture", ""));
    look.metallic = m.value("metallic", 0.0f);
    look.roughness = m.value("roughness", 0.6f);
    look.emissive = ParseHex(m.value("emissive", "#000000"));
    looks[m.value("name", "")] = look;
  }

  const float scale = CommonScale();
  for (const std::string& model : ds::CarModelNames()) {
    // The factory paint and rims, as the car's template dresses it.
    const nlohmann::json car = ReadJson(contentDir / "templates" / "cars" / (model + ".json"), error);
    if (!error.empty()) return false;
    const nlohmann::json params = car.value("params", nlohmann::json::object());
    CarPicture picture{model, {}, {}};
    using Slots = std::vector<std::pair<std::string, std::string>>;  // submesh, material
    const Slots body = {{"paint", params.value("paint", "")},
                        {"glass", "car_glass"},
                        {"trim", "car_trim"},
                        {"lights", "car_lights"},
                        {"indicators", "car_indicator"}};
    const Slots wheel = {{"tyre", "car_tyre"}, {"rim", params.value("rim", "")}};
    for (const auto& [slots, into] : {std::pair{&body, &picture.body}, std::pair{&wheel, &picture.wheel}}) {
      for (const auto& [submesh, material] : *slots) {
        if (!looks.count(material)) {
          error = model + ": no material \"" + material + "\" in materials/cars.json for its " + submesh;
          return false;
        }
        (*into)[submesh] = looks[material];
      }
    }
    list.push_back(
        {"thumb_" + model, kWidth, kHeight, {}, [picture, scale](Canvas& c) { DrawCar(c, picture, scale); }});
  }
  return true;
}

}  // namespace spritegen
