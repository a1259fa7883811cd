#include "platform/sdl/gl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <mutex>

#include "engine/primitives.h"
#include "engine/render_scale.h"
#include "engine/resources.h"
#include "platform/sdl/screenshot.h"

namespace platform::sdl {
namespace {

// Serves both as the age limit and as the interval between sweeps in Evict. An entry therefore
// outlives its last use by 241 to 480 frames: last used in frame 239 it goes at 480, last used in
// frame 240 it goes at 720.
constexpr int64_t kEvictAfterFrames = 240;
// Side of the squares of ground a large mesh is split into for culling and ordering, metres.
constexpr float kChunkSize = 12.f;

// Shader bodies shared by both context kinds; Load prepends the version line.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;  // per instance (locations 3 to 6)
uniform mat4 uViewProj;
uniform vec4 uUvTransform;  // offset xy, scale zw
uniform mat4 uLightViewProj;
uniform float uShadowOffset;  // world units along the normal, against shadow acne
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
#ifdef SHADOWS
out vec3 vShadow;
#endif
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(aModel))) * aNormal;
  vUv = aUv * uUvTransform.zw + uUvTransform.xy;
#ifdef SHADOWS
  vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
  vShadow = (uLightViewProj * vec4(world.xyz + n * uShadowOffset, 1.0)).xyz * 0.5 + 0.5;
#endif
  gl_Position = uViewProj * world;
}
)";

const char* kMeshFs = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
#ifdef SHADOWS
in vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
#endif
uniform sampler2D uTexture;
uniform vec2 uShadow;  // on, texel size
uniform vec3 uPointPos;
uniform vec4 uPoint;  // colour, range (0: none)
uniform vec4 uColor;
uniform float uUnlit;
uniform float uEmission;
uniform float uRim;
uniform vec3 uLightDir;  // travel direction
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base = uColor * texture(uTexture, vUv);
  vec3 rgb = base.rgb;
  if (uUnlit < 0.5) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float lambert = max(dot(n, -uLightDir), 0.0);
#ifdef SHADOWS
    if (uShadow.x > 0.5 && lambert > 0.0) {
      // Four filtered taps, fading out towards the edge of the map.
      vec2 o = vec2(0.75 * uShadow.y);
      float lit = texture(uShadowMap, vec3(vShadow.xy + vec2(-o.x, -o.y), vShadow.z)) +
                  texture(uShadowMap, vec3(vShadow.xy + vec2(o.x, -o.y), vShadow.z)) +
                  texture(uShadowMap, vec3(vShadow.xy + vec2(-o.x, o.y), vShadow.z)) +
                  texture(uShadowMap, vec3(vShadow.xy + vec2(o.x, o.y), vShadow.z));
      vec2 edge = abs(vShadow.xy - 0.5) * 2.0;
      float fade = clamp((max(edge.x, edge.y) - 0.85) / 0.15, 0.0, 1.0);
      if (vShadow.z >= 1.0) fade = 1.0;
      lambert *= mix(lit * 0.25, 1.0, fade);
    }
#endif
    vec3 light = uAmbient + uLightColor * lambert + vec3(uEmission);
#ifdef POINT_LIGHT
    if (uPoint.w > 0.0) {
      vec3 d = uPointPos - vWorld;
      float dist = max(length(d), 0.001);
      float fall = clamp(1.0 - dist / uPoint.w, 0.0, 1.0);
      light += uPoint.rgb * (fall * fall * max(dot(n, d / dist), 0.0));
    }
#endif
    rgb *= light;
    // A pale edge where the surface turns away from the eye: a figure reads against any wall.
    float facing = 1.0 - abs(dot(n, normalize(uCameraPos - vWorld)));
    rgb += (uRim * facing * facing) * vec3(0.9, 0.93, 1.0);
  }
  if (uFog.z > 0.5) {
    float d = distance(vWorld, uCameraPos);
    float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    rgb = mix(uFogColor, rgb, f);
  }
  fragColor = vec4(rgb, base.a);
}
)";

// Quality 0's mesh shader: light worked out per vertex (the same on flat faces, which is most
// of what is drawn), both sides' light handed over so the pixel only picks one, fog per pixel
// from the interpolated position (long floor faces would fog wrongly per vertex). No branches:
// a software rasteriser runs both sides of one.
const char* kMeshLowVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;  // per instance (locations 3 to 6)
uniform mat4 uViewProj;
uniform vec4 uUvTransform;  // offset xy, scale zw
uniform vec3 uLightDir;     // travel direction
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
uniform float uEmission;
uniform float uRim;
uniform highp vec3 uCameraPos;
out vec2 vUv;
out vec3 vWorld;
out vec3 vLightFront;
out vec3 vLightBack;
out float vRim;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vec3 normal = transpose(inverse(mat3(aModel))) * aNormal;
  vec3 n = normal * inversesqrt(max(dot(normal, normal), 1e-20));
  float lambert = dot(n, -uLightDir);
  vec3 base = uAmbient + vec3(uEmission);
  vLightFront = mix(base + uLightColor * max(lambert, 0.0), vec3(1.0), uUnlit);
  vLightBack = mix(base + uLightColor * max(-lambert, 0.0), vec3(1.0), uUnlit);
  vec3 toEye = uCameraPos - world.xyz;
  float facing = 1.0 - abs(dot(n, toEye * inversesqrt(max(dot(toEye, toEye), 1e-20))));
  vRim = uRim * facing * facing;
  vUv = aUv * uUvTransform.zw + uUvTransform.xy;
  gl_Position = uViewProj * world;
}
)";

const char* kMeshLowFs = R"(
precision mediump float;
in highp vec2 vUv;
in highp vec3 vWorld;
in vec3 vLightFront;
in vec3 vLightBack;
in float vRim;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform highp vec3 uCameraPos;
uniform vec3 uFogColor;
uniform highp vec3 uFog;  // start, end, on
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base = uColor * texture(uTexture, vUv);
  vec3 rgb = base.rgb * (gl_FrontFacing ? vLightFront : vLightBack) + vRim * vec3(0.9, 0.93, 1.0);
  highp float d = distance(vWorld, uCameraPos);
  float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(uFogColor, rgb, mix(1.0, f, uFog.z)), base.a);
}
)";

// Turns pixels with y pointing down into clip space with y pointing up: on a 1920 x 1080 screen,
// pixel (0, 0) becomes (-1, 1) and (1920, 1080) becomes (1, -1).
const char* kUiVs = R"(
layout(location = 0) in vec2 aPosition;  // screen pixels, top-left origin
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;     // 0..1 across the element
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aParams;    // fill amount, circle, coverage-only texture
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
out vec3 vParams;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vColor = aColor;
  vParams = aParams;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0,
                     0.0, 1.0);
}
)";

// The fill cut uses the element's own coordinates, so a bar at 0.25 shows its left quarter even
// when the quad is rotated. For circles r reaches 1 at the middle of each side and about 1.41 in
// the corners, which become transparent; fwidth makes the soft rim about one pixel wide at any
// size.
const char* kUiFs = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
in vec3 vParams;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
  if (vLocal.x > vParams.x) discard;
  vec4 t = texture(uTexture, vUv);
  // Text is one channel of coverage: white, with that as alpha.
  if (vParams.z > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
  vec4 c = vColor * t;
  if (vParams.y > 0.5) {
    float r = length(vLocal - vec2(0.5)) * 2.0;
    float aa = max(fwidth(r), 0.0001);
    c.a *= 1.0 - smoothstep(1.0 - aa, 1.0, r);
  }
  fragColor = c;
}
)";

// Depth only, from the sun, for the shadow map.
const char* kShadowVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * (aModel * vec4(aPosition, 1.0));
}
)";

// Depth is written without help from the shader, so the body is empty; it exists because
// BuildProgram links a vertex and a fragment stage together.
const char* kShadowFs = R"(
void main() {}
)";

// One triangle covering the viewport, from the vertex index alone.
const char* kBlitVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1 because the scene's alpha holds whatever the materials wrote there, which
// has no meaning for the window. When the scene target is smaller than the window, the target's
// linear filter does the scaling here.
const char* kBlitFs = R"(
in vec2 vUv;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uTexture, vUv).rgb, 1.0);
}
)";

