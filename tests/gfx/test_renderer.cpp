// The 3D renderer drawn for real (Mesa under Xvfb) and checked by its pixels and its counters.
#include <epoxy/gl.h>

#include <cmath>
#include <functional>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "gl_fixture.h"
#include "platform/gfx/scene_target.h"
#include "platform/mesh/mesh_registry.h"
#include "test_meshes.h"

namespace ds::testing {
namespace {

// The meshes are static and added once for the whole suite, while each test creates its own
// materials. The renderer is shared as well, so a test that changes its quality has to put the old
// one back.
class RendererTest : public GlFixture {
 protected:
  static void SetUpTestSuite() {
    GlFixture::SetUpTestSuite();
    // Without a display there is no renderer to add meshes to; the tests are then skipped one by
    // one.
    if (!renderer_) return;
    box_ = renderer_->AddMesh(MakeTestBox(glm::vec3(2.0f)));
    quad_ = renderer_->AddMesh(MakeQuad(1.0f));
    twoPartQuad_ = renderer_->AddMesh(MakeQuad(1.0f, 2));
  }

  // Position and view must describe the same eye, so both are set here from one value. With +Y as
  // up, the camera must not look straight up or down.
  static RenderCamera LookAt(glm::vec3 eye, glm::vec3 target) {
    RenderCamera camera;
    camera.view = glm::lookAt(eye, target, glm::vec3(0, 1, 0));
    camera.position = eye;
    return camera;
  }

  // Where a world point lands on screen, in pixels from the top-left.
  static glm::ivec2 ToPixel(const RenderCamera& camera, glm::vec3 point) {
    // Takes the lens from the camera itself, so the result matches the drawn picture as long as
    // the frame is kWidth by kHeight. The cast matters: in whole numbers 480 / 270 would be 1.
    const glm::mat4 projection =
        glm::perspective(camera.fovY, static_cast<float>(kWidth) / kHeight, camera.nearPlane, camera.farPlane);
    const glm::vec4 clip = projection * camera.view * glm::vec4(point, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Clip space has y upwards and the picture has it downwards, hence 0.5 minus: y = 1 gives row
    // 0, y = 0 gives row 135. The point must lie in front of the camera and inside the view, as
    // nothing here checks that.
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth), static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight)};
  }

  // One whole frame in the order the renderer needs: begin, submit, render, then read the pixels
  // back. `submit` runs inside this call, so it may capture the test's locals by reference.
  static Bitmap Draw(const RenderCamera& camera, const RenderEnvironment& environment,
                     const std::function<void()>& submit) {
    renderer_->BeginFrame(kWidth, kHeight);
    submit();
    renderer_->Render(camera, environment);
    return Capture();
  }

  // No light but what materials emit, so their colours come out exactly.
  static RenderEnvironment Dark() {
    // Ambient, sky and fog colours are all black, and fog starts at 1000, far beyond what these
    // scenes show.
    RenderEnvironment environment;
    environment.sunIntensity = 0.0f;
    environment.ambientSky = environment.ambientGround = glm::vec3(0.0f);
    environment.skyZenith = environment.skyHorizon = environment.fogColor = glm::vec3(0.0f);
    environment.fogStart = 1000.0f;
    environment.fogEnd = 2000.0f;
    return environment;
  }

  // Sky and ground light of 1 and nothing else, so a texture shows as it is.
  static RenderEnvironment EvenLight() {
    RenderEnvironment environment = Dark();
    environment.ambientSky = environment.ambientGround = glm::vec3(1.0f);
    return environment;
  }

  static MaterialId Concrete() {
    MaterialDef concrete;
    concrete.baseColor = glm::vec4(0.7f, 0.7f, 0.7f, 1.0f);
    return renderer_->CreateMaterial(concrete);
  }

  // The black base colour leaves the emitted colour to decide the result. Any alpha below 1 also
  // marks the material transparent, so it is blended.
  static MaterialId Glowing(glm::vec3 colour, float alpha = 1.0f) {
    MaterialDef material;
    material.baseColor = glm::vec4(0.0f, 0.0f, 0.0f, alpha);
    material.emissive = colour;
    material.transparent = alpha < 1.0f;
    return renderer_->CreateMaterial(material);
  }

  // The quad faces +Z; turning it -90 degrees about X makes it face +Y. The scale applies first,
  // so Ground(60) covers -30 to 30 in x and z at height 0.
  static glm::mat4 Ground(float size) {
    return glm::scale(glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0)), glm::vec3(size));
  }

  static MeshId box_, quad_, twoPartQuad_;
};

MeshId RendererTest::box_, RendererTest::quad_, RendererTest::twoPartQuad_;

// The box stands on the ground from y = 0 to 2. The light falls 1 m for every 2 m it travels
// towards -x, so the shadow of its top edge at x = -1 lands 4 m further on, at x = -5.
TEST_F(RendererTest, SunSideIsBrighterAndTheBoxShadowsTheGround) {
  RenderEnvironment environment;
  environment.sunDirection = glm::vec3(-1.0f, -0.5f, 0.0f);  // from +X, low: the shadow reaches to x = -5
  const MaterialId grey = Concrete();
  // Used for both views, so the two pictures show the same objects under the same sun.
  const auto scene = [&] {
    renderer_->Submit(quad_, {&grey, 1}, Ground(60.0f));
    renderer_->Submit(box_, {&grey, 1}, glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0)));
  };

  const RenderCamera side = LookAt({6, 2.5f, 6}, {0, 1, 0});
  const Bitmap sideView = Draw(side, environment, scene);
  const glm::ivec2 sunFace = ToPixel(side, {1, 1, 0});
  // The middle of the +Z face. The sun's direction has no z part, so its light only grazes this
  // face, while it falls on the +X face from the front.
  const glm::ivec2 shadeFace = ToPixel(side, {0, 1, 1});
  EXPECT_GT(Luminance(PixelAt(sideView, sunFace.x, sunFace.y)),
            Luminance(PixelAt(sideView, shadeFace.x, shadeFace.y)) + 40.0f);
  std::set<int> colours;
  // Looks at every 97th pixel. As 97 does not divide the width, the samples wander across the
  // columns instead of following one.
  for (size_t i = 0; i < sideView.rgba.size(); i += 4 * 97) {
    colours.insert(sideView.rgba[i] << 16 | sideView.rgba[i + 1] << 8 | sideView.rgba[i + 2]);
  }
  EXPECT_GT(colours.size(), 20u) << "the frame should not be uniform";

  const RenderCamera above = LookAt({0, 14, 8}, {0, 0, 0});
  const Bitmap aboveView = Draw(above, environment, scene);
  // x = -3 is in the middle of the shadow, which runs from -1 to -5; x = 3 is on the sun's side of
  // the box.
  const glm::ivec2 shaded = ToPixel(above, {-3, 0, 0});
  const glm::ivec2 lit = ToPixel(above, {3, 0, 0});
  EXPECT_LT(Luminance(PixelAt(aboveView, shaded.x, shaded.y)), 0.75f * Luminance(PixelAt(aboveView, lit.x, lit.y)));
  // The same x as the shaded spot but 3 m to the side, past the box's half width of 1, so darkness
  // here would not come from the box.
  const glm::ivec2 outsideShadow = ToPixel(above, {-3, 0, 3});
  EXPECT_NEAR(Luminance(PixelAt(aboveView, outsideShadow.x, outsideShadow.y)),
              Luminance(PixelAt(aboveView, lit.x, lit.y)), 4.0f)
      << "ground beside the shadow is as bright as ground in front of the box";
}

