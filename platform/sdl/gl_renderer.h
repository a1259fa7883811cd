// The GL renderer behind engine::RenderDevice. The app hands it a FrameView each frame; it draws
// the 3D view into an offscreen target (scaled and multisampled by quality level), scales that
// up into the window with the UI on top at full resolution, and presents; a screenshot composes
// the last frame again. Same shaders for GL 3.3 core and ES 3.0.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render.h"
#include "platform/sdl/gl_api.h"
#include "platform/sdl/text.h"

namespace platform::sdl {

// What the renderer draws on: a default framebuffer whose context is current while the
// renderer is loaded. The window (or canvas) that makes it outlives the renderer's use of it.
struct GlSurface {
  bool gles = false;                                 // OpenGL ES 3.0 (false: GL 3.3 core)
  std::function<void*(const char*)> getProcAddress;  // a GL entry point by name, or null
  std::function<void(int& w, int& h)> drawableSize;  // the framebuffer's size in pixels
  std::function<void()> present;                     // shows the finished frame
};

// What a quality level does; level 3 or more is treated as 2.
struct QualityProfile {
  float renderScale;    // 3D view resolution relative to the window
  int samples;          // multisampling of the 3D view (0: none)
  float drawDistance;   // fraction of the camera's far clip beyond which meshes are culled
  int shadowMapSize;    // texels a side of the sun's shadow map (0: no shadows)
  bool pointLight;      // a muzzle flash lights what is near it
  bool vertexLighting;  // sunlight worked out per vertex rather than per pixel
  bool nearestMip;      // smooth textures read from one mip level (bilinear, not trilinear)
};
QualityProfile QualityOf(int level);
// The 3D view's share of the window: `requested` (a frame's renderScale, kept within the
// governor's range) or, when that is 0, the quality level's own.
float ViewScale(const QualityProfile& q, float requested);

class GlRenderer : public engine::RenderDevice {
 public:
  GlRenderer() = default;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;
  ~GlRenderer() override { Unload(); }

  // Loads GL functions, compiles shaders and opens the font, with the surface's context current;
  // false with `error` set on failure. The surface's kind picks the shader version line.
  bool Load(const GlSurface& surface, std::string& error);
  // Frees every GL object while the context is still current; paired with Load.
  void Unload();

  void Render(const engine::FrameView& view) override;
  bool Screenshot(const std::string& pngPath) override;

  // The last presented frame, RGBA rows top to bottom; false before the first frame.
  bool ReadLastFrame(int& width, int& height, std::vector<uint8_t>& rgba);
  // Creates the targets a quality level needs ahead of the next frame.
  void PrepareQuality(int level);

  // Counts of the last frame, for tests and benchmarks.
  struct Stats {
    int meshesDrawn = 0, meshesCulled = 0, uiBatches = 0;
    int sceneWidth = 0, sceneHeight = 0, samples = 0;
    int chunksDrawn = 0, chunksCulled = 0;  // squares of large meshes, per sub-mesh
    int sceneDraws = 0;                     // draw calls of the 3D view (an instanced batch is one)
    int shadowDraws = 0;                    // draw calls into the shadow map, one per caster mesh
    int bufferUploads = 0;                  // buffer writes: meshes, UI, instance data
    int textureUploads = 0;
  };
  const Stats& lastStats() const { return stats_; }
  // Bytes the GL objects it holds now take in the driver, by kind (mipmaps included).
  struct Residency {
    size_t textures = 0, text = 0, meshes = 0, targets = 0;
    int textureCount = 0, textCount = 0, meshCount = 0;
    int programCount = 0;  // shader programs built so far
  };
  Residency residency() const;
  // Frames presented since Load.
  int framesPresented() const { return frames_; }
  // Whether Load made the shaders for GL ES 3.0 rather than GL 3.3 core.
  bool gles() const { return gles_; }
  // The renderer's text rasteriser (tests ask whether its font covers Chinese).
  const TextRasterizer& text() const { return text_; }
  // Lays out every text from now on with the font file `file`, dropping the texts drawn with
  // the old one; false, keeping the old font, when the file cannot be opened.
  bool UseFontFile(const std::string& file);