// Samples of a texture's pixels and identity, so that a new texture at a freed one's address
// is not mistaken for it.
uint32_t Fingerprint(const engine::Texture& t) {
  uint32_t h = 2166136261u;
  // Each value is folded into the running hash by xor and multiply, so the order of the values
  // matters as well as their content.
  auto mix = [&](uint32_t v) { h = (h ^ v) * 16777619u; };
  mix(uint32_t(t.width));
  mix(uint32_t(t.height));
  for (char c : t.name) mix(uint8_t(c));
  size_t pixels = t.rgba.size() / 4;
  if (pixels) {
    // Spreads a bounded number of samples over the image, since TextureOf calls this on each
    // lookup: 256 x 256 pixels give a step of 1074 and 62 samples, while images under 122 pixels
    // are read whole. A change that falls between samples goes unseen, so whoever edits pixels has
    // to change the version too.
    size_t step = std::max<size_t>(1, pixels / 61);
    for (size_t i = 0; i < pixels; i += step) {
      const uint8_t* p = &t.rgba[i * 4];
      // Packs the four bytes of a pixel into one word, so a pixel costs a single mixing step.
      mix(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
  }
  return h;
}

// Horizontal and vertical placement (0 start, 1 middle, 2 end) of a text alignment.
int HAlign(engine::TextAlign a) {
  // The result is a multiplier: BuildUI takes half the spare space times this number, so 0, 1 and
  // 2 give none, half or all of it. Alignments not named here, such as Top and Bottom, fall to the
  // middle.
  switch (a) {
    case engine::TextAlign::TopLeft:
    case engine::TextAlign::Left:
    case engine::TextAlign::BottomLeft:
      return 0;
    case engine::TextAlign::TopRight:
    case engine::TextAlign::Right:
    case engine::TextAlign::BottomRight:
      return 2;
    default:
      return 1;
  }
}
int VAlign(engine::TextAlign a) {
  // Same scale as HAlign for the vertical axis; Left and Right land in the default and are
  // centred.
  switch (a) {
    case engine::TextAlign::TopLeft:
    case engine::TextAlign::Top:
    case engine::TextAlign::TopRight:
      return 0;
    case engine::TextAlign::BottomLeft:
    case engine::TextAlign::Bottom:
    case engine::TextAlign::BottomRight:
      return 2;
    default:
      return 1;
  }
}

bool SameRect(const engine::ScreenRect& a, const engine::ScreenRect& b) {
  // An exact comparison is enough: PushQuad uses it to decide whether to extend a batch, and two
  // clips that differ by a rounding error merely cost one more draw.
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

QualityProfile QualityOf(int level) {
  // Values are positional and must follow the member order of QualityProfile. Levels below 0 act
  // as 0 and levels above 1 share the last row. A shadow map size of 0 switches the shadow pass
  // off in CameraOf, and the sample count is a wish that maxSamples_ still limits.
  if (level <= 0) return {0.75f, 0, 0.55f, 0, false, true, true};
  if (level == 1) return {1.f, 0, 0.8f, 1024, true, false, false};
  return {1.f, 4, 1.f, 2048, true, false, false};
}

float ViewScale(const QualityProfile& q, float requested) {
  if (!(requested > 0.f)) return q.renderScale;
  return std::clamp(requested, engine::RenderScaleGovernor::kMin,
                    engine::RenderScaleGovernor::kMax);
}

GLint GlRenderer::Program::U(const char* name) const {
  // Gives -1 for a name the linked program does not use. GL ignores writes to location -1, which
  // lets Load and SetFrameUniforms treat the mesh variants alike although each has a different set
  // of uniforms.
  return gl->GetUniformLocation(id, name);
}

// Compiles and links one program into p; on failure it returns false with the driver's log in
// error. On success p is left as the current program, and Load relies on that to set the shadow
// sampler right afterwards.
bool GlRenderer::BuildProgram(Program& p, const char* vs, const char* fs, std::string& error,
                              const char* defines) {
  // The version line has to come before anything else in a shader, so header and defines go in
  // front of the body. ES has no default float precision in fragment shaders, hence the precision
  // lines; a body may lower it again, as kMeshLowFs does.
  std::string header = gles_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             : "#version 330 core\n";
  header += defines;
  auto compile = [&](GLenum kind, const char* body) -> GLuint {
    std::string src = header + body;
    const char* text = src.c_str();
    GLuint s = gl_.CreateShader(kind);
    gl_.ShaderSource(s, 1, &text, nullptr);
    gl_.CompileShader(s);
    GLint ok = 0;
    gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {0};
      gl_.GetShaderInfoLog(s, sizeof log, nullptr, log);
      error = std::string("shader compile failed: ") + log;
      gl_.DeleteShader(s);
      // 0 is not a valid shader name, so it can stand for failure.
      return 0;
    }
    return s;
  };
  GLuint v = compile(GL_VERTEX_SHADER, vs);
  if (!v) return false;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs);
  if (!f) {
    gl_.DeleteShader(v);
    return false;
  }
  p.id = gl_.CreateProgram();
  gl_.AttachShader(p.id, v);
  gl_.AttachShader(p.id, f);
  gl_.LinkProgram(p.id);
  // Linking is done with the shader objects. Deleting them while attached only flags them; GL
  // frees them together with the program.
  gl_.DeleteShader(v);
  gl_.DeleteShader(f);
  GLint ok = 0;
  gl_.GetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    gl_.GetProgramInfoLog(p.id, sizeof log, nullptr, log);
    error = std::string("shader link failed: ") + log;
    return false;
  }
  p.gl = &gl_;
  // Uniform1i writes to the program in use, so it has to be made current first. Programs without
  // uTexture, such as the shadow one, skip the write.
  gl_.UseProgram(p.id);
  if (GLint t = p.U("uTexture"); t >= 0) gl_.Uniform1i(t, 0);
  return true;
}

// The mesh program in variants, so that a frame without shadows or a flash runs none of their
// shading (a software rasteriser runs both sides of a branch); kVertexLitVariant is quality 0's,
// lit per vertex.
bool GlRenderer::BuildMeshProgram(int v, std::string& error) {
  std::string defines = std::string(v & kShadowVariant ? "#define SHADOWS\n" : "") +
                        (v & kPointVariant ? "#define POINT_LIGHT\n" : "");
  Program& mp = meshPrograms_[v];
  bool low = v == kVertexLitVariant;
  if (!BuildProgram(mp, low ? kMeshLowVs : kMeshVs, low ? kMeshLowFs : kMeshFs, error,
                    low ? "" : defines.c_str()))
    return false;
  MeshUniforms& u = meshUniforms_[v];
  u.viewProj = mp.U("uViewProj");
  u.uvTransform = mp.U("uUvTransform");
  u.color = mp.U("uColor");
  u.unlit = mp.U("uUnlit");
  u.emission = mp.U("uEmission");
  u.rim = mp.U("uRim");
  u.lightDir = mp.U("uLightDir");
  u.lightColor = mp.U("uLightColor");
  u.ambient = mp.U("uAmbient");
  u.cameraPos = mp.U("uCameraPos");
  u.fogColor = mp.U("uFogColor");
  u.fog = mp.U("uFog");
  u.lightViewProj = mp.U("uLightViewProj");
  u.shadowOffset = mp.U("uShadowOffset");
  u.shadow = mp.U("uShadow");
  u.pointPos = mp.U("uPointPos");
  u.point = mp.U("uPoint");
  // The shadow map samples from unit 1.
  if (GLint t = mp.U("uShadowMap"); t >= 0) gl_.Uniform1i(t, 1);
  return true;
}

bool GlRenderer::MeshProgramReady(int v) {
  if (meshPrograms_[v].id && meshPrograms_[v].gl) return true;
  if (programFailed_ & (1u << v)) return false;
  std::string error;
  if (meshPrograms_[v].id) gl_.DeleteProgram(meshPrograms_[v].id);
  meshPrograms_[v] = Program{};
  if (BuildMeshProgram(v, error)) return true;
  programFailed_ |= 1u << v;
  std::fprintf(stderr, "outpost: a lighting program could not be built, drawing without it: %s\n",
               error.c_str());
  return false;
}

bool GlRenderer::ShadowProgramReady() {
  if (shadow_.id && shadow_.gl) return true;
  if (programFailed_ & kShadowProgramFailed) return false;
  std::string error;
  if (shadow_.id) gl_.DeleteProgram(shadow_.id);
  shadow_ = Program{};
  if (BuildProgram(shadow_, kShadowVs, kShadowFs, error)) {
    shadowViewProj_ = shadow_.U("uLightViewProj");
    return true;
  }
  programFailed_ |= kShadowProgramFailed;
  std::fprintf(stderr,
               "outpost: the shadow program could not be built, drawing without shadows: %s\n",
               error.c_str());
  return false;
}

void GlRenderer::BuildProgramsFor(int level) {
  QualityProfile q = QualityOf(level);
  bool shadows = q.shadowMapSize > 0 && ShadowProgramReady();
  int base = shadows ? kShadowVariant : (q.vertexLighting ? kVertexLitVariant : 0);
  MeshProgramReady(base);
  if (q.pointLight)
    MeshProgramReady(base == kVertexLitVariant ? kPointVariant : base | kPointVariant);
}