// A caster wholly in the shadow of a solid slab above it (a car park's deck) is left out of the map, and nothing
// shows it: the same slab with one stray vertex inside, which the renderer cannot take for a solid box, gives the
// same picture with every caster drawn.
TEST_F(RendererTest, CastersInTheShadowOfASlabAboveAreLeftOutOfTheShadowMap) {
  MeshData strayVertex = MakeTestBox(glm::vec3(2.0f));
  const auto centre = static_cast<uint32_t>(strayVertex.vertices.size());
  // A copy of an existing vertex brings a valid normal and uv with it; only its position is then
  // moved to the box's centre. The bounds stay the same.
  strayVertex.vertices.push_back(strayVertex.vertices.front());
  strayVertex.vertices.back().position = glm::vec3(0.0f);
  for (int i = 0; i < 3; ++i) strayVertex.indices.push_back(centre);  // a triangle of no size
  const MeshId notSolid = renderer_->AddMesh(strayVertex);
  RenderEnvironment environment;
  environment.sunDirection = glm::vec3(-0.4f, -1.0f, -0.3f);
  const MaterialId grey = Concrete();
  // The 2 m test box halved: a 1 m cube whose centre at 0.5 puts it on the ground.
  const auto cube = [](glm::vec3 at) { return glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(0.5f)); };
  // The 2 m box becomes a slab of 20 by 0.2 by 20 m, reaching from -10 to 10 with its underside at
  // 3.9 m.
  const glm::mat4 deck = glm::scale(glm::translate(glm::mat4(1.0f), {0, 4, 0}), {10.0f, 0.1f, 10.0f});
  // The returned lambda outlives this call, so it copies the slab and its matrix, which are
  // parameters here. The material and the helpers live in the test and can be held by reference.
  const auto scene = [&](MeshId slab, const glm::mat4& placed) {
    return [&, slab, placed] {
      // The last argument keeps the ground from casting, so its triangles do not enter the shadow
      // counts below.
      renderer_->Submit(quad_, {&grey, 1}, Ground(60.0f), false);
      renderer_->Submit(slab, {&grey, 1}, placed);
      renderer_->Submit(box_, {&grey, 1}, cube({0, 0.5f, 0}));     // under the middle
      // From this cube's centre the way up to the underside is 3.4 m, and going towards the sun
      // moves 0.4 * 3.4 = 1.36 m along x. That is x = 11.2, past the slab's edge at 10.
      renderer_->Submit(box_, {&grey, 1}, cube({9.8f, 0.5f, 0}));  // under the edge, rays leave past it
      renderer_->Submit(box_, {&grey, 1}, cube({-14, 0.5f, 0}));   // beside it
    };
  };
  const RenderCamera below = LookAt({13, 2, 13}, {0, 0.5f, 0});
  const Bitmap culled = Draw(below, environment, scene(box_, deck));
  // A box has 12 triangles. Stats describe the latest frame, so they are read before the next
  // Draw.
  EXPECT_EQ(renderer_->Stats().shadowTriangles, 3 * 12) << "the slab and the two cubes not under it";
  const Bitmap drawn = Draw(below, environment, scene(notSolid, deck));
  // All four casters are drawn, and the extra 1 is the triangle of no size in the slab.
  EXPECT_EQ(renderer_->Stats().shadowTriangles, 4 * 12 + 1);
  EXPECT_TRUE(culled.rgba == drawn.rgba) << "leaving the hidden caster out must not change a pixel";

  // The turn is applied before the deck's scale, but that scale is 10 in both x and z, so the slab
  // is turned and not skewed.
  const glm::mat4 turned = glm::rotate(deck, glm::radians(30.0f), glm::vec3(0, 1, 0));
  Draw(below, environment, scene(box_, turned));
  EXPECT_EQ(renderer_->Stats().shadowTriangles, 4 * 12) << "a turned slab's bounds are not the slab";
}

// Resizing, dropping and recreating the shadow map are tried on one renderer in a row, with the
// same scene and the same three spots each time.
TEST_F(RendererTest, QualityTurnsShadowsOffResizesThemAndCutsTheView) {
  RenderEnvironment environment;
  environment.sunDirection = glm::vec3(-1.0f, -0.5f, 0.0f);
  const MaterialId grey = Concrete();
  const MaterialId red = Glowing({1, 0, 0});
  const RenderCamera above = LookAt({0, 14, 8}, {0, 0, 0});
  const auto scene = [&] {
    renderer_->Submit(quad_, {&grey, 1}, Ground(60.0f));
    renderer_->Submit(box_, {&grey, 1}, glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0)));
    renderer_->Submit(box_, {&red, 1}, glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, -10)));  // 22 m away
  };
  const glm::ivec2 shaded = ToPixel(above, {-3, 0, 0});
  const glm::ivec2 lit = ToPixel(above, {3, 0, 0});
  const glm::ivec2 far = ToPixel(above, {0, 2, -9});
  // Kept so that the quality can be put back at the end; the tests after this one use the same
  // renderer.
  const RenderQuality original = renderer_->Quality();
  struct Case {
    const char* what;
    int shadowMapSize;
    float drawDistance;
    int shadowed;  // -1: not looked at (a near view fogs the ground)
    bool farBoxShows;
  };
  // The order makes the map go from 512 to none and then to 4096, so it also has to come back
  // after being off. In the last case the near box, about 15 m away, is inside the 18 m, and the
  // red one at 22 m is not.
  const Case cases[] = {{"small map", 512, 0.0f, 1, true},
                        {"no shadows", 0, 0.0f, 0, true},
                        {"large map", 4096, 0.0f, 1, true},
                        {"near view", 2048, 18.0f, -1, false}};
  for (const Case& c : cases) {
    RenderQuality quality = original;
    quality.shadowMapSize = c.shadowMapSize;
    quality.drawDistance = c.drawDistance;
    renderer_->SetQuality(quality);
    const Bitmap image = Draw(above, environment, scene);
    // A ratio does not depend on how bright the whole picture is: near 1 means both spots get the
    // same light, and well below 1 means the first is in shadow.
    const float ratio = Luminance(PixelAt(image, shaded.x, shaded.y)) / Luminance(PixelAt(image, lit.x, lit.y));
    if (c.shadowed == 1) {
      EXPECT_LT(ratio, 0.75f) << c.what;
    } else if (c.shadowed == 0) {
      EXPECT_GT(ratio, 0.97f) << c.what;
    }
    const Rgb box = PixelAt(image, far.x, far.y);
    // Red leading green by more than 100 can only be the glowing box, as the concrete is grey.
    EXPECT_EQ(box.r > box.g + 100, c.farBoxShows) << c.what;
  }
  renderer_->SetQuality(original);
  // OpenGL keeps an error until it is asked for, so this one check covers the calls of all four
  // cases.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererTest, AShadowMapKeptForTwoFramesShowsTheCastersWhereTheyWereDrawn) {
  RenderEnvironment environment;
  environment.sunDirection = glm::vec3(-1.0f, -0.5f, 0.0f);
  const MaterialId grey = Concrete();
  const RenderCamera above = LookAt({0, 14, 8}, {0, 0, 0});
  const glm::ivec2 shaded = ToPixel(above, {-3, 0, 0});
  const glm::ivec2 lit = ToPixel(above, {3, 0, 0});
  // Draws one frame with the box at the given z and returns how bright the shaded spot is against
  // the lit one. Each call is a frame, so the order of the checks below is the order of frames the
  // interval counts.
  const auto frame = [&](float boxZ) {
    const Bitmap image = Draw(above, environment, [&] {
      renderer_->Submit(quad_, {&grey, 1}, Ground(60.0f));
      renderer_->Submit(box_, {&grey, 1}, glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, boxZ)));
    });
    return Luminance(PixelAt(image, shaded.x, shaded.y)) / Luminance(PixelAt(image, lit.x, lit.y));
  };
  const RenderQuality original = renderer_->Quality();
  RenderQuality quality = original;
  // The map is to be drawn on every second frame and kept for the one between.
  quality.shadowInterval = 2;
  renderer_->SetQuality(quality);
  // The box leaves the spot right after the map is drawn: its shadow stays one frame, then goes.
  EXPECT_LT(frame(0.0f), 0.75f);
  EXPECT_GT(renderer_->Stats().shadowDrawCalls, 0);
  EXPECT_LT(frame(-40.0f), 0.75f) << "the kept map still holds the box";
  // No shadow draw calls proves that the old map was used again, not that a new one happened to
  // look alike.
  EXPECT_EQ(renderer_->Stats().shadowDrawCalls, 0);
  EXPECT_GT(frame(-40.0f), 0.97f) << "the map is drawn again on the next frame";
  EXPECT_GT(renderer_->Stats().shadowDrawCalls, 0);
  renderer_->SetQuality(original);
  // With the original quality back, the shadow follows the box at once in both frames.
  EXPECT_LT(frame(0.0f), 0.75f) << "every frame again";
  EXPECT_GT(frame(-40.0f), 0.97f);
}