 private:
  struct Program {
    GLuint id = 0;
    const GlApi* gl = nullptr;
    // The location of a uniform, -1 when the program has none; asked once, at Load.
    GLint U(const char* name) const;
  };
  // Where the mesh program's uniforms are, so that a draw sets them without a lookup.
  struct MeshUniforms {
    GLint viewProj = -1, uvTransform = -1, color = -1, unlit = -1, emission = -1, rim = -1;
    GLint lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1, fogColor = -1, fog = -1;
    GLint lightViewProj = -1, shadowOffset = -1, shadow = -1, pointPos = -1, point = -1;
  };
  // The 3D view's size, projection, culling planes and fog range of one frame.
  struct SceneCamera {
    int width = 1, height = 1, samples = 0;
    glm::mat4 viewProj{1.f};
    glm::vec4 planes[6];
    float drawDistance = 0.f, fogStart = 0.f, fogEnd = 0.f;
    bool shadows = false;          // the sun casts shadows this frame
    glm::mat4 lightViewProj{0.f};  // world to the shadow map's clip space
    float shadowTexel = 0.f;       // metres a shadow-map texel covers
  };
  // Half the side of the shadowed square around the camera, and its depth either way, metres.
  static constexpr float kShadowRadius = 28.f, kShadowDepth = 120.f;
  struct MeshEntry {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    size_t vertexCount = 0, indexCount = 0;
    bool broken = false;  // has indices past its vertices: not drawn
    glm::vec3 centre{0.f};
    float radius = 0.f;
    int64_t lastFrame = 0;
    std::vector<engine::MeshChunk> chunks;  // a large mesh's squares; empty: drawn whole
  };
  // A drawn item that casts a shadow, for the shadow pass.
  struct Caster {
    MeshEntry* mesh;
    const glm::mat4* model;
  };
  struct TextureEntry {
    GLuint id = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    uint32_t fingerprint = 0;
    bool repeat = true, smooth = true, translucent = false;
    bool released = false;  // the texture dropped its pixels: this copy is all there is
    int64_t lastFrame = 0;
  };
  struct TextEntry {
    GLuint id = 0;
    TextBitmap layout;  // pixels dropped after upload
    int64_t lastFrame = 0;
  };
  // Colour texture (optionally with depth, optionally multisampled) to draw into.
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;  // color is a texture unless multisampled
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    int width = 0, height = 0, samples = 0;
  };
  struct UIVertex {
    float x, y, u, v, lx, ly, r, g, b, a, fill, circle, coverage;
  };
  // A run of UI vertices drawn with one texture and one clip.
  struct UIBatch {
    GLuint texture;
    engine::ScreenRect clip;
    uint32_t first, count;
  };

  // One sub-mesh of a drawn item with its material, as the 3D pass sorts and batches them.
  struct Part {
    const engine::DrawItem* item;
    MeshEntry* mesh;
    uint32_t first, count;
    const engine::Material* material;
    GLuint texture;
    float distance;
    int sampler;  // index into lowSamplers_, -1 for the texture's own sampling
  };