bool GlRenderer::Load(const GlSurface& surface, std::string& error) {
  Unload();
  surface_ = surface;
  gles_ = surface.gles;
  if (!surface_.getProcAddress || !surface_.drawableSize || !surface_.present) {
    error = "the surface lacks a GL loader, a size or a present step";
    return false;
  }
  if (!gl_.Load(surface_.getProcAddress, error)) return false;
  // Quality 0 draws with these three; the other programs are built when first needed.
  if (!BuildProgram(ui_, kUiVs, kUiFs, error) || !BuildProgram(blit_, kBlitVs, kBlitFs, error) ||
      !BuildMeshProgram(kVertexLitVariant, error))
    return false;
  uiScreen_ = ui_.U("uScreen");
  gl_.GetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  EnsureShadowMap(1);

  gl_.GenVertexArrays(1, &emptyVao_);
  gl_.GenBuffers(1, &instanceVbo_);
  gl_.GenBuffers(1, &shadowVbo_);
  gl_.GenVertexArrays(1, &uiVao_);
  gl_.GenBuffers(1, &uiVbo_);
  gl_.BindVertexArray(uiVao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const GLsizei stride = sizeof(UIVertex);
  auto attrib = [&](GLuint loc, int n, size_t offset) {
    gl_.EnableVertexAttribArray(loc);
    gl_.VertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offset));
  };
  attrib(0, 2, offsetof(UIVertex, x));
  attrib(1, 2, offsetof(UIVertex, u));
  attrib(2, 2, offsetof(UIVertex, lx));
  attrib(3, 4, offsetof(UIVertex, r));
  attrib(4, 3, offsetof(UIVertex, fill));
  gl_.BindVertexArray(0);

  gl_.GenSamplers(2, lowSamplers_);
  for (int repeat = 0; repeat < 2; ++repeat) {
    GLuint sm = lowSamplers_[repeat];
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl_.SamplerParameteri(sm, GL_TEXTURE_WRAP_S, wrap);
    gl_.SamplerParameteri(sm, GL_TEXTURE_WRAP_T, wrap);
    gl_.SamplerParameteri(sm, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl_.SamplerParameteri(sm, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }

  const uint8_t white[4] = {255, 255, 255, 255};
  gl_.GenTextures(1, &white_);
  gl_.BindTexture(GL_TEXTURE_2D, white_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  text_.Open();  // no font only means no text; the message is printed inside
  if (GLenum e = gl_.GetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up the renderer";
    return false;
  }
  loaded_ = true;
  engine::SetTextureGoneListener(&GlRenderer::TextureGone, this);
  return true;
}

// Accepts a target that is partly built or empty: names of 0 are skipped. Resetting the struct
// makes the next EnsureTarget call see a missing fbo and build anew.
void GlRenderer::FreeTarget(Target& t) {
  if (t.fbo) gl_.DeleteFramebuffers(1, &t.fbo);
  if (t.msFbo) gl_.DeleteFramebuffers(1, &t.msFbo);
  if (t.color) gl_.DeleteTextures(1, &t.color);
  GLuint rbs[] = {t.depth, t.msColor, t.msDepth};
  for (GLuint rb : rbs)
    if (rb) gl_.DeleteRenderbuffers(1, &rb);
  t = Target{};
}

void GlRenderer::Unload() {
  if (!loaded_) {
    text_.Close();
    return;
  }
  engine::SetTextureGoneListener(nullptr, nullptr);
  {
    std::lock_guard<std::mutex> lock(goneMutex_);
    gone_.clear();
  }
  FreeTarget(scene_);
  FreeTarget(final_);
  for (auto& [k, m] : meshes_) {
    gl_.DeleteVertexArrays(1, &m.vao);
    gl_.DeleteBuffers(1, &m.vbo);
    if (m.ibo) gl_.DeleteBuffers(1, &m.ibo);
  }
  meshes_.clear();
  for (auto& [k, t] : textures_) gl_.DeleteTextures(1, &t.id);
  textures_.clear();
  for (auto& [k, t] : texts_)
    if (t.id) gl_.DeleteTextures(1, &t.id);
  texts_.clear();
  gl_.DeleteTextures(1, &white_);
  gl_.DeleteSamplers(2, lowSamplers_);
  lowSamplers_[0] = lowSamplers_[1] = 0;
  gl_.DeleteBuffers(1, &uiVbo_);
  gl_.DeleteBuffers(1, &instanceVbo_);
  instanceVbo_ = 0;
  if (shadowFbo_) gl_.DeleteFramebuffers(1, &shadowFbo_);
  if (shadowMap_) gl_.DeleteTextures(1, &shadowMap_);
  if (shadowVbo_) gl_.DeleteBuffers(1, &shadowVbo_);
  shadowFbo_ = shadowMap_ = shadowVbo_ = 0;
  shadowSize_ = 0;
  shadowCapacity_ = 0;
  instanceCapacity_ = uiCapacity_ = 0;
  instancesUploaded_.clear();
  uiUploaded_.clear();
  shownBatches_.clear();
  gl_.DeleteVertexArrays(1, &uiVao_);
  gl_.DeleteVertexArrays(1, &emptyVao_);
  for (Program* p : {&ui_, &blit_, &shadow_}) {
    if (p->id) gl_.DeleteProgram(p->id);
    *p = Program{};
  }
  for (Program& p : meshPrograms_) {
    if (p.id) gl_.DeleteProgram(p.id);
    p = Program{};
  }
  text_.Close();
  programFailed_ = 0;
  loaded_ = false;
  frames_ = 0;
  prepareStep_ = 0;
  prepared_.clear();
}

// Makes t match the size and sample count, or returns at once if it does. The depth flag is not
// compared, so a target must be asked for with the same flag each time: scene_ with depth, final_
// without. A rebuild ends with framebuffer 0 bound, so callers bind what they need afterwards.
void GlRenderer::EnsureTarget(Target& t, int w, int h, int samples, bool depth) {
  if (t.fbo && t.width == w && t.height == h && t.samples == samples) return;
  FreeTarget(t);
  t.width = w;
  t.height = h;
  t.samples = samples;
  gl_.GenTextures(1, &t.color);
  gl_.BindTexture(GL_TEXTURE_2D, t.color);
  // Null data reserves storage without filling it; the contents are undefined until the first
  // clear or draw.
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.GenFramebuffers(1, &t.fbo);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  // A multisampled target is drawn through msFbo, which has its own depth buffer; fbo then just
  // receives the resolved colour and needs none.
  if (depth && samples == 0) {
    gl_.GenRenderbuffers(1, &t.depth);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  bool ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok && samples > 0) {
    // Multisampled storage cannot be sampled by the blit shader, so it sits in a second
    // framebuffer, and EndScenePass resolves it into t.color.
    gl_.GenFramebuffers(1, &t.msFbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
    gl_.GenRenderbuffers(1, &t.msColor);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, t.msColor);
    gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
    if (depth) {
      gl_.GenRenderbuffers(1, &t.msDepth);
      gl_.BindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
      gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
      gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
    }
    ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) {
      std::fprintf(stderr, "outpost: %dx multisampling unavailable, drawing without it\n", samples);
      // Later frames then ask for 0 samples straight away. The nested call frees the half-built
      // target, and with 0 samples it cannot come back into this branch.
      maxSamples_ = 0;
      gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
      EnsureTarget(t, w, h, 0, depth);
      return;
    }
  }
  if (!ok) std::fprintf(stderr, "outpost: offscreen target %dx%d is incomplete\n", w, h);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawableSize(int& w, int& h) const {
  // Leaves 0 x 0 when the surface has no size function; Render and PrepareQuality take a size
  // without area as nothing to do.
  w = h = 0;
  if (surface_.drawableSize) surface_.drawableSize(w, h);
}

void GlRenderer::PrepareQuality(int level) {
  // The shown frame's 3D view stays in its target until the next frame, for a screenshot
  // taken before then; that frame makes the new target instead.
  if (!loaded_) return;
  BuildProgramsFor(level);
  if (shownScene_) return;
  int w = 0, h = 0;
  DrawableSize(w, h);
  if (w <= 0 || h <= 0) return;
  QualityProfile q = QualityOf(level);
  float scale = ViewScale(q, lastViewScale_);
  EnsureTarget(scene_, std::max(1, int(std::lround(w * scale))),
               std::max(1, int(std::lround(h * scale))), std::min(q.samples, maxSamples_), true);
}

// Returns the GPU copy of a mesh, uploading it when it is new or its version or counts have
// changed. Callers must check vertexCount and broken before drawing.
GlRenderer::MeshEntry& GlRenderer::MeshOf(const engine::Mesh& mesh) {
  // Meshes that never had Finish called have id 0: those are known by address.
  uint64_t key = mesh.id ? mesh.id : (reinterpret_cast<uintptr_t>(&mesh) | (1ull << 63));
  // The top bit set above keeps address keys apart from ordinary ids. DrawShadowMap and
  // CollectParts hold pointers to entries while looking up further meshes, so meshes_ must be a
  // container whose elements stay in place on insertion.
  MeshEntry& e = meshes_[key];
  e.lastFrame = frame_;
  // A broken mesh passes this test too, because its version and counts are recorded before its
  // indices are checked. It is thus reported once per change and not in each frame.
  if (e.vao && e.version == mesh.version && e.vertexCount == mesh.vertices.size() &&
      e.indexCount == mesh.indices.size())
    return e;
  if (!e.vao) {
    gl_.GenVertexArrays(1, &e.vao);
    gl_.GenBuffers(1, &e.vbo);
  }
  e.version = mesh.version;
  e.vertexCount = mesh.vertices.size();
  e.indexCount = mesh.indices.size();
  e.broken = false;
  // An index past the vertices would make GL read outside the buffer: such a mesh is skipped.
  for (uint32_t i : mesh.indices)
    if (i >= mesh.vertices.size()) {
      std::fprintf(stderr, "outpost: mesh \"%s\" has an index past its %zu vertices; not drawn\n",
                   mesh.name.c_str(), mesh.vertices.size());
      e.broken = true;
      return e;
    }
  // The attribute layout and the index buffer binding are recorded in the vertex array, so it has
  // to stay bound until both are set.
  gl_.BindVertexArray(e.vao);
  gl_.BindBuffer(GL_ARRAY_BUFFER, e.vbo);
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(engine::Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(engine::Vertex);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex, position)));
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex, normal)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex, uv)));
  // The model matrix comes per instance from the frame's instance buffer (pointed at per draw).
  for (GLuint col = 0; col < 4; ++col) {
    // A mat4 input takes four consecutive locations, one per column. The divisor of 1 makes them
    // advance per instance instead of per vertex.
    gl_.EnableVertexAttribArray(3 + col);
    gl_.VertexAttribDivisor(3 + col, 1);
  }
  ++stats_.bufferUploads;
  if (!mesh.indices.empty()) {
    // A large mesh (a level's merged geometry) is held in squares of ground, each drawn and
    // culled on its own, nearest first like any other part.
    std::vector<uint32_t> chunked;
    e.chunks = engine::ChunkMesh(mesh, kChunkSize, chunked);
    // No chunks means the mesh was not split, and its own index order is used. Otherwise the
    // chunks' firstIndex values refer to the reordered list. The shadow pass draws indexCount
    // indices from the start of this buffer, so the reordered list must be as long as the mesh's.
    const std::vector<uint32_t>& indices = e.chunks.empty() ? mesh.indices : chunked;
    if (!e.ibo) gl_.GenBuffers(1, &e.ibo);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
  } else {
    // The entry may have had chunks from an earlier version of the mesh; left in place they would
    // send CollectParts down the chunk path.
    e.chunks.clear();
  }
  gl_.BindVertexArray(0);
  // Own bounds from the vertices: a mesh's stored bounds are only right after Finish.
  glm::vec3 lo(0.f), hi(0.f);
  if (!mesh.vertices.empty()) {
    lo = hi = mesh.vertices.front().position;
    for (auto& v : mesh.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
  }
  // A sphere around the bounding box: centre in the middle, radius half the diagonal. A box from
  // (0, 0, 0) to (2, 2, 1) has a diagonal of 3, so the centre is (1, 1, 0.5) and the radius 1.5.
  e.centre = (lo + hi) * 0.5f;
  e.radius = glm::length(hi - lo) * 0.5f;
  return e;
}