// The prepass leaves out small, detailed objects, which then write their own depth: two overlapping spheres, and one
// half behind a box, come out as without a prepass.
TEST_F(RendererTest, EveryLightingAndShadowVariantLightsTheSceneAndThePrepassOrPartsChangeNoPixel) {
  RenderEnvironment environment;
  environment.sunDirection = glm::vec3(-1.0f, -0.5f, 0.0f);
  MaterialDef paint;
  paint.baseColor = glm::vec4(0.7f, 0.6f, 0.5f, 1.0f);
  paint.roughness = 0.5f;
  const MaterialId sand = renderer_->CreateMaterial(paint);
  MaterialDef checkered = paint;
  checkered.texture = "checker";
  const MaterialId checker = renderer_->CreateMaterial(checkered);
  const MeshId sphere = renderer_->FindMesh("sphere");
  const auto ball = [](glm::vec3 at) { return glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(0.4f)); };
  // The objects overlap on screen on purpose: where one hides another, a wrong depth would change
  // which surface shows.
  const auto scene = [&] {
    renderer_->Submit(quad_, {&checker, 1}, Ground(60.0f));
    renderer_->Submit(box_, {&sand, 1}, glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0)));
    renderer_->Submit(box_, {&sand, 1}, glm::translate(glm::mat4(1.0f), glm::vec3(-1.5f, 0.5f, -1.5f)));  // behind
    renderer_->Submit(sphere, {&checker, 1}, ball({2.0f, 1.6f, 1.0f}));
    renderer_->Submit(sphere, {&sand, 1}, ball({2.2f, 1.65f, 1.25f}));  // just in front of the other one
    renderer_->Submit(sphere, {&sand, 1}, ball({-1.1f, 1.5f, 0.2f}));   // half behind the front box
  };
  const RenderCamera side = LookAt({6, 2.5f, 6}, {0, 1, 0});
  const glm::ivec2 sunFace = ToPixel(side, {1, 1.5f, 0});
  const glm::ivec2 shadeFace = ToPixel(side, {0, 1.5f, 1});
  const RenderQuality original = renderer_->Quality();
  // Three pictures for each of the four pairs of settings. They are compared only within a pair,
  // because full and simple lighting, or soft and hard shadows, may well look different.
  for (const bool full : {true, false}) {
    for (const bool soft : {true, false}) {
      RenderQuality quality = original;
      quality.fullLighting = full;
      quality.softShadows = soft;
      // The picture without a prepass is the one the other two are measured against.
      quality.depthPrepass = false;
      renderer_->SetQuality(quality);
      const Bitmap plain = Draw(side, environment, scene);
      quality.depthPrepass = true;
      renderer_->SetQuality(quality);
      const Bitmap prepassed = Draw(side, environment, scene);
      // Read before the next Draw, whose frame has counts of its own.
      const RenderStats& stats = renderer_->Stats();
      EXPECT_GT(stats.prepassTriangles, 0);
      // The ground and the two boxes have only 4 + 12 + 12 = 28 triangles, so the share stays
      // small only if the spheres are not among them.
      EXPECT_LT(stats.prepassTriangles, stats.triangles / 4) << "the spheres are left out of the prepass";
      // The prepass stays on, so the third picture tests both settings together.
      quality.drawInParts = true;
      renderer_->SetQuality(quality);
      const Bitmap inParts = Draw(side, environment, scene);
      const std::string what = std::string(full ? "full" : "simple") + " lighting, " + (soft ? "soft" : "hard");
      EXPECT_TRUE(plain.rgba == prepassed.rgba) << what << ": the depth prepass must not change a pixel";
      EXPECT_TRUE(plain.rgba == inParts.rgba) << what << ": nor handing the frame over in parts";
      EXPECT_GT(Luminance(PixelAt(plain, sunFace.x, sunFace.y)),
                Luminance(PixelAt(plain, shadeFace.x, shadeFace.y)) + 25.0f)
          << what;
    }
  }
  renderer_->SetQuality(original);
}

