// gfx_demo: the renderers on their own. A lit, shadowed, fogged street corner with the catalogue cars and props,
// and a UI panel over it. `--screenshot FILE` draws a few frames, writes the last one and exits; without it the
// camera circles until the window is closed.
//   gfx_demo [--screenshot FILE] [--content DIR] [--size WxH]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/gfx/renderer.h"
#include "platform/gfx/screenshot.h"
#include "platform/gfx/ui_renderer.h"
#include "platform/gfx/window.h"
#include "platform/mesh/car_model.h"

namespace {

using namespace ds;

// A non-empty `screenshot` switches main from the interactive loop to capturing a picture.
struct Options {
  std::string screenshot;
  std::string contentDir = DS_CONTENT_DIR;
  int width = 1280;
  int height = 720;
};

// Each branch takes its value with ++i, so the loop steps over it. An option that comes last,
// without a value, falls through to the usage message.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--screenshot" && hasValue) {
      options.screenshot = argv[++i];
    } else if (arg == "--content" && hasValue) {
      options.contentDir = argv[++i];
    } else if (arg == "--size" && hasValue && std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) == 2 &&
               options.width > 0 && options.height > 0) {
    } else {
      // A bad --size lands here too: "800" fills only one number, and "0x600" fills two but fails
      // the width test.
      std::fprintf(stderr, "usage: gfx_demo [--screenshot FILE] [--content DIR] [--size WxH]\n");
      return false;
    }
  }
  return true;
}

// One draw of the scene. BuildScene makes these once and main submits them again each frame, with
// the materials in the order listed here.
struct Placed {
  MeshId mesh;
  std::vector<MaterialId> materials;
  glm::mat4 model;
};

// Transparency follows from the colour: an alpha below 1, such as the 0.35 of the shelter glass,
// marks the material as transparent.
MaterialId Make(Renderer& renderer, glm::vec4 colour, float metallic, float roughness,
                glm::vec3 emissive = glm::vec3(0.0f), const char* texture = "", glm::vec2 uvScale = glm::vec2(1.0f)) {
  MaterialDef def;
  def.baseColor = colour;
  def.metallic = metallic;
  def.roughness = roughness;
  def.emissive = emissive;
  def.texture = texture;
  def.uvScale = uvScale;
  def.transparent = colour.a < 1.0f;
  return renderer.CreateMaterial(def);
}

// A point is scaled first, then turned about Y, then moved, so `scale` applies along the mesh's
// own axes. The second road relies on this: its length of 400 along Z is turned by 90 degrees to
// lie along X.
glm::mat4 At(glm::vec3 position, float yawDegrees = 0.0f, glm::vec3 scale = glm::vec3(1.0f)) {
  const glm::mat4 moved = glm::translate(glm::mat4(1.0f), position);
  return glm::scale(glm::rotate(moved, glm::radians(yawDegrees), glm::vec3(0, 1, 0)), scale);
}