// Works on the texture currently bound, which must be the one e describes. The flags are stored so
// that TextureOf can tell when the texture's settings have changed.
void GlRenderer::ApplySampling(TextureEntry& e, bool repeat, bool smooth) {
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // The smooth filter needs a full mip chain or the texture is incomplete, so TextureOf uploads
  // one before it gets here. GL_NEAREST looks at level 0 alone and does without.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  e.repeat = repeat;
  e.smooth = smooth;
}

// Uploads levels 1 and up for the bound texture by averaging 2 x 2 texels at a time; level 0 must
// be uploaded separately. The chain has to go down to 1 x 1 to be complete: 5 x 3 gives 2 x 1,
// then 1 x 1.
void GlRenderer::UploadMipChain(const uint8_t* rgba, int w, int h) {
  // Made here rather than by the driver: on a software driver its mipmap pass builds code of
  // its own for each new texture shape, tens of milliseconds each.
  std::vector<uint8_t> level(rgba, rgba + size_t(w) * h * 4), next;
  for (int mip = 1; w > 1 || h > 1; ++mip) {
    int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    next.assign(size_t(nw) * nh * 4, 0);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        // The clamp matters once a side has shrunk to 1: both samples then read the same texel
        // instead of one past the edge. With an odd side the last row or column is left out: of 5
        // columns, the two new ones read columns 0 to 3.
        int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int c = 0; c < 4; ++c) {
          int sum = level[(size_t(y0) * w + x0) * 4 + c] + level[(size_t(y0) * w + x1) * 4 + c] +
                    level[(size_t(y1) * w + x0) * 4 + c] + level[(size_t(y1) * w + x1) * 4 + c];
          // Adding 2 rounds to the nearest value: a sum of 10 gives 3 where plain division would
          // give 2. The largest sum, 1020, still gives 255.
          next[(size_t(y) * nw + x) * 4 + c] = uint8_t((sum + 2) / 4);
        }
      }
    gl_.TexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
    level.swap(next);
    w = nw;
    h = nh;
  }
}

// Finds or makes the GPU copy of a texture and stamps it as used. Null means there is nothing to
// show, and callers then use white_. An upload leaves the texture bound on the active unit, which
// the callers here keep at unit 0.
GlRenderer::TextureEntry* GlRenderer::TextureOf(const engine::Texture* tex) {
  if (!tex || tex->width <= 0 || tex->height <= 0) return nullptr;
  if (tex->rgba.size() < size_t(tex->width) * tex->height * 4) {
    // Pixels dropped after their upload: the copy held here is all there is.
    auto it = textures_.find(tex);
    // Without pixels there is no fingerprint to compare, so address and version must do. That
    // holds because FreeGoneTextures removes the entry of a destroyed texture before a frame looks
    // anything up.
    if (it == textures_.end() || !it->second.released || it->second.version != tex->version)
      return nullptr;
    TextureEntry& e = it->second;
    e.lastFrame = frame_;
    if (e.repeat != tex->repeat || e.smooth != tex->smooth) {
      gl_.BindTexture(GL_TEXTURE_2D, e.id);
      // Its mip levels were made at upload whichever filtering it had then.
      ApplySampling(e, tex->repeat, tex->smooth);
    }
    return &e;
  }
  TextureEntry& e = textures_[tex];
  e.lastFrame = frame_;
  uint32_t fp = Fingerprint(*tex);
  // The cache key is an address, which a later texture can reuse, so size, version and fingerprint
  // have to agree as well. A released entry that reaches this point has been given pixels again,
  // and those must replace the old copy.
  bool fresh = !e.id || e.version != tex->version || e.width != tex->width ||
               e.height != tex->height || e.fingerprint != fp || e.released;
  if (!e.id) gl_.GenTextures(1, &e.id);
  gl_.BindTexture(GL_TEXTURE_2D, e.id);
  if (fresh) {
    ++stats_.textureUploads;
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, tex->rgba.data());
    // A texture that may drop its pixels gets its mip levels now: they cannot be made later.
    if (tex->smooth || tex->releaseAfterUpload)
      UploadMipChain(tex->rgba.data(), tex->width, tex->height);
    // One texel with alpha below 250 sends parts with this texture to the sorted, blended pass in
    // CollectParts; slightly lower alpha than 255 still counts as opaque. The loop stops at the
    // first hit.
    e.translucent = false;
    for (size_t i = 3; i < tex->rgba.size() && !e.translucent; i += 4)
      e.translucent = tex->rgba[i] < 250;
    e.version = tex->version;
    e.width = tex->width;
    e.height = tex->height;
    e.fingerprint = fp;
  }
  if (fresh || e.repeat != tex->repeat || e.smooth != tex->smooth) {
    // Switched from nearest to smooth since the upload: the mip levels may not exist yet, and the
    // smooth filter needs them.
    if (!fresh && tex->smooth && !e.smooth)
      UploadMipChain(tex->rgba.data(), tex->width, tex->height);
    ApplySampling(e, tex->repeat, tex->smooth);
  }
  tex->onDevice = true;
  e.released = false;
  if (fresh && tex->releaseAfterUpload) {
    // The GL copy is the texture from now on; the destructor tells us when it goes.
    auto* owner = const_cast<engine::Texture*>(tex);
    // clear alone would keep the memory reserved, hence the request to shrink. The version is left
    // untouched, since later lookups match the released entry by it.
    owner->rgba.clear();
    owner->rgba.shrink_to_fit();
    e.released = true;
  }
  return &e;
}

// Makes no GL calls, because the destroying thread need not have the context; it just queues the
// address. The pointer serves as a lookup key from here on and must not be dereferenced, as the
// texture is going away.
void GlRenderer::TextureGone(const engine::Texture* tex, void* self) {
  auto* r = static_cast<GlRenderer*>(self);
  std::lock_guard<std::mutex> lock(r->goneMutex_);
  r->gone_.push_back(tex);
}

void GlRenderer::FreeGoneTextures() {
  std::vector<const engine::Texture*> gone;
  {
    std::lock_guard<std::mutex> lock(goneMutex_);
    // Takes the whole list in one step, so the lock is not held during the GL calls and a thread
    // destroying a texture hardly waits.
    gone.swap(gone_);
  }
  for (const engine::Texture* t : gone)
    if (auto it = textures_.find(t); it != textures_.end()) {
      gl_.DeleteTextures(1, &it->second.id);
      // With the entry gone, a new texture at the same address starts from an empty one and gets a
      // full upload.
      textures_.erase(it);
    }
}

// The font is not part of the label cache's key, so after a successful change the cached labels
// have to go. If the file is refused, the old font's labels stay usable.
bool GlRenderer::UseFontFile(const std::string& file) {
  if (!text_.UseFontFile(file)) return false;
  for (auto& [k, t] : texts_)
    if (t.id) gl_.DeleteTextures(1, &t.id);
  texts_.clear();
  return true;
}

// Returns the rendered label for an item, making it on the first request. The key holds what
// shapes the bitmap; colour, rotation and position are applied when it is drawn, so a label that
// fades or moves is not rendered again.
GlRenderer::TextEntry& GlRenderer::TextOf(const engine::UIDrawItem& item, int hAlign) {
  int px = std::clamp(int(std::lround(item.fontSize)), 1, 400);
  // Rounding up keeps a label that just fits from being wrapped: a width of 99.2 becomes 100.
  // Boxes thinner than one pixel are passed on as 0.
  int wrap = item.rect.w >= 1.f ? int(std::ceil(item.rect.w)) : 0;
  int boxHeight = item.rect.h >= 1.f ? int(std::ceil(item.rect.h)) : 0;
  auto key = std::make_tuple(item.text, px, wrap, boxHeight, hAlign, item.caretIndex);
  TextEntry& e = texts_[key];
  // A new entry starts at 0, while Render has raised frame_ above 0 before any text is looked up,
  // so 0 marks a label that is yet to be rendered.
  bool fresh = e.lastFrame == 0;
  e.lastFrame = frame_;
  if (!fresh) return e;
  // Fitted to the label's box: what would spill out shrinks or ends in an ellipsis.
  text_.RenderInBox(item.text, px, wrap, boxHeight, hAlign, item.caretIndex, e.layout);
  // A label without pixels, such as an empty input field, keeps id 0. BuildUI then draws no glyphs
  // but still takes the caret position from the layout.
  if (!e.layout.rgba.empty()) {
    // Glyphs are white: only their coverage is kept, a quarter of the RGBA size.
    std::vector<uint8_t> coverage(e.layout.rgba.size() / 4);
    for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = e.layout.rgba[i * 4 + 3];
    gl_.GenTextures(1, &e.id);
    gl_.BindTexture(GL_TEXTURE_2D, e.id);
    // Rows of single bytes need not be a multiple of 4 long. With GL's default alignment of 4, a
    // label 101 pixels wide would be read with 3 extra bytes per row and come out slanted.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, e.layout.width, e.layout.height, 0, GL_RED,
                   GL_UNSIGNED_BYTE, coverage.data());
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The pixels now live on the GPU; size, line height and caret position stay in the layout for
    // BuildUI.
    e.layout.rgba.clear();
    e.layout.rgba.shrink_to_fit();
  }
  return e;
}

