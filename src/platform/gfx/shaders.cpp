/*
 * Holds the GLSL for lit surfaces, for depth-only drawing and for the sky. The surface vertex
 * stage hands world position and normal to the fragment stage, which lights them, looks up the
 * sun's shadow map and mixes in fog. That map has to be drawn before the surfaces that sample it.
 * Light is added up in linear colour, and both the surface and the sky end in ToDisplay, so fogged
 * ground and horizon get the same encoding and meet without a step. The texts carry no #version
 * line, so one has to be put in front, before any #define.
 */
#include "platform/gfx/shaders.h"

namespace ds::shaders {

// Has no main of its own: it must stand before the surface and sky fragment texts, which call
// ToDisplay. The roll-off leaves the knee with slope 1, so no edge shows there, and it approaches
// 1 without passing it: 1.0 becomes 0.8 + 0.2 * (1 - exp(-1)) = 0.926, and 2.0 about 0.9995. The
// clamp in EncodeSrgb keeps negative input away from sqrt. Its four factors add up to 0.99988, so
// full white still rounds to 255.
const char* const kDisplayColour = R"(
// Identity up to 0.8 so authored colours show as authored; brighter light rolls off smoothly instead of clipping.
vec3 RollOffHighlights(vec3 c) {
  const float knee = 0.8;
  vec3 over = max(c - knee, vec3(0.0));
  return min(c, vec3(knee)) + (1.0 - knee) * (vec3(1.0) - exp(-over / (1.0 - knee)));
}
// x^(1/2.2) to within 0.53 of an 8-bit level, from square roots: on a software renderer pow is a logarithm and an
// exponential a channel, and these take about 7 % off its shading time.
vec3 EncodeSrgb(vec3 linear) {
  vec3 x = clamp(linear, 0.0, 1.0);
  vec3 root2 = sqrt(x);
  vec3 root4 = sqrt(root2);
  vec3 root8 = sqrt(root4);
  return 0.8621815 * root2 + 0.2208881 * root4 - 0.0576061 * root8 - 0.0255868 * x;
}
vec3 ToDisplay(vec3 linear) {
  return EncodeSrgb(RollOffHighlights(linear));
}
)";

const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormalMatrix0;
layout(location = 8) in vec3 aNormalMatrix1;
layout(location = 9) in vec3 aNormalMatrix2;

uniform mat4 uViewProjection;

out vec3 vWorldPosition;
out vec3 vNormal;
invariant gl_Position;  // the same as the depth pass's to the bit, so a depth prepass never fights the surfaces

#ifdef TEXTURED
uniform vec2 uUvScale;
uniform bool uWorldTiling;  // uvs from the world position instead of the mesh, so uUvScale is repeats per metre
out vec2 vUv;

// The world position on the axis plane the normal points at most, upright and unmirrored seen from outside, laid
// out as the mesh library lays out a box's faces.
vec2 WorldUv(vec3 p, vec3 n) {
  vec3 a = abs(n);
  if (a.y >= a.x && a.y >= a.z) return vec2(p.x, n.y > 0.0 ? p.z : -p.z);
  if (a.x >= a.z) return vec2(n.x > 0.0 ? -p.z : p.z, -p.y);
  return vec2(n.z > 0.0 ? p.x : -p.x, -p.y);
}
#endif

void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal;
#ifdef TEXTURED
  vUv = (uWorldTiling ? WorldUv(world.xyz, vNormal) : aUv) * uUvScale;
#endif
  gl_Position = uViewProjection * world;
}
)";

// TEXTURED must be defined alike for both stages, since vUv links them. SunVisibility does not
// divide by w, so uShadowMatrix must be affine; points outside the map count as lit. With a fade
// from 50 to 60, a shadowed point at 55 is half lit. Linear fog from 80 to 500 covers half the
// colour at 290. The roughness floor of 0.045 keeps a2 above zero; at 0 the GGX term would be 0 /
// 0 where nDotH is 1. Since 1.4427 is 1 / ln 2, the plain highlight's exp2 is e^(shininess *
// (nDotH - 1)), close to nDotH^shininess without a pow.
const char* const kSurfaceFragment = R"(
// Variants, by a #define before this text: SOFT_SHADOWS (four filtered taps instead of one), FULL_LIGHTING
// (Cook-Torrance with a sky reflection instead of Lambert with a Blinn-Phong highlight), TEXTURED (the base colour
// times a texture; plain materials have a program without it, as a software renderer samples on both sides of a
// branch).
in vec3 vWorldPosition;
in vec3 vNormal;
out vec4 fragColor;