// The street corner: a road crossing on grass, buildings, the seven cars, cones, lamps and trees.
std::vector<Placed> BuildScene(Renderer& renderer) {
  std::vector<Placed> scene;
  // A mesh the renderer doesn't know is left out of the scene, and the rest is still built.
  const auto place = [&](const char* mesh, std::vector<MaterialId> materials, glm::mat4 model) {
    const MeshId id = renderer.FindMesh(mesh);
    if (id != MeshId::None) scene.push_back({id, std::move(materials), model});
  };
  const MaterialId grass = Make(renderer, {0.45f, 0.62f, 0.32f, 1}, 0, 0.95f, {}, "grass", {60, 60});
  // The unit box spreads each face's texture over the whole face, so long strips repeat it about every 4 m.
  const MaterialId asphalt = Make(renderer, {0.55f, 0.55f, 0.57f, 1}, 0, 0.85f, {}, "asphalt", {2.5f, 100});
  // The strip is 8 wide and 400 long, so 8 / 2 and 400 / 100 both give 4 m per repeat.
  const MaterialId pavement = Make(renderer, {0.78f, 0.76f, 0.72f, 1}, 0, 0.9f, {}, "concrete", {2, 100});
  const MaterialId concrete = Make(renderer, {0.78f, 0.76f, 0.72f, 1}, 0, 0.9f, {}, "concrete", {2, 2});
  const MaterialId windows = Make(renderer, {0.35f, 0.45f, 0.55f, 1}, 0.2f, 0.15f);
  const MaterialId glass = Make(renderer, {0.12f, 0.14f, 0.17f, 1}, 0, 0.08f);
  const MaterialId trim = Make(renderer, {0.08f, 0.08f, 0.09f, 1}, 0, 0.6f);
  const MaterialId lights = Make(renderer, {0.95f, 0.95f, 0.9f, 1}, 0, 0.2f, {0.6f, 0.6f, 0.55f});
  const MaterialId amber = Make(renderer, {1.0f, 0.55f, 0.1f, 1}, 0, 0.3f);
  const MaterialId tyre = Make(renderer, {0.1f, 0.1f, 0.1f, 1}, 0, 0.9f);
  const MaterialId rim = Make(renderer, {0.8f, 0.8f, 0.82f, 1}, 1.0f, 0.25f);
  const MaterialId orange = Make(renderer, {1.0f, 0.42f, 0.05f, 1}, 0, 0.5f);
  const MaterialId white = Make(renderer, {0.95f, 0.95f, 0.95f, 1}, 0, 0.5f);
  const MaterialId steel = Make(renderer, {0.55f, 0.57f, 0.6f, 1}, 1.0f, 0.4f);
  const MaterialId lamp = Make(renderer, {1, 0.95f, 0.8f, 1}, 0, 0.3f, {1.0f, 0.9f, 0.6f});
  const MaterialId bark = Make(renderer, {0.4f, 0.28f, 0.18f, 1}, 0, 0.9f);
  const MaterialId leaves = Make(renderer, {0.3f, 0.55f, 0.22f, 1}, 0, 0.8f);
  const MaterialId shelterGlass = Make(renderer, {0.7f, 0.85f, 0.95f, 0.35f}, 0, 0.05f);
  const glm::vec4 paints[] = {{0.8f, 0.1f, 0.1f, 1},    {0.1f, 0.3f, 0.8f, 1},   {0.95f, 0.95f, 0.95f, 1},
                              {0.15f, 0.15f, 0.15f, 1}, {0.95f, 0.75f, 0.1f, 1}, {0.1f, 0.6f, 0.35f, 1},
                              {0.6f, 0.6f, 0.65f, 1}};

  place("plane", {grass}, At({0, -0.01f, 0}, 0, {400, 1, 400}));
  place("box", {asphalt}, At({0, -0.005f, 0}, 0, {10, 0.01f, 400}));
  // Raised by 0.001 over the first road: at equal heights their top faces would coincide at the
  // crossing and flicker.
  place("box", {asphalt}, At({0, -0.004f, 0}, 90, {10, 0.01f, 400}));
  for (int side : {-1, 1}) {
    place("box", {pavement}, At({side * 9.0f, 0.07f, 0}, 0, {8, 0.15f, 400}));
  }
  place("prop/building", {concrete, windows}, At({-22, 0, -22}));
  place("prop/building_tall", {concrete, windows}, At({24, 0, -26}));
  place("prop/building_small", {concrete, windows}, At({-20, 0, 20}));
  place("prop/building", {concrete, windows}, At({-48, 0, -22}));
  place("prop/building_tall", {concrete, windows}, At({24, 0, -60}));

  const auto models = CarModelNames();
  for (size_t i = 0; i < models.size(); ++i) {
    const std::string body = "car/" + models[i];
    const CarModelInfo& carInfo = GetCarModelInfo(models[i]);
    // The modulo starts the paints over when there are more models than colours.
    const MaterialId paint = Make(renderer, paints[i % std::size(paints)], 0.6f, 0.3f);
    // Parked along both kerbs, nose towards the crossing.
    const bool left = i % 2 == 0;
    // The integer division i / 2 puts cars in pairs, one on each side. Cars 4 and 5 both stand at
    // z = 8 + 2 × 7 = 22, at x = -3.2 and 3.2.
    const glm::mat4 car = At({left ? -3.2f : 3.2f, 0, 8.0f + static_cast<float>(i / 2) * 7.0f}, left ? 0 : 180);
    place(body.c_str(), {paint, glass, trim, lights, amber}, car);
    // Wheel positions are relative to the car, so the car's matrix goes on the left; the other
    // order would shift the wheels along world axes and misplace them on a turned car.
    for (const glm::vec3& wheel : carInfo.wheelPositions) {
      place((body + "/wheel").c_str(), {tyre, rim}, car * glm::translate(glm::mat4(1.0f), wheel));
    }
  }
  for (int i = 0; i < 8; ++i) place("prop/cone", {orange, white, trim}, At({-1.5f + i * 0.45f, 0, 3.5f}));
  for (int i = 0; i < 6; ++i) {
    place("prop/lamp_post", {steel, lamp}, At({-6.2f, 0, -40.0f + i * 16.0f}, 90));
    // The growing yaw keeps copies of one mesh from looking alike.
    place("prop/tree", {bark, leaves}, At({-12.0f, 0, 6.0f + i * 9.0f}, i * 40.0f));
    place("prop/pine", {bark, leaves}, At({12.0f, 0, 8.0f + i * 8.0f}, i * 70.0f));
  }
  place("prop/bus_shelter", {steel, shelterGlass, trim}, At({8.0f, 0.15f, -12.0f}, -90));
  place("cylinder", {steel}, At({6.0f, 1.0f, 5.0f}, 0, {0.6f, 2.0f, 0.6f}));
  place("box", {white}, At({-6.5f, 0.6f, -4.0f}, 25, {1.2f, 1.2f, 1.2f}));
  return scene;
}