TEST_F(RendererTest, TheSceneTargetSmoothsEdgesWithSamplesAndStretchesAScaledScene) {
  const MaterialId white = Glowing({1, 1, 1});
  const RenderCamera camera = LookAt({0, 0, 3}, {0, 0, 0});
  // A tilted quad has edges that cut through pixels all along their length; upright edges could
  // fall between pixels and leave little to smooth.
  const glm::mat4 tilted = glm::rotate(glm::mat4(1.0f), 0.3f, glm::vec3(0, 0, 1));
  // Begin says what size to draw at, which can be smaller than the window, and the renderer must
  // be given that size. End brings the picture to the window, so the capture has to wait for it.
  const auto draw = [&](SceneTarget& target) {
    const glm::ivec2 size = target.Begin({kWidth, kHeight});
    renderer_->BeginFrame(size.x, size.y);
    renderer_->Submit(quad_, {&white, 1}, tilted);
    renderer_->Render(camera, Dark());
    target.End();
    return Capture();
  };
  // Grey levels between black and white appear only along edges that are smoothed (or stretched).
  const auto greys = [](const Bitmap& image) {
    int count = 0;
    // The red channel is enough, since white on black has equal channels. Each comparison adds 1
    // or 0.
    for (size_t i = 0; i < image.rgba.size(); i += 4) count += image.rgba[i] > 30 && image.rgba[i] < 225;
    return count;
  };
  SceneTarget direct;
  const Bitmap sharp = draw(direct);
  const int hard = greys(sharp);
  // Not every driver offers 4 samples; the rest of the test does not need them.
  if (SceneTarget::MaxSamples() >= 4) {
    SceneTarget smooth;
    smooth.Configure(4, 1.0f);
    EXPECT_GT(greys(draw(smooth)), hard + 100) << "4 samples a pixel";
  }
  SceneTarget half;
  // No samples and half the size each way: the scene is drawn at 240 by 135 and stretched to 480
  // by 270, which spreads every edge over neighbouring pixels.
  half.Configure(0, 0.5f);
  const Bitmap stretched = draw(half);
  EXPECT_GT(greys(stretched), hard + 100) << "half the pixels, stretched";
  // Away from the edges nothing may change: the middle lies inside the quad, and pixel (3, 3) lies
  // on the black background.
  EXPECT_TRUE(NearColour(PixelAt(stretched, kWidth / 2, kHeight / 2), PixelAt(sharp, kWidth / 2, kHeight / 2), 2));
  EXPECT_TRUE(NearColour(PixelAt(stretched, 3, 3), {0, 0, 0}, 2));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A window without a depth buffer (asked for none because the settings draw the scene offscreen) still shows a scene
// drawn at its full size: offscreen, at the window's size, nearer surfaces in front.
TEST_F(RendererTest, AWindowWithoutDepthGetsTheFullSizeSceneOffscreen) {
  const MaterialId red = Glowing({1, 0, 0}), blue = Glowing({0, 0, 1});
  const RenderCamera camera = LookAt({0, 0, 3}, {0, 0, 0});
  SceneTarget target(false);
  const glm::ivec2 size = target.Begin({kWidth, kHeight});
  EXPECT_EQ(size, glm::ivec2(kWidth, kHeight));
  // In OpenGL framebuffer 0 is the window, so any other number means an offscreen target is bound.
  GLint drawnInto = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawnInto);
  EXPECT_NE(drawnInto, 0) << "not the window's own framebuffer";
  renderer_->BeginFrame(size.x, size.y);
  // The red quad up and to the right, so a picture turned or mirrored on its way to the window shows.
  const glm::vec3 upRight(0.6f, 0.4f, 0.0f);
  // The nearer quad is submitted first, so the farther one, coming later, has to be held back by
  // depth where they overlap.
  renderer_->Submit(quad_, {&red, 1}, glm::translate(glm::mat4(1.0f), upRight));
  renderer_->Submit(quad_, {&blue, 1}, glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -1}), glm::vec3(4.0f)));
  renderer_->Render(camera, Dark());
  target.End();
  const Bitmap image = Capture();
  const auto at = [&](glm::vec3 point) {
    const glm::ivec2 pixel = ToPixel(camera, point);
    return PixelAt(image, pixel.x, pixel.y);
  };
  // The mirrored point has x and y negated: (-0.6, -0.4). The red quad covers x from 0.1 to 1.1
  // and y from -0.1 to 0.9, so only the large blue quad can be there. A picture turned upside down
  // would move the red away from the first point.
  const Rgb front = at(upRight), mirrored = at(upRight * glm::vec3(-1, -1, 1));
  EXPECT_TRUE(front.r > 200 && front.b < 20) << "the nearer quad in front, where it was drawn";
  EXPECT_TRUE(mirrored.b > 200 && mirrored.r < 20) << "the farther one around it";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererTest, QualityIsBroughtIntoRangeAndToWhatTheDriverDoesWell) {
  const RenderQuality original = renderer_->Quality();
  // Every field is out of range in its own way: 3000 is no power of two and goes up to 4096, 64 is
  // brought down to the driver's limit, and the values that are not numbers get a fixed
  // replacement instead of the end of a range.
  renderer_->SetQuality(
      {.shadowMapSize = 3000, .shadowDistance = NAN, .anisotropy = 64, .drawDistance = -5.0f, .farDetailPixels = NAN});
  const RenderQuality& q = renderer_->Quality();
  EXPECT_EQ(q.farDetailPixels, 0.0f) << "not a number: always the full mesh";
  EXPECT_EQ(q.shadowMapSize, 4096) << "a power of two, no larger than 4096";
  EXPECT_EQ(q.shadowDistance, 60.0f);
  EXPECT_EQ(q.drawDistance, 0.0f);
  EXPECT_EQ(q.anisotropy, renderer_->Caps().maxAnisotropy);
  if (renderer_->Caps().software) {
    EXPECT_EQ(q.anisotropy, 1) << "software renderers never filter anisotropically";
  }
  // The low side: 7 rises to the smallest map of 256, a distance of -1 to 1, and an interval or
  // anisotropy of 0 to 1. Note that -1 and NaN give different distances, 1 and 60.
  renderer_->SetQuality({.shadowMapSize = 7, .shadowDistance = -1.0f, .anisotropy = 0, .shadowInterval = 0});
  EXPECT_EQ(renderer_->Quality().shadowMapSize, 256);
  EXPECT_EQ(renderer_->Quality().shadowInterval, 1);
  EXPECT_EQ(renderer_->Quality().shadowDistance, 1.0f);
  EXPECT_EQ(renderer_->Quality().anisotropy, 1);
  renderer_->SetQuality(original);
}