  // Compiles and links a program, `defines` placed after the version line.
  bool BuildMeshProgram(int variant, std::string& error);
  // The mesh program `variant` or the shadow program, built on first use; false when it could
  // not be built (said once on stderr; the frame draws without it).
  bool MeshProgramReady(int variant);
  bool ShadowProgramReady();
  // Builds the programs quality `level` draws with, so its first frame compiles nothing.
  void BuildProgramsFor(int level);
  bool BuildProgram(Program& p, const char* vs, const char* fs, std::string& error,
                    const char* defines = "");
  void EnsureTarget(Target& t, int w, int h, int samples, bool depth);
  void FreeTarget(Target& t);
  MeshEntry& MeshOf(const engine::Mesh& mesh);
  TextureEntry* TextureOf(const engine::Texture* tex);
  // Called from a texture's destructor (any thread): queues it to be freed on the GL thread.
  static void TextureGone(const engine::Texture* tex, void* self);
  // Frees the GL copies of textures destroyed since the last call.
  void FreeGoneTextures();
  // Uploads levels 1.. of the bound texture from its level-0 RGBA pixels, each a 2x2 average.
  void UploadMipChain(const uint8_t* rgba, int w, int h);
  // Sets the bound texture's wrap and filtering and remembers them in `e`.
  void ApplySampling(TextureEntry& e, bool repeat, bool smooth);
  TextEntry& TextOf(const engine::UIDrawItem& item, int hAlign);
  // The 3D view in steps: camera, target cleared, frame uniforms, visible parts, drawn, resolved.
  void DrawScene(const engine::FrameView& view, int w, int h);
  SceneCamera CameraOf(const engine::FrameView& view, int w, int h) const;
  void BeginScenePass(const engine::FrameView& view, const SceneCamera& cam);
  void SetFrameUniforms(const engine::FrameView& view, const SceneCamera& cam);
  // Fills opaque_ and translucent_ with the sub-meshes inside the view and draw distance.
  void CollectParts(const engine::FrameView& view, const SceneCamera& cam);
  // Resolves the multisampled target into the texture the frame shows; paired with Begin.
  void EndScenePass(const SceneCamera& cam);
  // Makes the depth texture the sun's shadows are drawn into `size` texels a side.
  void EnsureShadowMap(int size);
  // Draws the casters' depth as the sun sees them; cam.shadows is set.
  void DrawShadowMap(const engine::FrameView& view, const SceneCamera& cam);
  // One step of getting ready while nothing 3D shows: textures first, then shader variants.
  void PrepareAhead(const engine::FrameView& view, int w, int h);
  // Draws opaque parts batched and nearest first, then translucent ones farthest first; the
  // mesh program and the frame's uniforms are set.
  void DrawParts(std::vector<Part>& opaque, std::vector<Part>& translucent);
  // What the draw before left bound, so a draw sets only what differs.
  struct PartDrawState {
    int program;
    const MeshUniforms* uniforms;
    const engine::Material* look;
    GLuint texture;
    int sampler;
  };
  // Sorts the opaque parts into batches_ (nearest first) and the translucent ones farthest first.
  void BatchParts(std::vector<Part>& opaque, std::vector<Part>& translucent);
  // Writes the batches' and the translucent parts' model matrices to the instance buffer when
  // they changed; false when there is nothing to draw.
  bool UploadInstances(const std::vector<Part>& opaque, const std::vector<Part>& translucent);
  // One instanced draw of `count` copies of `p`, from instance `first`.
  void DrawPart(PartDrawState& state, const Part& p, uint32_t first, uint32_t count);
  // The translucent parts over the opaque ones, blended and without depth writes.
  void DrawTranslucentParts(PartDrawState& state, const std::vector<Part>& translucent);
  // Lays out the frame's UI into the UI buffer and the batches the frame shows.
  void BuildUI(const engine::FrameView& view, int w, int h);
  // Draws the shown UI batches over the bound framebuffer.
  void DrawShownUI();
  // The shown frame into `framebuffer` (0: the window): the 3D view scaled up, or the clear
  // colour, then the UI.
  void ComposeFrame(GLuint framebuffer);
  void DrawFullscreen(GLuint texture);
  void PushQuad(const engine::ScreenRect& r, glm::vec2 pivot, float rotationDeg, glm::vec4 uv,
                glm::vec4 color, float fill, bool circle, GLuint texture,
                const engine::ScreenRect& clip, bool coverage = false);
  void FlushUI();
  void Evict();