// Must run between the UI's BeginFrame and Render. Backgrounds are issued before the text that
// lies on them.
void DrawPanel(UiRenderer& ui, glm::vec2 window, int coins) {
  const float scale = window.y / 720.0f;  // laid out for 720 rows, scaled with the window
  // At 1080 rows the scale is 1.5, so the panel is 570 × 390 and starts at 36, 36. Only the height
  // sets the scale; what belongs at the right edge is measured back from window.x.
  const ScreenRect panel{24 * scale, 24 * scale, 380 * scale, 260 * scale};
  ui.DrawImage(panel, ui.FindSprite("panel"), {.nineSlice = true, .borderScale = scale});
  ui.DrawText({panel.x, panel.y + 18 * scale, panel.width, 40 * scale}, "Driving School",
              {.size = 34 * scale, .bold = true, .alignX = TextAlignX::Centre});
  ui.DrawText({panel.x + 28 * scale, panel.y + 66 * scale, panel.width - 56 * scale, 80 * scale},
              "Chapter 1, level 7: park between the cones and use your indicator before the turn.",
              {.size = 18 * scale, .color = {0.85f, 0.87f, 0.9f, 1}, .wrap = true});
  // The stars start at 110, 166 and 222 and are 48 wide, so the row runs from 110 to 270, centred
  // on the panel's 380.
  for (int i = 0; i < 3; ++i) {
    ui.DrawImage({panel.x + (110 + i * 56) * scale, panel.y + 138 * scale, 48 * scale, 48 * scale},
                 ui.FindSprite(i < 2 ? "star_full" : "star_empty"), {.preserveAspect = true});
  }
  const ScreenRect button{panel.x + 90 * scale, panel.y + 196 * scale, 200 * scale, 50 * scale};
  ui.DrawImage(button, ui.FindSprite("button"),
               {.tint = {0.3f, 0.75f, 0.35f, 1}, .nineSlice = true, .borderScale = 0.5f * scale});
  ui.DrawText(button, "Start",
              {.size = 26 * scale, .bold = true, .alignX = TextAlignX::Centre, .alignY = TextAlignY::Middle});

  // Starting 200 from the right edge with a width of 176 leaves a margin of 24, the same as the
  // panel has on the left.
  const ScreenRect purse{window.x - 200 * scale, 24 * scale, 176 * scale, 48 * scale};
  ui.DrawRect(purse, {0, 0, 0, 0.45f}, 24 * scale);
  ui.DrawImage({purse.x + 8 * scale, purse.y + 6 * scale, 36 * scale, 36 * scale}, ui.FindSprite("coin"));
  char text[32];
  std::snprintf(text, sizeof text, "%d", coins);
  // The number gets what the coin leaves: it starts at 52, past the coin's end at 44, and stops 12
  // short of the right end.
  ui.DrawText({purse.x + 52 * scale, purse.y, purse.width - 64 * scale, purse.height}, text,
              {.size = 26 * scale, .bold = true, .alignX = TextAlignX::Right, .alignY = TextAlignY::Middle});
  ui.DrawText({0, window.y - 70 * scale, window.x, 50 * scale}, "Indicate left!",
              {.size = 40 * scale,
               .bold = true,
               .color = {1, 0.85f, 0.2f, 1},
               .alignX = TextAlignX::Centre,
               .effect = TextEffect::Outline});
}

}  // namespace