// A wheel drawn from the plainest far detail whose leaving-out would cover less than the quality's pixels: the
// switches stand at distances set by each detail's error, the screen's size and the wheel's scale. In the shadow
// map the plainest detail straying less than a texel. Past the first switch the two look the same but for the odd
// edge pixel.
TEST_F(RendererTest, MeshesSmallOnScreenDrawTheirFarDetails) {
  const char* const name = "car/sedan/wheel";
  const MeshId wheel = renderer_->FindMesh(name);
  const MeshId fullOnly = renderer_->AddMesh(GetMesh(name));  // the same mesh, with no far detail to draw
  const std::vector<FarDetail> far = BuildFarDetails(name);
  // Stops the test here if the number differs, because far[0] to far[2] are indexed below.
  ASSERT_EQ(far.size(), 3u) << "two coarser wheels and a drum";
  const auto triangles = [](const MeshData& mesh) { return static_cast<int>(mesh.indices.size() / 3); };
  // Indexed by level: 0 is the full mesh and level n is far[n - 1]. The triangle count of a frame
  // with just the wheel therefore tells which level was drawn.
  const int levelTriangles[] = {triangles(GetMesh(name)), triangles(far[0].mesh), triangles(far[1].mesh),
                                triangles(far[2].mesh)};

  // The camera looks down -Z at the wheel; `distance` is to the nearest point of its bounds.
  const float pixelsPerUnit = 0.5f * kHeight / std::tan(0.5f * RenderCamera{}.fovY);
  // An error e seen from distance d covers e * pixelsPerUnit / d pixels, so it covers exactly one
  // at d = e * pixelsPerUnit. With an error of 0.01 and 200 pixels per unit, the switch would
  // stand at 2.
  const float switchAt = far[0].error * pixelsPerUnit, drumAt = far[2].error * pixelsPerUnit;
  const float depth = GetMesh(name).boundsMax.z;
  const MaterialId grey = Concrete();
  const RenderQuality original = renderer_->Quality();
  const auto draw = [&](MeshId mesh, float distance, float scale, float farDetailPixels) {
    RenderQuality quality = original;
    quality.farDetailPixels = farDetailPixels;
    renderer_->SetQuality(quality);
    // The camera backs off by the wheel's scaled half depth as well, so that `distance` is
    // measured from its front and not from its centre.
    return Draw(LookAt({0, 0, distance + depth * scale}, {0, 0, 0}), EvenLight(), [&] {
      renderer_->Submit(mesh, {&grey, 1}, glm::scale(glm::mat4(1.0f), glm::vec3(scale)));
    });
  };
  struct Case {
    const char* what;
    float distance;  // metres
    float scale, farDetailPixels;
    int level;  // 0 the full mesh
  };
  // At 1.25 times the switch distance the error covers 1 / 1.25 = 0.8 pixel, so the coarser mesh
  // may be used. Three times as far but four times as large gives 4 / 3 pixels, too many. Allowing
  // two pixels halves the switch distance, so 0.8 of it is already past.
  const Case cases[] = {
      {"short of the first switch", 0.8f * switchAt, 1.0f, 1.0f, 0},
      {"past it", 1.25f * switchAt, 1.0f, 1.0f, 1},
      {"past the drum's switch", 1.25f * drumAt, 1.0f, 1.0f, 3},
      {"past both, full detail asked for", 1.25f * drumAt, 1.0f, 0.0f, 0},
      {"three times as far, four times the size", 3.0f * switchAt, 4.0f, 1.0f, 0},
      {"short of the first, two pixels allowed", 0.8f * switchAt, 1.0f, 2.0f, 1},
  };
  for (const Case& c : cases) {
    // The picture is not needed here, only the counters the frame leaves behind.
    draw(wheel, c.distance, c.scale, c.farDetailPixels);
    EXPECT_EQ(renderer_->Stats().farDetails, c.level > 0 ? 1 : 0) << c.what;
    EXPECT_EQ(renderer_->Stats().triangles, levelTriangles[c.level]) << c.what;
  }

  // The same view twice: once with the mesh that may switch to its far detail, once with the copy
  // that has none.
  const Bitmap farImage = draw(wheel, 1.25f * switchAt, 1.0f, 1.0f);
  const Bitmap fullImage = draw(fullOnly, 1.25f * switchAt, 1.0f, 1.0f);
  // The corner pixel is background, so a pixel that differs from it belongs to the wheel.
  const Rgb sky = PixelAt(fullImage, 0, 0);
  int wheelPixels = 0, differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      wheelPixels += NearColour(PixelAt(fullImage, x, y), sky, 2) ? 0 : 1;
      differing += NearColour(PixelAt(farImage, x, y), PixelAt(fullImage, x, y), 24) ? 0 : 1;
    }
  }
  // Makes sure the wheel is large enough to judge: at 200 pixels the limit below still allows
  // fewer than 10 to differ.
  ASSERT_GT(wheelPixels, 200);
  EXPECT_LT(differing, wheelPixels / 20) << "of " << wheelPixels << " wheel pixels";

  RenderQuality coarse = original;
  coarse.shadowMapSize = 512;
  coarse.farDetailPixels = 1.0f;
  // The same scene with far details allowed and then forbidden: the shadow map gets the drum first
  // and the full wheel second, while the picture itself shows the full wheel both times.
  for (const float farDetailPixels : {1.0f, 0.0f}) {
    coarse.farDetailPixels = farDetailPixels;
    renderer_->SetQuality(coarse);
    Draw(LookAt({0, 0.9f, 1.0f}, {0, 0.4f, 0}), RenderEnvironment{}, [&] {
      // The ground does not cast, so the shadow triangles counted are the wheel's alone.
      renderer_->Submit(quad_, {&grey, 1}, Ground(20.0f), false);
      renderer_->Submit(wheel, {&grey, 1}, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.4f, 0)));
    });
    EXPECT_EQ(renderer_->Stats().farDetails, 0) << "close to the camera";
    EXPECT_EQ(renderer_->Stats().shadowTriangles, levelTriangles[farDetailPixels > 0.0f ? 3 : 0])
        << "a shadow texel is larger than what the drum leaves out";
  }
  renderer_->SetQuality(original);
}

TEST_F(RendererTest, FogHidesDistantGroundUnderTheSky) {
  RenderEnvironment environment;
  environment.fogColor = glm::vec3(0.9f, 0.5f, 0.2f);
  environment.fogStart = 10.0f;
  environment.fogEnd = 60.0f;
  environment.skyZenith = glm::vec3(0.1f, 0.3f, 0.9f);
  environment.skyHorizon = glm::vec3(0.5f, 0.6f, 0.9f);
  MaterialDef grass;
  grass.baseColor = glm::vec4(0.2f, 0.6f, 0.2f, 1.0f);
  const MaterialId green = renderer_->CreateMaterial(grass);
  // The camera looks level from 1.7 m up, which puts the horizon on the middle row: ground below
  // it, sky above.
  const RenderCamera camera = LookAt({0, 1.7f, 0}, {0, 1.7f, -10});
  // The ground reaches 2000 m ahead, so it fills the rows just under the horizon, where the fog
  // must hide it.
  const Bitmap image = Draw(camera, environment, [&] { renderer_->Submit(quad_, {&green, 1}, Ground(4000.0f)); });

  // Beyond fogEnd at 60 m only the fog colour is left: 0.9, 0.5 and 0.2 times 255 are 230, 128 and
  // 51. The grass would be mostly green.
  EXPECT_TRUE(NearColour(PixelAt(image, kWidth / 2, kHeight / 2 + 4), {230, 128, 51}, 6)) << "ground 100 m away";
  // Three rows from the bottom the ground is nearer than fogStart, so no fog is mixed in.
  const Rgb near = PixelAt(image, kWidth / 2, kHeight - 3);
  EXPECT_GT(near.g, near.r + 30) << "ground 3 m away keeps its own colour";
  const Rgb sky = PixelAt(image, kWidth / 2, 2);
  EXPECT_GT(sky.b, sky.r + 60) << "the sky above the horizon is blue";
}

