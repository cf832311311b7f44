#pragma once
// GLSL sources of the 3D renderer. Written for both GLSL 3.30 core and GLSL ES 3.00: no implicit int-to-float
// conversions, no features outside ES 3.00; BuildProgram adds the version line and default precisions.
// Vertex attribute locations match the mesh and instance buffers set up in renderer.cpp.

namespace ds::shaders {

// Colour helpers shared by every fragment shader that writes to the screen (soft highlight roll-off, sRGB encode).
extern const char* const kDisplayColour;

// Lit, shadowed, fogged surfaces; one instanced draw per mesh part and material. Variants by #define: see the text.
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;

// Depth only: from the sun for the shadow map, and from the camera for a depth prepass.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;

// A full-screen triangle at the far plane: the sky gradient, the sun disc and the horizon haze.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace ds::shaders