// Material (colours already linear).
uniform vec4 uBaseColor;
uniform vec3 uEmissive;
uniform vec2 uMetallicRoughness;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif

// Frame.
uniform vec3 uCameraPosition;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, density; density > 0 selects exponential-squared fog
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;  // world to shadow-map texture space (0..1)
uniform vec4 uShadow;        // texel world size, 1 / map size, fade start, fade end
uniform bool uShadows;       // false: no shadow map, everything facing the sun is lit

const float kPi = 3.14159265;

// x to the fifth, in multiplications (pow is a logarithm and an exponential on a software renderer).
float Pow5(float x) {
  float x2 = x * x;
  return x2 * x2 * x;
}

// 1 = lit, 0 = in shadow. Offsetting along the normal by about a texel keeps surfaces from shadowing themselves.
float SunVisibility(vec3 position, vec3 normal, float distanceToCamera) {
  vec3 p = (uShadowMatrix * vec4(position + normal * (1.5 * uShadow.x), 1.0)).xyz;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float depth = p.z - 0.0002;
#ifdef SOFT_SHADOWS
  // Four bilinear comparison taps: a smooth edge about two texels wide.
  float tap = 0.5 * uShadow.y;
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-tap, -tap), depth));
  lit += texture(uShadowMap, vec3(p.xy + vec2(tap, -tap), depth));
  lit += texture(uShadowMap, vec3(p.xy + vec2(-tap, tap), depth));
  lit += texture(uShadowMap, vec3(p.xy + vec2(tap, tap), depth));
  lit *= 0.25;
#else
  // One bilinear comparison tap: an edge one texel wide.
  float lit = texture(uShadowMap, vec3(p.xy, depth));
#endif
  float fade = clamp((distanceToCamera - uShadow.z) / (uShadow.w - uShadow.z), 0.0, 1.0);
  return mix(lit, 1.0, fade);
}

float FogAmount(float distanceToCamera) {
  if (uFog.z > 0.0) {
    float d = uFog.z * distanceToCamera;
    return 1.0 - exp(-d * d);
  }
  return clamp((distanceToCamera - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
}

void main() {
#ifdef TEXTURED
  vec4 base = uBaseColor * texture(uTexture, vUv);
#else
  vec4 base = uBaseColor;
#endif
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  vec3 toCamera = uCameraPosition - vWorldPosition;
  float distanceToCamera = length(toCamera);
  vec3 v = toCamera / max(distanceToCamera, 0.0001);
  vec3 l = uTowardsSun;
  vec3 h = normalize(l + v);
  float nDotL = max(dot(n, l), 0.0);
  float nDotV = max(dot(n, v), 0.0001);
  float nDotH = max(dot(n, h), 0.0);
  float metallic = uMetallicRoughness.x;
  float roughness = max(uMetallicRoughness.y, 0.045);
  float a = roughness * roughness;
  float a2 = a * a;
  vec3 f0 = mix(vec3(0.04), base.rgb, metallic);
  float sun = nDotL > 0.0 ? (uShadows ? SunVisibility(vWorldPosition, n, distanceToCamera) : 1.0) : 0.0;
  vec3 hemisphere = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);

#ifdef FULL_LIGHTING
  // Cook-Torrance with GGX distribution, Schlick-GGX geometry and Schlick Fresnel.
  float vDotH = max(dot(v, h), 0.0);
  float dTerm = nDotH * nDotH * (a2 - 1.0) + 1.0;
  float distribution = a2 / (kPi * dTerm * dTerm);
  float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
  float geometry = (nDotL / (nDotL * (1.0 - k) + k)) * (nDotV / (nDotV * (1.0 - k) + k));
  vec3 fresnel = f0 + (vec3(1.0) - f0) * Pow5(1.0 - vDotH);
  vec3 specular = distribution * geometry * fresnel / max(4.0 * nDotL * nDotV, 0.0001);
  vec3 diffuse = (vec3(1.0) - fresnel) * (1.0 - metallic) * base.rgb / kPi;
  // The sun colour is the light on a surface facing it, so a white wall in full sun shows the sun colour.
  vec3 colour = (diffuse + specular) * uSunColor * (kPi * nDotL * sun);

  // Sky and ground light, and a blurred sky reflection so metals are never black.
  vec3 r = reflect(-v, n);
  vec3 sky = r.y >= 0.0 ? mix(uSkyHorizon, uSkyZenith, sqrt(r.y)) : uAmbientGround;
  vec3 reflection = mix(sky, hemisphere, roughness);
  vec3 ambientFresnel = f0 + (max(vec3(1.0 - roughness), f0) - f0) * Pow5(1.0 - nDotV);
  colour += hemisphere * base.rgb * (1.0 - metallic) * (vec3(1.0) - ambientFresnel);
  colour += reflection * ambientFresnel;
#else
  // Lambert and a normalised Blinn-Phong highlight about as wide as the GGX one; metals take the ambient light in
  // their own colour, so they keep their tint without the sky reflection.
  float shininess = 2.0 / max(a2, 0.0005) - 2.0;
  float highlight = (shininess + 8.0) / (8.0 * kPi) * exp2(shininess * 1.4427 * (nDotH - 1.0));
  vec3 diffuse = (1.0 - metallic) * base.rgb / kPi;
  vec3 colour = (diffuse + f0 * highlight) * uSunColor * (kPi * nDotL * sun);
  colour += hemisphere * mix(base.rgb, f0, metallic);
#endif
  colour += uEmissive;

  colour = mix(colour, uFogColor, FogAmount(distanceToCamera));
  fragColor = vec4(ToDisplay(colour), base.a);
}
)";