TEST_F(RendererTest, CopiesOfAMeshPartWithOneMaterialAreOneDrawCall) {
  const MaterialId red = Glowing({1, 0, 0});
  const MaterialId blue = Glowing({0, 0, 1});
  struct Case {
    const char* what;
    std::function<void(int i, glm::mat4 at)> submit;
    int drawCalls, instances, culled, shadowDrawCalls;
  };
  // The shadow map needs no colour, so two materials still make one shadow draw call, but two
  // meshes make two. Mirrored copies need a call of their own in the picture, though not in the
  // shadow map. The colours are opaque, so no sorting by distance splits the groups.
  const Case cases[] = {
      {"one mesh, one material",
       [&](int, glm::mat4 at) {
         renderer_->Submit(box_, {&red, 1}, at);
       },
       1, 100, 0, 1},
      {"two materials",
       [&](int i, glm::mat4 at) {
         renderer_->Submit(box_, {i % 2 ? &red : &blue, 1}, at);
       },
       2, 100, 0, 1},
      {"two meshes",
       [&](int i, glm::mat4 at) {
         renderer_->Submit(i % 2 ? box_ : quad_, {&red, 1}, at);
       },
       2, 100, 0, 2},
      {"half mirrored",
       [&](int i, glm::mat4 at) {
         renderer_->Submit(box_, {&red, 1}, i % 2 ? glm::scale(at, glm::vec3(-1, 1, 1)) : at);
       },
       2, 100, 0, 1},
      {"no shadows",
       [&](int, glm::mat4 at) {
         renderer_->Submit(box_, {&red, 1}, at, false);
       },
       1, 100, 0, 0},
      {"30 behind the camera",
       [&](int i, glm::mat4 at) {
         // The first 30 stand at z from -9 to -5; moved by 80 they are at 71 to 75, behind the
         // camera at z = 40.
         renderer_->Submit(box_, {&red, 1}, i < 30 ? glm::translate(at, glm::vec3(0, 0, 80)) : at);
       },
       1, 70, 30, 1},
  };
  const RenderCamera camera = LookAt({0, 20, 40}, {0, 0, 0});
  for (const Case& c : cases) {
    Draw(camera, RenderEnvironment{}, [&] {
      for (int i = 0; i < 100; ++i) {
        // A grid of ten by ten, 2 m apart, from -9 to 9. i / 10 is a whole-number division and
        // gives the row.
        c.submit(i, glm::translate(glm::mat4(1.0f), glm::vec3(i % 10 * 2.0f - 9.0f, 1.0f, i / 10 * 2.0f - 9.0f)));
      }
    });
    const RenderStats& stats = renderer_->Stats();
    // Submissions count what was handed in, so culled objects are included: 70 instances and 30
    // culled make 100.
    EXPECT_EQ(stats.submissions, 100) << c.what;
    EXPECT_EQ(stats.drawCalls, c.drawCalls) << c.what;
    EXPECT_EQ(stats.instances, c.instances) << c.what;
    EXPECT_EQ(stats.culled, c.culled) << c.what;
    EXPECT_EQ(stats.shadowDrawCalls, c.shadowDrawCalls) << c.what;
  }
}

TEST_F(RendererTest, TransparentSurfacesBlendBackToFrontWhateverTheSubmitOrder) {
  const MaterialId red = Glowing({1, 0, 0}, 0.5f);
  const MaterialId blue = Glowing({0, 0, 1}, 0.5f);
  const RenderCamera camera = LookAt({0, 0, 0}, {0, 0, -1});
  // Twice as far and twice as large: both quads cover the same part of the screen, so the middle
  // pixel shows both.
  const glm::mat4 nearQuad = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -5}), glm::vec3(4.0f));
  const glm::mat4 farQuad = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -10}), glm::vec3(8.0f));
  const Bitmap nearFirst = Draw(camera, Dark(), [&] {
    renderer_->Submit(quad_, {&red, 1}, nearQuad);
    renderer_->Submit(quad_, {&blue, 1}, farQuad);
  });
  const Bitmap farFirst = Draw(camera, Dark(), [&] {
    renderer_->Submit(quad_, {&blue, 1}, farQuad);
    renderer_->Submit(quad_, {&red, 1}, nearQuad);
  });
  // With plain blending at alpha 0.5 the near quad gives half of its colour, and the far one keeps
  // half of its half, a quarter. Red must therefore lead; drawn in the wrong order, blue would.
  const Rgb centre = PixelAt(nearFirst, kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, centre.b + 40) << "the near red glass is over the far blue one";
  EXPECT_GT(centre.b, 30) << "the blue one shows through";
  // The other submit order has to give the same pixel, with 1 allowed for rounding.
  EXPECT_TRUE(NearColour(PixelAt(farFirst, kWidth / 2, kHeight / 2), centre, 1));
}

TEST_F(RendererTest, MissingMaterialsRepeatTheLastOne) {
  const MaterialId red = Glowing({1, 0, 0});
  const MaterialId green = Glowing({0, 1, 0});
  const MaterialId blue = Glowing({0, 0, 1});
  const RenderCamera camera = LookAt({0, 0, 2}, {0, 0, 0});
  struct Case {
    const char* what;
    std::vector<MaterialId> materials;
    Rgb left, right;
  };
  // An emitted channel of 1 shows as 246 on screen here, which the checks below accept within 3.
  const Rgb r{246, 0, 0}, g{0, 246, 0};
  // With fewer materials than parts the last one is used for the rest, and with more the extra
  // ones are ignored.
  const Case cases[] = {
      {"one for two parts", {red}, r, r},
      {"one each", {red, green}, r, g},
      {"more than parts", {red, green, blue}, r, g},
  };
  for (const Case& c : cases) {
    const Bitmap image = Draw(camera, Dark(), [&] { renderer_->Submit(twoPartQuad_, c.materials, glm::mat4(1.0f)); });
    // The parts meet at x = 0 and each is half a unit wide, so -0.25 and 0.25 are their middles.
    const glm::ivec2 left = ToPixel(camera, {-0.25f, 0, 0});
    const glm::ivec2 right = ToPixel(camera, {0.25f, 0, 0});
    EXPECT_TRUE(NearColour(PixelAt(image, left.x, left.y), c.left, 3)) << c.what;
    EXPECT_TRUE(NearColour(PixelAt(image, right.x, right.y), c.right, 3)) << c.what;
  }
  // With an empty list there is no last material to repeat. The test asks only that both halves
  // look the same, not for a certain colour.
  const Bitmap plain = Draw(camera, RenderEnvironment{}, [&] { renderer_->Submit(twoPartQuad_, {}, glm::mat4(1.0f)); });
  const glm::ivec2 left = ToPixel(camera, {-0.25f, 0, 0});
  const glm::ivec2 right = ToPixel(camera, {0.25f, 0, 0});
  EXPECT_TRUE(NearColour(PixelAt(plain, left.x, left.y), PixelAt(plain, right.x, right.y), 2)) << "no materials";
}