namespace {

// The material values a draw sets besides its texture, in one comparable list.
std::array<float, 12> LookOf(const engine::Material& m) {
  return {m.color.r,
          m.color.g,
          m.color.b,
          m.color.a,
          m.mainTextureOffset.x,
          m.mainTextureOffset.y,
          m.mainTextureScale.x,
          m.mainTextureScale.y,
          m.unlit ? 1.f : 0.f,
          m.emission,
          m.rim,
          m.fog ? 1.f : 0.f};
}
bool SameLook(const engine::Material& a, const engine::Material& b) {
  return LookOf(a) == LookOf(b);
}

}  // namespace

void GlRenderer::BatchParts(std::vector<Part>& opaque, std::vector<Part>& translucent) {
  // Opaque parts that share mesh, range, texture and look become one instanced draw; the
  // draws go nearest first, so the depth test spares the hidden pixels their shading.
  std::sort(opaque.begin(), opaque.end(), [](const Part& a, const Part& b) {
    if (a.texture != b.texture) return a.texture < b.texture;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.first != b.first) return a.first < b.first;
    if (a.count != b.count) return a.count < b.count;
    if (a.material != b.material && !SameLook(*a.material, *b.material))
      return LookOf(*a.material) < LookOf(*b.material);
    return a.distance < b.distance;
  });
  batches_.clear();
  for (size_t i = 0; i < opaque.size();) {
    size_t j = i + 1;
    while (j < opaque.size() && opaque[j].texture == opaque[i].texture &&
           opaque[j].mesh == opaque[i].mesh && opaque[j].first == opaque[i].first &&
           opaque[j].count == opaque[i].count && SameLook(*opaque[j].material, *opaque[i].material))
      ++j;
    batches_.push_back({i, j, opaque[i].distance, 0});
    i = j;
  }
  std::stable_sort(batches_.begin(), batches_.end(),
                   [](const PartBatch& a, const PartBatch& b) { return a.distance < b.distance; });
  std::stable_sort(translucent.begin(), translucent.end(),
                   [](const Part& a, const Part& b) { return a.distance > b.distance; });
}

bool GlRenderer::UploadInstances(const std::vector<Part>& opaque,
                                 const std::vector<Part>& translucent) {
  // Every model matrix of the frame in one buffer, written only when one of them changed.
  instances_.clear();
  for (PartBatch& b : batches_) {
    b.firstInstance = uint32_t(instances_.size());
    for (size_t k = b.begin; k < b.end; ++k) instances_.push_back(opaque[k].item->model);
  }
  for (const Part& p : translucent) instances_.push_back(p.item->model);
  if (instances_.empty()) return false;
  size_t bytes = instances_.size() * sizeof(glm::mat4);
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  if (instances_.size() != instancesUploaded_.size() ||
      std::memcmp(instances_.data(), instancesUploaded_.data(), bytes) != 0) {
    if (bytes > instanceCapacity_) {
      instanceCapacity_ = std::max(bytes + bytes / 2, size_t(16 * 1024));
      gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
    instancesUploaded_ = instances_;
    ++stats_.bufferUploads;
  }
  return true;
}

void GlRenderer::DrawPart(PartDrawState& state, const Part& p, uint32_t first, uint32_t count) {
  // Unlit materials (the sky, lamps, shade strips) need none of the lighting: they draw with
  // the per-vertex program, which shows them the same.
  const engine::Material& m = *p.material;
  int wanted = m.unlit ? kVertexLitVariant : meshVariant_;
  if (wanted != state.program) {
    state.program = wanted;
    state.uniforms = &meshUniforms_[state.program];
    gl_.UseProgram(meshPrograms_[state.program].id);
    state.look = nullptr;  // uniforms belong to a program
  }
  gl_.BindVertexArray(p.mesh->vao);
  for (GLuint col = 0; col < 4; ++col)
    gl_.VertexAttribPointer(
        3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
        reinterpret_cast<const void*>(size_t(first) * sizeof(glm::mat4) + col * sizeof(glm::vec4)));
  if (!state.look || (state.look != &m && !SameLook(*state.look, m))) {
    const MeshUniforms* u = state.uniforms;
    gl_.Uniform4f(u->color, m.color.r, m.color.g, m.color.b, m.color.a);
    gl_.Uniform4f(u->uvTransform, m.mainTextureOffset.x, m.mainTextureOffset.y,
                  m.mainTextureScale.x, m.mainTextureScale.y);
    gl_.Uniform1f(u->unlit, m.unlit ? 1.f : 0.f);
    gl_.Uniform1f(u->emission, m.emission);
    gl_.Uniform1f(u->rim, m.rim);
    gl_.Uniform3f(u->fog, frameFog_.x, frameFog_.y, m.fog ? frameFog_.z : 0.f);
    state.look = &m;
  }
  if (p.texture != state.texture) {
    gl_.BindTexture(GL_TEXTURE_2D, p.texture);
    state.texture = p.texture;
  }
  if (p.sampler != state.sampler) {
    gl_.BindSampler(0, p.sampler < 0 ? 0 : lowSamplers_[p.sampler]);
    state.sampler = p.sampler;
  }
  if (p.mesh->indexCount)
    gl_.DrawElementsInstanced(GL_TRIANGLES, GLsizei(p.count), GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(size_t(p.first) * sizeof(uint32_t)),
                              GLsizei(count));
  else
    gl_.DrawArraysInstanced(GL_TRIANGLES, GLint(p.first), GLsizei(p.count), GLsizei(count));
  ++stats_.sceneDraws;
}

void GlRenderer::DrawTranslucentParts(PartDrawState& state, const std::vector<Part>& translucent) {
  if (translucent.empty()) return;
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.DepthMask(GL_FALSE);
  // Only the near side of a see-through mesh, or a closed one shows two layers.
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_BACK);
  // Their model matrices follow the opaque batches' in the instance buffer.
  const uint32_t base = uint32_t(instances_.size() - translucent.size());
  for (size_t i = 0; i < translucent.size(); ++i)
    DrawPart(state, translucent[i], base + uint32_t(i), 1);
  gl_.Disable(GL_CULL_FACE);
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_BLEND);
}

void GlRenderer::DrawParts(std::vector<Part>& opaque, std::vector<Part>& translucent) {
  BatchParts(opaque, translucent);
  if (!UploadInstances(opaque, translucent)) return;
  // Program, uniforms, texture and sampler are set only when they differ from the draw before.
  PartDrawState state{meshVariant_, &meshUniforms_[meshVariant_], nullptr, 0, -1};
  gl_.BindTexture(GL_TEXTURE_2D, 0);
  for (const PartBatch& b : batches_)
    DrawPart(state, opaque[b.begin], b.firstInstance, uint32_t(b.end - b.begin));
  DrawTranslucentParts(state, translucent);
  gl_.BindSampler(0, 0);
}