  // Pixels of the surface's framebuffer; 0x0 before Load.
  void DrawableSize(int& w, int& h) const;

  GlSurface surface_;
  bool loaded_ = false;
  bool gles_ = false;
  GlApi gl_;
  Program ui_, blit_, shadow_;
  // Mesh program variants by what the frame needs, and the one the frame uses.
  static constexpr int kShadowVariant = 1, kPointVariant = 2, kVertexLitVariant = 4,
                       kMeshVariants = 5;
  Program meshPrograms_[kMeshVariants];
  static constexpr unsigned kShadowProgramFailed = 1u << kMeshVariants;
  unsigned programFailed_ = 0;  // programs that failed to build, by variant bit
  MeshUniforms meshUniforms_[kMeshVariants];
  int meshVariant_ = 0;
  GLint uiScreen_ = -1, shadowViewProj_ = -1;
  // The sun's shadow map and the casters' model matrices drawn into it.
  GLuint shadowMap_ = 0, shadowFbo_ = 0, shadowVbo_ = 0;
  int shadowSize_ = 0;
  size_t shadowCapacity_ = 0;
  std::vector<Caster> casters_;
  std::vector<glm::mat4> shadowInstances_;
  GLuint emptyVao_ = 0, uiVao_ = 0, uiVbo_ = 0;
  GLuint white_ = 0;
  // Bilinear sampling of smooth textures for the levels that ask for it: clamped, repeated;
  // and whether this frame uses them.
  GLuint lowSamplers_[2] = {0, 0};
  bool lowSampling_ = false;
  glm::vec3 frameFog_{0.f};  // this frame's fog start, end and on, for the materials that take it
  int maxSamples_ = 0;
  Target scene_, final_;
  std::map<uint64_t, MeshEntry> meshes_;
  std::map<const engine::Texture*, TextureEntry> textures_;
  std::map<std::tuple<std::string, int, int, int, int, int>, TextEntry> texts_;
  TextRasterizer text_;
  // The frame's UI, built up and drawn at once; what the UI buffer holds now.
  std::vector<UIVertex> uiVertices_, uiUploaded_;
  std::vector<UIBatch> uiBatches_;
  // What the last presented frame was made of, until the next one: its UI batches (in the UI
  // buffer), whether it showed the 3D view or a clear colour.
  std::vector<UIBatch> shownBatches_;
  bool shownScene_ = false;
  float lastViewScale_ = 0.f;  // the renderScale of the last frame with a 3D view
  glm::vec4 shownClear_{0.f, 0.f, 0.f, 1.f};
  size_t uiCapacity_ = 0;
  // The frame's model matrices, one per instance, and what the instance buffer holds now.
  GLuint instanceVbo_ = 0;
  std::vector<glm::mat4> instances_, instancesUploaded_;
  size_t instanceCapacity_ = 0;
  // Scratch lists of the 3D pass, kept to save their allocations.
  std::vector<Part> opaque_, translucent_;
  // Opaque parts [begin, end) drawn as one instanced draw, placed by the nearest one.
  struct PartBatch {
    size_t begin, end;
    float distance;
    uint32_t firstInstance;  // where its model matrices start in the instance buffer
  };
  std::vector<PartBatch> batches_;
  // Getting ready ahead: 0 until the shader variants were drawn once, then -1; the textures
  // uploaded ahead until then, one of each kind is drawn.
  int prepareStep_ = 0;
  std::vector<std::shared_ptr<engine::Texture>> prepared_;
  std::shared_ptr<engine::Mesh> warmMesh_;
  std::mutex goneMutex_;
  std::vector<const engine::Texture*> gone_;
  int screenW_ = 0, screenH_ = 0;
  int64_t frame_ = 0;
  int frames_ = 0;
  Stats stats_;
  bool warnedGl_ = false;
};

}  // namespace platform::sdl