// Uses the surface shader's attribute locations and skips those it does not need, so the same
// vertex layout serves both. Which view the depth is drawn from depends only on uViewProjection. A
// change to this position must be made in kSurfaceVertex as well, or surfaces drawn over a depth
// prepass would flicker.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;

uniform mat4 uViewProjection;
invariant gl_Position;

void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  gl_Position = uViewProjection * world;
}
)";

// Depth is written from gl_Position without any help from here. Nothing is discarded, so a caster
// leaves its full outline whatever its texture's alpha.
const char* const kShadowFragment = R"(
void main() {}
)";

// For vertex 1, (1 << 1) & 2 is 2 and 1 & 2 is 0, which gives (3, -1). With z equal to w the sky
// lies at depth 1, the far end of the range, so over a buffer cleared to 1 the depth test must let
// equal values pass. Leaving the translation out of the matrix keeps the sky still while the
// camera moves.
const char* const kSkyVertex = R"(
uniform mat4 uClipToDirection;  // inverse of projection × view-without-translation
out vec3 vDirection;

void main() {
  // Vertices 0, 1, 2 -> (-1, -1), (3, -1), (-1, 3): one triangle over the whole screen.
  vec2 clip = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 world = uClipToDirection * vec4(clip, 1.0, 1.0);
  vDirection = world.xyz / world.w;
  gl_Position = vec4(clip, 1.0, 1.0);
}
)";

// The interpolated direction varies in length, so it is normalized before its y serves as height.
// At up = 0.05 the smoothstep is halfway, and fog and gradient mix equally. The sun is added after
// that mix, so fog does not dim it: the disc is full within about 1.4 degrees of its centre and
// gone by about 2, while the power of 300 spreads a faint glow further out. At the centre this
// adds 4.25 times the sun colour, which ToDisplay brings back below 1.
const char* const kSkyFragment = R"(
in vec3 vDirection;
out vec4 fragColor;

uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uFogColor;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;

void main() {
  vec3 direction = normalize(vDirection);
  float up = direction.y;
  vec3 colour = mix(uSkyHorizon, uSkyZenith, pow(clamp(up, 0.0, 1.0), 0.6));
  // Below the horizon and just above it the sky meets the fog, so distant ground fades into it.
  colour = mix(uFogColor, colour, smoothstep(-0.02, 0.12, up));
  float towardsSun = max(dot(direction, uTowardsSun), 0.0);
  colour += uSunColor * (smoothstep(0.9994, 0.9997, towardsSun) * 4.0 + pow(towardsSun, 300.0) * 0.25);
  fragColor = vec4(ToDisplay(colour), 1.0);
}
)";

}  // namespace ds::shaders