GlRenderer::SceneCamera GlRenderer::CameraOf(const engine::FrameView& view, int w, int h) const {
  QualityProfile q = QualityOf(view.quality);
  SceneCamera c;
  float scale = ViewScale(q, view.renderScale);
  c.width = std::max(1, int(std::lround(w * scale)));
  c.height = std::max(1, int(std::lround(h * scale)));
  c.samples = std::min(q.samples, maxSamples_);
  float nearClip = std::max(view.nearClip, 0.001f);
  float farClip = std::max(view.farClip, nearClip * 2.f);
  glm::mat4 proj = glm::perspective(glm::radians(std::clamp(view.fieldOfView, 1.f, 179.f)),
                                    float(w) / float(h), nearClip, farClip);
  c.viewProj = proj * view.view;
  for (int i = 0; i < 3; ++i) {
    glm::vec4 row(c.viewProj[0][i], c.viewProj[1][i], c.viewProj[2][i], c.viewProj[3][i]);
    glm::vec4 last(c.viewProj[0][3], c.viewProj[1][3], c.viewProj[2][3], c.viewProj[3][3]);
    c.planes[i * 2] = last + row;
    c.planes[i * 2 + 1] = last - row;
  }
  c.drawDistance = farClip * q.drawDistance;
  c.fogEnd = std::min(view.fogEnd, c.drawDistance);
  c.fogStart = std::min(view.fogStart, c.fogEnd * 0.95f);
  c.shadows = q.shadowMapSize > 0 && glm::length(view.lightColor) > 0.f;
  if (c.shadows) {
    // One square around the camera, a little ahead of it, snapped to whole texels so that
    // the edges of shadows do not crawl as the camera moves.
    glm::vec3 ld = glm::length(view.lightDirection) > 0 ? glm::normalize(view.lightDirection)
                                                        : glm::vec3(0, -1, 0);
    glm::vec3 ahead = -glm::vec3(glm::inverse(view.view)[2]);
    glm::vec3 centre = view.cameraPosition + ahead * (kShadowRadius * 0.4f);
    glm::vec3 up = std::abs(ld.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(glm::vec3(0.f), ld, up);
    c.shadowTexel = 2.f * kShadowRadius / float(q.shadowMapSize);
    glm::vec3 ls = glm::vec3(lightView * glm::vec4(centre, 1.f));
    ls.x = std::floor(ls.x / c.shadowTexel) * c.shadowTexel;
    ls.y = std::floor(ls.y / c.shadowTexel) * c.shadowTexel;
    glm::mat4 proj = glm::ortho(ls.x - kShadowRadius, ls.x + kShadowRadius, ls.y - kShadowRadius,
                                ls.y + kShadowRadius, -ls.z - kShadowDepth, -ls.z + kShadowDepth);
    c.lightViewProj = proj * lightView;
  }
  return c;
}

// Does nothing when the size already fits, and then leaves the old depths in the map;
// DrawShadowMap clears them itself.
void GlRenderer::EnsureShadowMap(int size) {
  if (shadowMap_ && shadowSize_ == size) return;
  if (shadowFbo_) gl_.DeleteFramebuffers(1, &shadowFbo_);
  if (shadowMap_) gl_.DeleteTextures(1, &shadowMap_);
  gl_.GenTextures(1, &shadowMap_);
  gl_.BindTexture(GL_TEXTURE_2D, shadowMap_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, linear filtering blends the results of the depth tests and not the depths
  // themselves, so each tap in kMeshFs returns a soft value between shadow and light.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl_.GenFramebuffers(1, &shadowFbo_);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // A 1x1 stand-in reads as lit everywhere.
  gl_.ClearDepthf(1.f);
  gl_.Clear(GL_DEPTH_BUFFER_BIT);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  // SetFrameUniforms derives the texel size in the shader from this, so it must match the texture.
  shadowSize_ = size;
}

// Renders the depth of the shadow casters as seen along the light. It may replace shadowMap_ and
// switches framebuffer and viewport, so DrawScene runs it before the scene pass begins.
void GlRenderer::DrawShadowMap(const engine::FrameView& view, const SceneCamera& cam) {
  int size = QualityOf(view.quality).shadowMapSize;
  EnsureShadowMap(size);
  // Casters inside the square, grouped by mesh so each mesh is one instanced draw.
  casters_.clear();
  for (const engine::DrawItem& item : view.items) {
    if (!item.castShadows || !item.mesh || !item.materials || item.materialCount == 0) continue;
    // The first material decides for the whole item: see-through and unlit things cast no shadow.
    if (item.materials[0].color.a < 0.999f || item.materials[0].unlit) continue;
    MeshEntry& e = MeshOf(*item.mesh);
    if (e.vertexCount == 0 || e.broken) continue;
    glm::vec3 centre = glm::vec3(item.model * glm::vec4(e.centre, 1.f));
    // Taking the longest axis keeps the sphere large enough under uneven scaling: a scale of (1,
    // 3, 1) triples the radius.
    float scale =
        std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                  glm::length(glm::vec3(item.model[2]))});
    glm::vec4 ls = cam.lightViewProj * glm::vec4(centre, 1.f);
    // The light's projection maps kShadowRadius to 1, so dividing by it puts the radius in the
    // same units as ls. Just x and y are tested, so a caster beside the view but inside the square
    // still throws its shadow into it.
    float r = e.radius * scale / kShadowRadius;
    if (std::abs(ls.x) > 1.f + r || std::abs(ls.y) > 1.f + r) continue;
    casters_.push_back({&e, &item.model});
  }
  std::sort(casters_.begin(), casters_.end(),
            [](const Caster& a, const Caster& b) { return a.mesh < b.mesh; });
  shadowInstances_.clear();
  // Filled in the sorted order of casters_, so one index addresses both a caster and its matrix.
  for (const Caster& c : casters_) shadowInstances_.push_back(*c.model);

  gl_.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  gl_.Viewport(0, 0, size, size);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  gl_.DepthMask(GL_TRUE);
  gl_.Clear(GL_DEPTH_BUFFER_BIT);
  // The cleared map already says that nothing is in shadow.
  if (shadowInstances_.empty()) return;
  // Pushes the stored depths slightly away from the light, so that a surface does not shadow
  // itself through rounding; the normal offset in kMeshVs works to the same end.
  gl_.Enable(GL_POLYGON_OFFSET_FILL);
  gl_.PolygonOffset(1.5f, 4.f);
  gl_.UseProgram(shadow_.id);
  gl_.UniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, glm::value_ptr(cam.lightViewProj));
  size_t bytes = shadowInstances_.size() * sizeof(glm::mat4);
  gl_.BindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
  if (bytes > shadowCapacity_) {
    shadowCapacity_ = std::max(bytes + bytes / 2, size_t(16 * 1024));
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(shadowCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  gl_.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), shadowInstances_.data());
  ++stats_.bufferUploads;
  for (size_t i = 0; i < casters_.size();) {
    size_t j = i + 1;
    while (j < casters_.size() && casters_[j].mesh == casters_[i].mesh) ++j;
    MeshEntry& e = *casters_[i].mesh;
    gl_.BindVertexArray(e.vao);
    // Points the matrix attributes of this vertex array at shadowVbo_. DrawParts sets them again
    // for its own draws, so neither pass may rely on what it finds there.
    for (GLuint col = 0; col < 4; ++col)
      gl_.VertexAttribPointer(
          3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
          reinterpret_cast<const void*>(i * sizeof(glm::mat4) + col * sizeof(glm::vec4)));
    // The whole mesh goes in one draw, without regard to chunks or sub-meshes, since materials do
    // not matter for depth.
    if (e.indexCount)
      gl_.DrawElementsInstanced(GL_TRIANGLES, GLsizei(e.indexCount), GL_UNSIGNED_INT, nullptr,
                                GLsizei(j - i));
    else
      gl_.DrawArraysInstanced(GL_TRIANGLES, 0, GLsizei(e.vertexCount), GLsizei(j - i));
    ++stats_.shadowDraws;
    i = j;
  }
  // Left on, the offset would shift the scene's depths as well.
  gl_.Disable(GL_POLYGON_OFFSET_FILL);
  gl_.BindVertexArray(0);
}

void GlRenderer::BeginScenePass(const engine::FrameView& view, const SceneCamera& cam) {
  EnsureTarget(scene_, cam.width, cam.height, cam.samples, true);
  stats_.sceneWidth = cam.width;
  stats_.sceneHeight = cam.height;
  // Read from the target and not from cam: if multisampling failed in EnsureTarget just now,
  // scene_ has 0 samples while cam still holds the number asked for.
  stats_.samples = scene_.samples;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, scene_.samples ? scene_.msFbo : scene_.fbo);
  gl_.Viewport(0, 0, cam.width, cam.height);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  // Has to come before the clear, which leaves depth untouched while the mask is off.
  gl_.DepthMask(GL_TRUE);
  gl_.ClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1.f);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::SetFrameUniforms(const engine::FrameView& view, const SceneCamera& cam) {
  QualityProfile q = QualityOf(view.quality);
  meshVariant_ =
      (cam.shadows ? kShadowVariant : 0) |
      (q.pointLight && view.pointLightRange > 0.f && glm::length(view.pointLightColor) > 0.f
           ? kPointVariant
           : 0);
  if (q.vertexLighting && meshVariant_ == 0) meshVariant_ = kVertexLitVariant;
  if (!MeshProgramReady(meshVariant_)) meshVariant_ = kVertexLitVariant;
  lowSampling_ = q.nearestMip;
  frameFog_ = glm::vec3(cam.fogStart, cam.fogEnd, view.fog ? 1.f : 0.f);  // set per material
  // Unlit draws use the per-vertex program on every level: it gets the frame's values too.
  for (int v : {kVertexLitVariant, meshVariant_}) {
    gl_.UseProgram(meshPrograms_[v].id);
    const MeshUniforms& u = meshUniforms_[v];
    gl_.UniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(cam.viewProj));
    glm::vec3 ld = glm::length(view.lightDirection) > 0 ? glm::normalize(view.lightDirection)
                                                        : glm::vec3(0, -1, 0);
    gl_.Uniform3f(u.lightDir, ld.x, ld.y, ld.z);
    gl_.Uniform3f(u.lightColor, view.lightColor.r, view.lightColor.g, view.lightColor.b);
    gl_.Uniform3f(u.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
    gl_.Uniform3f(u.cameraPos, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    gl_.Uniform3f(u.fogColor, view.fogColor.r, view.fogColor.g, view.fogColor.b);
    gl_.UniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(cam.lightViewProj));
    gl_.Uniform1f(u.shadowOffset, cam.shadowTexel * 1.5f);
    gl_.Uniform2f(u.shadow, cam.shadows ? 1.f : 0.f, 1.f / float(std::max(shadowSize_, 1)));
    gl_.Uniform3f(u.pointPos, view.pointLightPosition.x, view.pointLightPosition.y,
                  view.pointLightPosition.z);
    gl_.Uniform4f(u.point, view.pointLightColor.r, view.pointLightColor.g, view.pointLightColor.b,
                  std::max(view.pointLightRange, 0.f));
  }
  gl_.ActiveTexture(GL_TEXTURE1);
  gl_.BindTexture(GL_TEXTURE_2D, shadowMap_);
  gl_.ActiveTexture(GL_TEXTURE0);
}