TEST_F(RendererTest, MirroredModelsStayVisible) {
  const MaterialId green = Glowing({0, 1, 0});
  const RenderCamera camera = LookAt({0, 0, 2}, {0, 0, 0});
  const Bitmap image = Draw(camera, Dark(), [&] {
    // A scale of -1 along one axis turns counter-clockwise triangles clockwise, so they would be
    // dropped as back faces unless the renderer allows for it.
    renderer_->Submit(quad_, {&green, 1}, glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)));
  });
  EXPECT_TRUE(NearColour(PixelAt(image, kWidth / 2, kHeight / 2), {0, 246, 0}, 3));
}

TEST_F(RendererTest, TexturesComeFromSpritesOrFromCode) {
  MaterialDef textured;
  textured.baseColor = glm::vec4(1.0f);
  textured.roughness = 1.0f;
  textured.texture = "halves";  // a sprite: red left half, blue right half
  const MaterialId halves = renderer_->CreateMaterial(textured);
  const RenderCamera camera = LookAt({0, 0, 2}, {0, 0, 0});
  const glm::ivec2 left = ToPixel(camera, {-0.25f, 0, 0});
  const glm::ivec2 right = ToPixel(camera, {0.25f, 0, 0});
  const auto draw = [&](MaterialId material) {
    // The span points at this lambda's own parameter, which lives until Draw has returned.
    return Draw(camera, EvenLight(), [&] { renderer_->Submit(quad_, {&material, 1}, glm::mat4(1.0f)); });
  };

  Bitmap image = draw(halves);
  Rgb l = PixelAt(image, left.x, left.y), r = PixelAt(image, right.x, right.y);
  EXPECT_GT(l.r, l.b + 150);
  EXPECT_GT(r.b, r.r + 150);

  Bitmap green;
  green.width = green.height = 2;
  // 2 * 2 pixels of 4 bytes are 16 zeros; the loop then sets green and alpha of each pixel to 255.
  green.rgba.assign(16, 0);
  for (int i = 0; i < 4; ++i) green.rgba[i * 4 + 1] = green.rgba[i * 4 + 3] = 255;
  // Added under the name the material already uses. The material is not created again before the
  // next draw, so it has to pick up the new picture by itself.
  ASSERT_TRUE(renderer_->AddTexture("halves", green));
  image = draw(halves);
  l = PixelAt(image, left.x, left.y);
  EXPECT_GT(l.g, l.r + 150) << "a texture made in code replaces the sprite for materials already using it";

  textured.texture = "no such texture";
  // The base colour is white, so under even light a bright pixel shows that the missing texture
  // did not turn the surface dark.
  image = draw(renderer_->CreateMaterial(textured));
  l = PixelAt(image, left.x, left.y);
  EXPECT_GT(Luminance(l), 200.0f) << "an unknown texture draws the plain colour";
}

// Every texture is mipmapped, whether its levels are plain or, for pictures with see-through parts on a software
// renderer, compressed: a checker repeated a thousand times over a quad shows its squares near and their average far.
TEST_F(RendererTest, TexturesShowTheirSquaresNearAndTheirAverageFar) {
  struct Case {
    const char* what;
    bool seeThrough;  // the black squares are see-through white instead, over a black sky
    int farLevel;     // the far quad's display value: the squares averaged as light, or blended half over black
  };
  // Half the light of white on a 2.2 display curve is about 186. White at half alpha over black is
  // instead mixed in display values: 255 / 2 is about 128.
  const Case cases[] = {{"an opaque picture", false, 186}, {"a picture with see-through squares", true, 128}};
  for (const Case& c : cases) {
    Bitmap checker;  // 8 squares a side
    checker.width = checker.height = 64;
    checker.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const bool white = (x / 8 + y / 8) % 2 == 0;
        uint8_t* p = checker.PixelAt(x, y);
        // See-through squares stay white under their alpha of 0, so averaging can change only how
        // much shows and never darkens the colour.
        p[0] = p[1] = p[2] = white || c.seeThrough ? 255 : 0;
        p[3] = white || !c.seeThrough ? 255 : 0;
      }
    }
    // Each case has its own texture name, so the second does not replace the first.
    const std::string name = std::string("checker ") + c.what;
    ASSERT_TRUE(renderer_->AddTexture(name, checker));
    MaterialDef textured;
    textured.baseColor = glm::vec4(1.0f);
    textured.roughness = 1.0f;
    textured.texture = name;
    textured.transparent = c.seeThrough;
    textured.uvScale = glm::vec2(32.0f);
    const MaterialId repeated = renderer_->CreateMaterial(textured);
    const RenderCamera camera = LookAt({0, 0, 2}, {0, 0, 0});
    // The same definition is used again with only the repeat changed: the first material shows 32
    // repeats across the quad, this one shows a single one.
    textured.uvScale = glm::vec2(1.0f);
    const MaterialId once = renderer_->CreateMaterial(textured);

    // Near: one repeat filling the view, so both colours show.
    Bitmap image = Draw(camera, EvenLight(), [&] {
      renderer_->Submit(quad_, {&once, 1}, glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)));
    });
    // Starting from the wrong ends lets the first sample set both values.
    float darkest = 255.0f, brightest = 0.0f;
    for (int y = kHeight / 4; y < kHeight * 3 / 4; y += 4) {
      for (int x = kWidth / 4; x < kWidth * 3 / 4; x += 4) {
        darkest = std::min(darkest, Luminance(PixelAt(image, x, y)));
        brightest = std::max(brightest, Luminance(PixelAt(image, x, y)));
      }
    }
    EXPECT_LT(darkest, 40.0f) << c.what;
    EXPECT_GT(brightest, 220.0f) << c.what;

    // Far: 32 repeats, 256 squares across some 120 pixels, so only the small levels, where squares average, show.
    image = Draw(camera, EvenLight(), [&] { renderer_->Submit(quad_, {&repeated, 1}, glm::mat4(1.0f)); });
    // Twenty-five spots around the middle, all inside the quad. Each must be near the average, so
    // no single square may stand out.
    for (int y = kHeight / 2 - 20; y <= kHeight / 2 + 20; y += 10) {
      for (int x = kWidth / 2 - 20; x <= kWidth / 2 + 20; x += 10) {
        EXPECT_NEAR(Luminance(PixelAt(image, x, y)), static_cast<float>(c.farLevel), 12.0f)
            << c.what << " at " << x << ", " << y;
      }
    }
  }
}

