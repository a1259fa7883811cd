// Render data (meshes, textures, materials, renderers, camera, light) and the render device
// interface. Game code fills the data; the engine gathers a FrameView each frame and hands it
// to the device that the platform installed.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

// RGBA8 pixels, rows top to bottom. `version` changes whenever pixels change.
struct Texture {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool repeat = true;  // wrap (true) or clamp at the edges
  bool smooth = true;  // linear filtering
  uint64_t version = 1;
  // The render device may empty `rgba` once it holds the pixels itself, so no CPU copy stays;
  // code that changes such a texture later fills `rgba` anew and bumps `version`.
  bool releaseAfterUpload = false;
  // Set by a render device that holds a copy; the destructor then tells it the texture is gone.
  mutable bool onDevice = false;

  Texture() = default;
  Texture(const Texture& other);
  Texture(Texture&& other) noexcept;
  Texture& operator=(const Texture& other);
  Texture& operator=(Texture&& other) noexcept;
  ~Texture();
};

// Where a render device hears of textures it holds being destroyed (on any thread); one
// listener at a time, nullptr for none. The device frees its copy on its own thread later.
using TextureGoneListener = void (*)(const Texture* texture, void* context);
void SetTextureGoneListener(TextureGoneListener listener, void* context);

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

// Triangles, split into sub-meshes: material i of a renderer draws sub-mesh i.
struct Mesh {
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  struct SubMesh {
    uint32_t firstIndex = 0, indexCount = 0;
  };
  std::vector<SubMesh> subMeshes;  // empty: one sub-mesh of every index
  glm::vec3 boundsMin{0.f}, boundsMax{0.f};
  uint64_t id = 0;       // unique per mesh, for device caches
  uint64_t version = 1;  // changes when vertices change
  // Recomputes bounds and gives the mesh a fresh id/version.
  void Finish();
};

struct Material {
  glm::vec4 color{1.f};
  std::shared_ptr<Texture> mainTexture;
  glm::vec2 mainTextureOffset{0.f};
  glm::vec2 mainTextureScale{1.f};
  bool unlit = false;
  float emission = 0.f;  // 0..1, added light
  float rim = 0.f;       // 0..1, a light edge where the surface turns away from the eye
  bool fog = true;       // false: keeps its own colours at any distance (a sky)
  // Sets the offset of a texture property; only "_MainTex" exists.
  void SetTextureOffset(const std::string& property, glm::vec2 offset);
};

// Draws a mesh with its own list of materials (each renderer owns its copies).
class Renderer : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  std::vector<Material> materials;
  bool castShadows = true;
  // A stand-in for a shadow (a dark blob under a soldier): drawn only while the sun casts none.
  bool onlyWithoutSunShadows = false;
  // The first material, the one most code means.
  Material& material() {
    if (materials.empty()) materials.emplace_back();
    return materials.front();
  }
};

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 500.f;
  glm::vec4 clearColor{0.45f, 0.6f, 0.8f, 1.f};
  int depth = 0;  // the highest depth among active cameras draws
};

class Light : public Component {
 public:
  glm::vec3 color{1.f};
  float intensity = 1.f;  // directional light along the object's forward
};

// A light that shines from its object's position in every direction, fading to nothing at
// `range` metres; the active one nearest the camera lights the frame (a muzzle flash).
class PointLight : public Component {
 public:
  glm::vec3 color{1.f};
  float intensity = 1.f;
  float range = 5.f;
};

// Scene-wide lighting, set by a scene's builder.
struct RenderSettings {
  static glm::vec3 ambient;
  static bool fog;
  static glm::vec3 fogColor;
  static float fogStart, fogEnd;
};

// A rectangle in screen pixels, origin top-left.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

enum class TextAlign {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};

// One element of the UI, in drawing order (later on top).
struct UIDrawItem {
  enum class Kind { Quad, Text } kind = Kind::Quad;
  ScreenRect rect;
  ScreenRect clip;  // drawn only inside
  glm::vec4 color{1.f};
  const Texture* texture = nullptr;
  float fillAmount = 1.f;   // horizontal fill from the left
  float rotationDeg = 0.f;  // about the rect's centre
  bool circle = false;      // draw as an ellipse inside the rect
  std::string text;
  float fontSize = 24.f;  // pixels
  TextAlign align = TextAlign::Center;
  int caretIndex = -1;  // byte index of a caret to draw, -1 for none
};

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* materials = nullptr;
  size_t materialCount = 0;
  glm::mat4 model{1.f};
  bool castShadows = true;
  bool onlyWithoutSunShadows = false;
};

// Everything one frame shows.
struct FrameView {
  bool hasCamera = false;
  glm::mat4 view{1.f};
  glm::vec3 cameraPosition{0.f};
  float fieldOfView = 60.f, nearClip = 0.1f, farClip = 500.f;
  glm::vec4 clearColor{0.f, 0.f, 0.f, 1.f};
  glm::vec3 lightDirection{0.f, -1.f, 0.f};  // travel direction of the light
  glm::vec3 lightColor{1.f};
  glm::vec3 ambient{0.3f};
  glm::vec3 pointLightPosition{0.f};  // world metres
  glm::vec3 pointLightColor{0.f};     // colour times intensity; black: no point light
  float pointLightRange = 0.f;        // metres; 0: no point light
  bool fog = false;
  glm::vec3 fogColor{0.7f};
  float fogStart = 50.f, fogEnd = 300.f;
  int quality = 0;  // 0..2
  // Share of the window per axis the 3D view is drawn at; 0: the quality level's own.
  float renderScale = 0.f;
  std::vector<DrawItem> items;
  std::vector<UIDrawItem> ui;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  // Draws and presents one frame.
  virtual void Render(const FrameView& view) = 0;
  // Writes the last presented frame as PNG; false (with a message) on failure.
  virtual bool Screenshot(const std::string& pngPath) = 0;
};

// A run of one sub-mesh's triangles lying in one square of the ground, with a sphere round
// what they cover: a large mesh's parts are culled and ordered one such run at a time.
struct MeshChunk {
  uint32_t subMesh = 0;  // index into the mesh's sub-meshes (0 when it has none)
  uint32_t firstIndex = 0, indexCount = 0;
  glm::vec3 centre{0.f};  // mesh space, metres
  float radius = 0.f;
};

// Splits each sub-mesh of an indexed mesh into squares `cellSize` metres a side on X and Z
// (each triangle goes by its centre), writing the mesh's indices in chunk order into
// `indices`: sub-meshes keep their index ranges, so a whole sub-mesh still draws as before.
// Chunks come sub-mesh by sub-mesh. No chunks, and `indices` left empty, for a mesh that fits
// in one square, has no indices, an index past its vertices, or sub-meshes that overlap.
std::vector<MeshChunk> ChunkMesh(const Mesh& mesh, float cellSize, std::vector<uint32_t>& indices);

// Builds the FrameView of every loaded scene: the camera, light, renderers and canvases.
void GatherFrame(FrameView& out, int screenWidth, int screenHeight);

// Fresh unique ids for meshes.
uint64_t NextMeshId();

}  // namespace engine