// Returns 2 for bad arguments, 1 when setup or the screenshot fails, and 0 otherwise.
int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  std::string error;
  WindowOptions windowOptions;
  windowOptions.width = options.width;
  windowOptions.height = options.height;
  windowOptions.title = "Driving School - renderer demo";
  // Declared before the renderers so that it is destroyed after them.
  std::unique_ptr<Window> window = Window::Open(windowOptions, error);
  if (!window) {
    std::fprintf(stderr, "gfx_demo: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<Renderer> renderer = Renderer::Create(options.contentDir, error);
  // Skipped when the renderer failed, so `error` still holds the renderer's message.
  std::unique_ptr<UiRenderer> ui = renderer ? UiRenderer::Create(options.contentDir, error) : nullptr;
  if (!renderer || !ui) {
    std::fprintf(stderr, "gfx_demo: %s\n", error.c_str());
    return 1;
  }
  const std::vector<Placed> scene = BuildScene(*renderer);
  RenderEnvironment environment;

  const bool capture = !options.screenshot.empty();
  bool running = true;
  for (int frame = 0; running; ++frame) {
    SDL_Event event;
    // Empties the queue before drawing. A quit request still lets the current frame finish.
    while (window->PollEvent(event)) {
      if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) {
        running = false;
      }
    }
    // A capture uses a fixed angle, so the view doesn't depend on the clock. Otherwise the camera
    // turns 0.08 radians a second, about 79 seconds for a full round.
    const float angle = capture ? 0.6f : static_cast<float>(SDL_GetTicks()) * 0.00008f;
    RenderCamera camera;
    camera.position = glm::vec3(std::sin(angle) * 16.0f, 4.5f, 18.0f + std::cos(angle) * 12.0f);
    camera.view = glm::lookAt(camera.position, glm::vec3(0, 1, 10), glm::vec3(0, 1, 0));

    // Drawable pixels and window units can differ on high-density displays. The scene and the
    // screenshot use pixels; the panel is laid out in window units, and the UI renderer is given
    // both sizes.
    const glm::ivec2 pixels = window->DrawableSize();
    renderer->BeginFrame(pixels.x, pixels.y);
    for (const Placed& placed : scene) renderer->Submit(placed.mesh, placed.materials, placed.model);
    renderer->Render(camera, environment);
    // The UI comes after the scene has been rendered, so that it lies on top.
    ui->BeginFrame(window->Size(), pixels);
    DrawPanel(*ui, window->Size(), 1250 + frame);
    ui->Render();

    // The third frame is the one saved, and before the swap, because OpenGL leaves the back buffer
    // undefined afterwards.
    if (capture && frame == 2) {
      if (!SaveScreenshot(options.screenshot, pixels.x, pixels.y, error)) {
        std::fprintf(stderr, "gfx_demo: %s\n", error.c_str());
        return 1;
      }
      running = false;
    }
    window->SwapBuffers();
  }
  return 0;
}