void GlRenderer::CollectParts(const engine::FrameView& view, const SceneCamera& cam) {
  opaque_.clear();
  translucent_.clear();
  // Whether a sphere (world centre, radius) is inside the view's planes.
  auto inFrustum = [&](glm::vec3 centre, float radius) {
    for (int i = 0; i < 6; ++i) {
      float len = glm::length(glm::vec3(cam.planes[i]));
      if (glm::dot(glm::vec3(cam.planes[i]), centre) + cam.planes[i].w < -radius * len)
        return false;
    }
    return true;
  };
  for (const engine::DrawItem& item : view.items) {
    if (!item.mesh || !item.materials || item.materialCount == 0) continue;
    if (item.onlyWithoutSunShadows && cam.shadows) continue;
    MeshEntry& e = MeshOf(*item.mesh);
    if (e.vertexCount == 0 || e.broken) continue;
    glm::vec3 centre = glm::vec3(item.model * glm::vec4(e.centre, 1.f));
    float scale =
        std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                  glm::length(glm::vec3(item.model[2]))});
    float radius = e.radius * scale;
    float distance = glm::length(centre - view.cameraPosition);
    if (distance - radius > cam.drawDistance || !inFrustum(centre, radius)) {
      ++stats_.meshesCulled;
      continue;
    }
    ++stats_.meshesDrawn;
    auto add = [&](size_t subMesh, uint32_t first, uint32_t count, float order) {
      // Fewer materials than sub-meshes: the last material covers the rest.
      const engine::Material& m = item.materials[std::min(subMesh, item.materialCount - 1)];
      TextureEntry* tex = TextureOf(m.mainTexture.get());
      int sampler = lowSampling_ && tex && tex->smooth ? int(tex->repeat) : -1;
      Part part{&item, &e, first, count, &m, tex ? tex->id : white_, order, sampler};
      if (m.color.a < 0.999f || (tex && tex->translucent))
        translucent_.push_back(part);
      else
        opaque_.push_back(part);
    };
    // Backdrops around the camera (sky dome, far ground) go by their far side: drawn after what
    // stands in front of them, the depth test spares the pixels they would have shaded.
    float order = radius >= 0.5f * cam.drawDistance ? distance + radius : distance;
    if (!e.chunks.empty()) {
      // Squares outside the view are left out; the draw distance is the whole mesh's, as it
      // is for a mesh drawn whole (a far sky keeps showing).
      for (const engine::MeshChunk& c : e.chunks) {
        glm::vec3 cc = glm::vec3(item.model * glm::vec4(c.centre, 1.f));
        if (!inFrustum(cc, c.radius * scale)) {
          ++stats_.chunksCulled;
          continue;
        }
        ++stats_.chunksDrawn;
        float cd = glm::length(cc - view.cameraPosition);
        add(c.subMesh, c.firstIndex, c.indexCount, order > distance ? order + cd : cd);
      }
      continue;
    }
    uint32_t total = uint32_t(e.indexCount ? e.indexCount : e.vertexCount);
    const auto& subs = item.mesh->subMeshes;
    size_t subCount = subs.empty() ? 1 : subs.size();
    for (size_t s = 0; s < subCount; ++s) {
      uint32_t first = subs.empty() ? 0 : subs[s].firstIndex;
      uint32_t count = subs.empty() ? total : subs[s].indexCount;
      if (first >= total) continue;
      count = std::min(count, total - first);
      if (count == 0) continue;
      add(s, first, count, order);
    }
  }
}

// Leaves the finished picture in scene_.color, which ComposeFrame samples. Without multisampling
// it was drawn there directly.
void GlRenderer::EndScenePass(const SceneCamera& cam) {
  gl_.BindVertexArray(0);
  gl_.Disable(GL_DEPTH_TEST);
  if (scene_.samples) {
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, scene_.msFbo);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_.fbo);
    // Resolving samples requires source and destination rectangles of equal size, so the scaling
    // to the window waits until the blit.
    gl_.BlitFramebuffer(0, 0, cam.width, cam.height, 0, 0, cam.width, cam.height,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
}

void GlRenderer::DrawScene(const engine::FrameView& view, int w, int h) {
  SceneCamera cam = CameraOf(view, w, h);
  if (cam.shadows && !ShadowProgramReady()) cam.shadows = false;
  if (cam.shadows) DrawShadowMap(view, cam);
  BeginScenePass(view, cam);
  SetFrameUniforms(view, cam);
  CollectParts(view, cam);
  DrawParts(opaque_, translucent_);
  EndScenePass(cam);
}

// Draws over the whole viewport of the bound framebuffer. Depth test, blending and scissor are
// left to the caller, and ComposeFrame turns them off.
void GlRenderer::DrawFullscreen(GLuint texture) {
  gl_.UseProgram(blit_.id);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, texture);
  gl_.BindVertexArray(emptyVao_);
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  gl_.BindVertexArray(0);
}