// Roads, ramps and walls are one unit box scaled to size: a world-tiled texture must keep its size on each face,
// however the box is stretched, turned or placed.
TEST_F(RendererTest, WorldTiledTexturesRepeatPerMetreOnStretchedBoxes) {
  Bitmap checker;  // black and white squares, two of each colour a repeat: squares of half a metre at uvScale 1
  checker.width = checker.height = 64;
  checker.rgba.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = checker.PixelAt(x, y);
      // Four squares of 32 pixels, white where x and y are in the same half. One repeat is a
      // metre, so a square is half a metre.
      p[0] = p[1] = p[2] = (x < 32) == (y < 32) ? 255 : 0;
      p[3] = 255;
    }
  }
  ASSERT_TRUE(renderer_->AddTexture("checker", checker));
  MaterialDef tiled;
  tiled.baseColor = glm::vec4(1.0f);
  tiled.roughness = 1.0f;
  tiled.texture = "checker";
  tiled.worldTiling = true;
  const MaterialId material = renderer_->CreateMaterial(tiled);

  const glm::mat4 identity(1.0f);
  struct Case {
    const char* what;
    // The stretch is different along each axis, so squares that followed the box's own uv would
    // come out long and thin.
    glm::mat4 model;  // of the 2 m test box
    glm::vec3 face;   // local normal of the face looked at
    glm::ivec2 axes;  // the world axes that face's texture runs along
    glm::vec3 eye;
  };
  // The ramp's face is tilted by 10 degrees, yet its texture still runs along world x and z. The
  // last wall faces -x, so its squares follow z and y.
  const Case cases[] = {
      {"a road 8 m by 2 m",
       glm::scale(glm::translate(identity, {0.3f, 0, 0.2f}), {4, 0.1f, 1}),
       {0, 1, 0},
       {0, 2},
       {0.3f, 9, 7}},
      {"a ramp 8 m long pitched 10 degrees",
       glm::scale(glm::rotate(glm::translate(identity, {0.1f, 0, -0.4f}), glm::radians(10.0f), {1, 0, 0}),
                  {1, 0.1f, 4}),
       {0, 1, 0},
       {0, 2},
       {7, 7, 0}},
      {"a wall's long side",
       glm::scale(glm::translate(identity, {-0.2f, 0, 0}), {4, 1.5f, 0.1f}),
       {0, 0, 1},
       {0, 1},
       {0.5f, 2, 9}},
      {"a wall's long side turned to face -x",
       glm::scale(glm::translate(identity, {0, 0.1f, 0.3f}), {0.1f, 1.5f, 4}),
       {-1, 0, 0},
       {2, 1},
       {-9, 2, 0.5f}},
  };
  for (const Case& c : cases) {
    // The fourth column of the matrix is the box's position, so the camera looks at its centre.
    const RenderCamera camera = LookAt(c.eye, glm::vec3(c.model[3]));
    const Bitmap image = Draw(camera, EvenLight(), [&] { renderer_->Submit(box_, {&material, 1}, c.model); });
    // Over a grid on the face, each pixel's colour must follow the squares of its world position. Which colour a
    // square has depends on the face's orientation, so what is checked is that it is the same for all of them.
    const glm::vec3 across = std::abs(c.face.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    // Two directions at right angles within the face, in the box's own space, where each side lies
    // at distance 1 from the centre.
    const glm::vec3 along = glm::cross(c.face, across);
    // Too near a square's edge for the filtered texture to be clearly one colour.
    const auto nearEdge = [](float square) { return std::abs(square - std::round(square)) < 0.15f; };
    int samples = 0, flipped = 0, white = 0;
    // Steps of 0.1 from -0.9 to 0.9 cover the face and stay off its rim, where a pixel could
    // belong to the next side.
    for (float a = -0.9f; a <= 0.9f; a += 0.1f) {
      for (float b = -0.9f; b <= 0.9f; b += 0.1f) {
        const glm::vec3 world = glm::vec3(c.model * glm::vec4(c.face + a * across + b * along, 1.0f));
        // Two squares a metre. The point x = 1.3, z = -0.2 gives 2.6 and -0.4, which lie in
        // squares 2 and -1; their sum of 1 is odd.
        const glm::vec2 squares = 2.0f * glm::vec2(world[c.axes.x], world[c.axes.y]);
        if (nearEdge(squares.x) || nearEdge(squares.y)) continue;
        // floor and not a plain cast, which would put -0.4 and 0.4 in the same square 0. The test
        // for a remainder of 0 also holds for negative sums.
        const bool even = static_cast<int>(glm::floor(squares.x) + glm::floor(squares.y)) % 2 == 0;
        const glm::ivec2 pixel = ToPixel(camera, world);
        const bool bright = Luminance(PixelAt(image, pixel.x, pixel.y)) > 128.0f;
        ++samples;
        white += bright;
        flipped += bright != even;
      }
    }
    // Skipping points near edges thins the grid out, so this makes sure enough of them are left to
    // prove something.
    ASSERT_GT(samples, 60) << c.what;
    EXPECT_TRUE(flipped == 0 || flipped == samples)
        << c.what << ": " << std::min(flipped, samples - flipped) << " of " << samples
        << " points show the other colour than their world position's square";
    EXPECT_GT(white, samples / 4) << c.what << ": both colours show";
    EXPECT_LT(white, samples * 3 / 4) << c.what << ": both colours show";
  }
}

TEST_F(RendererTest, BadInputIsRejectedWithoutHarm) {
  MeshData broken = MakeQuad(1.0f);
  // The quad has 8 vertices, so index 1000 points at nothing and the mesh gets no id.
  broken.indices[0] = 1000;
  EXPECT_EQ(renderer_->AddMesh(broken), MeshId::None);
  EXPECT_EQ(renderer_->FindMesh("no mesh of this name"), MeshId::None);
  // Asked again, because a name that was not found once must give the same answer the next time.
  EXPECT_EQ(renderer_->FindMesh("no mesh of this name"), MeshId::None);

  const MaterialId unknown = static_cast<MaterialId>(99999);
  const RenderCamera camera = LookAt({0, 0, 3}, {0, 0, 0});
  // Five submits with bad ids or matrices. All of them must get through Render without stopping
  // the frame.
  Draw(camera, RenderEnvironment{}, [&] {
    renderer_->Submit(MeshId::None, {}, glm::mat4(1.0f));
    renderer_->Submit(static_cast<MeshId>(12345), {}, glm::mat4(1.0f));
    renderer_->Submit(quad_, {&unknown, 1}, glm::mat4(1.0f));
    renderer_->Submit(quad_, {}, glm::mat4(0.0f));
    renderer_->Submit(quad_, {}, glm::mat4(NAN));
  });
  // The two counters do not overlap: 2 rejected and 3 accepted make the five.
  EXPECT_EQ(renderer_->Stats().rejected, 2);
  EXPECT_EQ(renderer_->Stats().submissions, 3);

  RenderEnvironment odd;
  // A direction of length zero cannot be normalised, and NaN as intensity would spread to every
  // lit pixel.
  odd.sunDirection = glm::vec3(0.0f);
  odd.fogDensity = -1.0f;
  odd.sunIntensity = NAN;
  const Bitmap image = Draw(camera, odd, [&] { renderer_->Submit(quad_, {}, glm::mat4(1.0f)); });
  EXPECT_GT(Luminance(PixelAt(image, kWidth / 2, kHeight / 2)), 20.0f) << "still lit with the default sun";

  renderer_->BeginFrame(0, 0);  // a minimised window
  // With a height of 0 an aspect ratio would divide by zero, so submitting and rendering must cope
  // with a frame that has no size.
  renderer_->Submit(quad_, {}, glm::mat4(1.0f));
  renderer_->Render(camera, RenderEnvironment{});
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace ds::testing