// Appends a rotated, tinted quad to the frame's UI vertices; nothing reaches GL before FlushUI.
// The clip is a screen rectangle and does not turn with the quad.
void GlRenderer::PushQuad(const engine::ScreenRect& r, glm::vec2 pivot, float rotationDeg,
                          glm::vec4 uv, glm::vec4 color, float fill, bool circle, GLuint texture,
                          const engine::ScreenRect& clip, bool coverage) {
  // Joins the last batch or starts a new one. Looking further back for a match would save draws
  // but change which element lies on top.
  if (uiBatches_.empty() || uiBatches_.back().texture != texture ||
      !SameRect(uiBatches_.back().clip, clip))
    uiBatches_.push_back({texture, clip, uint32_t(uiVertices_.size()), 0});
  uiBatches_.back().count += 6;
  glm::vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  if (rotationDeg != 0.f) {
    float a = glm::radians(rotationDeg), c = std::cos(a), s = std::sin(a);
    for (auto& p : corners) {
      glm::vec2 d = p - pivot;
      // With y pointing down, a positive angle turns clockwise: at 90 degrees a corner to the
      // right of the pivot moves below it.
      p = pivot + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
  }
  // Not affected by the rotation, so fill and circle in kUiFs follow the element's own axes.
  const glm::vec2 local[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const glm::vec2 tex[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
  // Two triangles, 0-1-2 and 0-2-3, sharing the diagonal; that makes the six vertices added to the
  // count.
  for (int i : {0, 1, 2, 0, 2, 3})
    uiVertices_.push_back({corners[i].x, corners[i].y, tex[i].x, tex[i].y, local[i].x, local[i].y,
                           color.r, color.g, color.b, color.a, fill, circle ? 1.f : 0.f,
                           coverage ? 1.f : 0.f});
}

// Turns the UI gathered by PushQuad into the shown one. The batches are replaced each time, since
// textures and clips can change while the vertices stay the same.
void GlRenderer::FlushUI() {
  shownBatches_.swap(uiBatches_);
  uiBatches_.clear();
  if (uiVertices_.empty()) {
    // Nothing is drawn, but the buffer and uiUploaded_ stay as they were and still agree, so the
    // same UI can return without an upload.
    shownBatches_.clear();
    return;
  }
  // One buffer for every frame's UI: it grows when needed and is written only when the UI
  // changed since the frame before, so a still screen uploads nothing.
  size_t bytes = uiVertices_.size() * sizeof(UIVertex);
  bool same = uiVertices_.size() == uiUploaded_.size() &&
              std::memcmp(uiVertices_.data(), uiUploaded_.data(), bytes) == 0;
  if (!same) {
    gl_.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    if (bytes > uiCapacity_) {
      uiCapacity_ = std::max(bytes + bytes / 2, size_t(64 * 1024));
      gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), uiVertices_.data());
    // Recorded after the write, so the copy keeps matching the buffer for the next comparison.
    uiUploaded_ = uiVertices_;
    ++stats_.bufferUploads;
  }
  uiVertices_.clear();
}

// Draws from shownBatches_ and the vertex buffer without changing either, so a screenshot can
// repeat it.
void GlRenderer::DrawShownUI() {
  if (shownBatches_.empty()) return;
  gl_.UseProgram(ui_.id);
  gl_.Uniform2f(uiScreen_, float(screenW_), float(screenH_));
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindVertexArray(uiVao_);
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.Enable(GL_SCISSOR_TEST);
  for (const UIBatch& b : shownBatches_) {
    // The clip is limited to the screen and rounded outwards, so pixels it partly covers are kept.
    int x0 = int(std::floor(std::max(0.f, b.clip.x)));
    int y0 = int(std::floor(std::max(0.f, b.clip.y)));
    int x1 = int(std::ceil(std::min(float(screenW_), b.clip.x + b.clip.w)));
    int y1 = int(std::ceil(std::min(float(screenH_), b.clip.y + b.clip.h)));
    // Besides saving a draw, this keeps negative sizes away from Scissor, which GL treats as an
    // error.
    if (x1 <= x0 || y1 <= y0) continue;
    // GL counts scissor rows from the bottom: on a screen 1080 high, a clip from y 100 to 300
    // starts at 780 and is 200 high.
    gl_.Scissor(x0, screenH_ - y1, x1 - x0, y1 - y0);
    gl_.BindTexture(GL_TEXTURE_2D, b.texture);
    gl_.DrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
  }
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Disable(GL_BLEND);
  gl_.BindVertexArray(0);
}

// Writes the last frame's picture to any framebuffer of the window's size: Render passes 0 for the
// window and ReadLastFrame its own target. It needs shownScene_, shownClear_, the scene target and
// the UI batches to be those of the same frame.
void GlRenderer::ComposeFrame(GLuint framebuffer) {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl_.Viewport(0, 0, screenW_, screenH_);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
  if (shownScene_) {
    DrawFullscreen(scene_.color);
  } else {
    gl_.ClearColor(shownClear_.r, shownClear_.g, shownClear_.b, 1.f);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
  }
  DrawShownUI();
}

// Items are pushed in list order, so later ones cover earlier ones. Sizes are stored because the
// UI shader and the scissor flip need them, also for a later screenshot.
void GlRenderer::BuildUI(const engine::FrameView& view, int w, int h) {
  screenW_ = w;
  screenH_ = h;
  // Toggles by the clock and not by frames, so the caret blinks at the same pace at any frame
  // rate: on for 530 ms, off for 530 ms.
  bool caretOn = (SDL_GetTicks() / 530) % 2 == 0;
  for (const engine::UIDrawItem& item : view.ui) {
    const engine::ScreenRect& r = item.rect;
    glm::vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    if (item.color.a <= 0.f) continue;
    if (item.kind == engine::UIDrawItem::Kind::Quad) {
      if (r.w <= 0 || r.h <= 0 || item.fillAmount <= 0.f) continue;
      TextureEntry* tex = TextureOf(item.texture);
      PushQuad(r, centre, item.rotationDeg, {0, 0, 1, 1}, item.color, item.fillAmount, item.circle,
               tex ? tex->id : white_, item.clip);
      continue;
    }
    // An empty label still goes on if it has a caret, so an empty input field shows where typing
    // starts.
    if (!text_.available() || (item.text.empty() && item.caretIndex < 0)) continue;
    int ha = HAlign(item.align), va = VAlign(item.align);
    TextEntry& t = TextOf(item, ha);
    const TextBitmap& b = t.layout;
    // Half the spare width times 0, 1 or 2: an 80-pixel label in a 200-pixel box at x = 10 starts
    // at 10, 70 or 130. Rounding puts it on whole pixels, where linear filtering does not blur the
    // glyphs.
    float x = std::round(r.x + (r.w - b.width) * 0.5f * ha);
    float y = std::round(r.y + (r.h - b.height) * 0.5f * va);
    if (t.id)
      PushQuad({x, y, float(b.width), float(b.height)}, centre, item.rotationDeg, {0, 0, 1, 1},
               item.color, 1.f, false, t.id, item.clip, true);
    if (item.caretIndex >= 0 && caretOn) {
      // The caret grows with the text, for instance 2 pixels at size 28, and is at least 1 pixel
      // wide.
      float cw = std::max(1.f, std::round(item.fontSize / 14.f));
      PushQuad({x + b.caretX, y + b.caretY, cw, float(b.lineHeight)}, centre, item.rotationDeg,
               {0, 0, 1, 1}, item.color, 1.f, false, white_, item.clip);
    }
  }
  FlushUI();
  stats_.uiBatches = int(shownBatches_.size());
}

// Deletes cache entries that have not been drawn with for a while. Entries the shown frame used
// carry the current frame number and survive, so a screenshot taken afterwards still finds its
// textures.
void GlRenderer::Evict() {
  int64_t old = frame_ - kEvictAfterFrames;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // Safe to forget: MeshOf uploads the mesh again from its own vertices if it returns.
    if (it->second.lastFrame < old) {
      gl_.DeleteVertexArrays(1, &it->second.vao);
      gl_.DeleteBuffers(1, &it->second.vbo);
      if (it->second.ibo) gl_.DeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A texture whose pixels are gone stays until it is destroyed: it could not come back.
    if (it->second.lastFrame < old && !it->second.released) {
      gl_.DeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.lastFrame < old) {
      if (it->second.id) gl_.DeleteTextures(1, &it->second.id);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::Render(const engine::FrameView& view) {
  if (!loaded_) return;
  int w = 0, h = 0;
  DrawableSize(w, h);
  if (w <= 0 || h <= 0) return;
  ++frame_;
  FreeGoneTextures();
  // Screens without a 3D view (the boot screen) also get things ready for the next one; the
  // very first frame is left alone so that the window shows as soon as it can.
  if (!view.hasCamera && frames_ > 0) PrepareAhead(view, w, h);
  stats_ = Stats{};

  if (view.hasCamera) {
    lastViewScale_ = view.renderScale;
    DrawScene(view, w, h);
  }
  // Straight into the window: the scaled-up 3D view, then the UI at full resolution. What it
  // took is kept until the next frame, so a screenshot can compose the same picture again.
  BuildUI(view, w, h);
  shownScene_ = view.hasCamera;
  shownClear_ = view.clearColor;
  ComposeFrame(0);
  if (frames_ < 3 && !warnedGl_) {
    if (GLenum e = gl_.GetError(); e != GL_NO_ERROR) {
      std::fprintf(stderr, "outpost: GL error 0x%x while drawing a frame\n", e);
      warnedGl_ = true;
    }
  }
  surface_.present();
  ++frames_;
  if (frame_ % kEvictAfterFrames == 0) Evict();
}

// Uses frames without a 3D view to upload textures and, once they are in place, to make the driver
// build its shader code. The uploads are spread over frames; the warm-up draws run once per Load,
// after which prepareStep_ is -1.
void GlRenderer::PrepareAhead(const engine::FrameView& view, int w, int h) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(8);
  // Registered textures not on the GPU yet, a few a frame: the first frame that shows them
  // then finds them in place. Evicted ones come back on a later loading screen.
  std::vector<std::string> names = engine::Resources::TextureNames();
  bool pending = false;
  for (const std::string& name : names) {
    auto t = engine::Resources::LoadTexture(name);
    if (!t || t->width <= 0) continue;
    auto it = textures_.find(t.get());
    // Already uploaded in this version, so the 8 ms are spent on the missing ones.
    if (it != textures_.end() && it->second.version == t->version) continue;
    // Tested before each upload and not during it, so a single large texture can still overrun the
    // budget.
    if (Clock::now() >= deadline) {
      pending = true;
      break;
    }
    TextureOf(t.get());
    // Shared pointers keep the textures alive until the warm-up has drawn with them.
    if (prepareStep_ >= 0) prepared_.push_back(t);
  }
  // The warm-up waits until no texture is left over, so that each way of sampling in use is
  // represented in prepared_.
  if (pending || prepareStep_ < 0) return;
  // One draw of each kind the 3D view and the UI make (opaque and see-through, each way of
  // sampling a texture), into targets that are cleared before they are shown: the driver
  // builds its code for them now rather than in the first frame of the menu.
  std::vector<std::shared_ptr<engine::Texture>> kinds;
  // Numbers the four combinations of repeat and smooth from 0 to 3; one texture of each is enough.
  auto kindOf = [](const auto& t) { return int(t->repeat) * 2 + int(t->smooth); };
  for (auto& t : prepared_)
    if (std::none_of(kinds.begin(), kinds.end(), [&](auto& k) { return kindOf(k) == kindOf(t); }))
      kinds.push_back(t);
  if (!warmMesh_) warmMesh_ = engine::primitives::Box({1.f, 1.f, 1.f});
  std::vector<engine::Material> materials;
  for (const auto& k : kinds) {
    engine::Material m;
    m.mainTexture = k;
    materials.push_back(m);
    m.color.a = 0.5f;
    // push_back copies the material, so the list gets an opaque version first and then the
    // half-transparent one that goes through the blended pass.
    materials.push_back(m);
  }
  // Two more without a texture, one lit and one unlit, so that white_ and the switch to the
  // vertex-lit program are covered too.
  materials.emplace_back();
  materials.emplace_back().unlit = true;
  engine::FrameView warm;
  warm.hasCamera = true;
  warm.quality = view.quality;
  warm.fog = true;
  for (const engine::Material& m : materials) {
    engine::DrawItem item;
    item.mesh = warmMesh_.get();
    // Points into materials, which therefore must not grow from here on.
    item.materials = &m;
    item.materialCount = 1;
    item.model = glm::translate(glm::mat4(1.f), {0.f, 0.f, -3.f});
    warm.items.push_back(item);
  }
  DrawScene(warm, w, h);
  // Once more with a point light: the first muzzle flash then finds its variant ready.
  warm.pointLightColor = glm::vec3(1.f);
  warm.pointLightRange = 1.f;
  DrawScene(warm, w, h);
  // Into the window, as the frames draw; the frame that follows covers all of it.
  for (const auto& k : kinds) {
    engine::UIDrawItem q;
    q.rect = {0, 0, 8, 8};
    q.clip = {0, 0, float(w), float(h)};
    q.texture = k.get();
    warm.ui.push_back(q);
  }
  BuildUI(warm, w, h);
  // Makes ComposeFrame run the full-screen blit as well, so that it is warmed up too. Render sets
  // the flag anew before it composes the real frame.
  shownScene_ = true;
  ComposeFrame(0);
  prepareStep_ = -1;
  prepared_.clear();
}

GlRenderer::Residency GlRenderer::residency() const {
  Residency r;
  for (auto& [k, t] : textures_) {
    size_t base = size_t(t.width) * t.height * 4;
    r.textures += t.smooth ? base + base / 3 : base;  // a mip chain adds a third
    ++r.textureCount;
  }
  for (auto& [k, t] : texts_) {
    if (t.id) r.text += size_t(t.layout.width) * t.layout.height;
    ++r.textCount;
  }
  for (auto& [k, m] : meshes_) {
    r.meshes += m.vertexCount * sizeof(engine::Vertex) + m.indexCount * sizeof(uint32_t);
    ++r.meshCount;
  }
  for (const Target* t : {&scene_, &final_}) {
    size_t px = size_t(t->width) * t->height;
    r.targets += px * 4 + (t->depth ? px * 4 : 0) + px * 8 * size_t(t->samples);
  }
  r.targets += size_t(shadowSize_) * shadowSize_ * 4;
  for (const Program* p : {&ui_, &blit_, &shadow_}) r.programCount += p->id ? 1 : 0;
  for (const Program& p : meshPrograms_) r.programCount += p.id ? 1 : 0;
  return r;
}

// Gives the last presented picture as RGBA rows from top to bottom. It returns false, with the
// outputs untouched, before the first frame. The context must be current, since it draws and reads
// back.
bool GlRenderer::ReadLastFrame(int& width, int& height, std::vector<uint8_t>& rgba) {
  if (!loaded_ || frames_ == 0 || screenW_ <= 0 || screenH_ <= 0) return false;
  // The window's pixels may be gone once presented: the same picture is composed again from
  // what the last frame drew with, into a target of its own made on the first screenshot.
  width = screenW_;
  height = screenH_;
  // No depth buffer: composing the picture draws flat layers with the depth test off.
  EnsureTarget(final_, width, height, 0, false);
  ComposeFrame(final_.fbo);
  std::vector<uint8_t> raw(size_t(width) * height * 4);
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, final_.fbo);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL rows run bottom to top.
  rgba.resize(raw.size());
  size_t row = size_t(width) * 4;
  // Turns the rows over: in a picture 4 rows high, output row 0 comes from raw row 3.
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + row * (height - 1 - y), row, rgba.data() + row * y);
  // The alpha left in the target should not make the saved picture see-through.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

// Writes the last frame to a PNG file. Failures go to stderr with the path and give false: either
// nothing has been presented yet, or the file could not be written.
bool GlRenderer::Screenshot(const std::string& pngPath) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  if (!ReadLastFrame(w, h, rgba)) {
    std::fprintf(stderr, "screenshot %s: no frame has been presented yet\n", pngPath.c_str());
    return false;
  }
  std::string error;
  if (!WritePng(pngPath, w, h, rgba, error)) {
    std::fprintf(stderr, "screenshot %s: %s\n", pngPath.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace platform::sdl
