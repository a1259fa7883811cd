#include "engine/render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

#include "engine/scene.h"
#include "engine/services.h"
#include "engine/ui.h"

namespace engine {

glm::vec3 RenderSettings::ambient{0.35f, 0.37f, 0.4f};
bool RenderSettings::fog = false;
glm::vec3 RenderSettings::fogColor{0.7f, 0.75f, 0.8f};
float RenderSettings::fogStart = 60.f;
float RenderSettings::fogEnd = 300.f;

namespace {
std::atomic<TextureGoneListener> textureGone{nullptr};
std::atomic<void*> textureGoneContext{nullptr};
}  // namespace

void SetTextureGoneListener(TextureGoneListener listener, void* context) {
  // The context goes in first and the destructor reads the listener first, so a thread that sees
  // the new listener cannot pair it with the older context.
  textureGoneContext = context;
  textureGone = listener;
}

// A copy is a new texture as far as any device knows: it starts off the device.
Texture::Texture(const Texture& o)
    : name(o.name),
      width(o.width),
      height(o.height),
      rgba(o.rgba),
      repeat(o.repeat),
      smooth(o.smooth),
      version(o.version),
      releaseAfterUpload(o.releaseAfterUpload) {}
Texture::Texture(Texture&& o) noexcept
    : name(std::move(o.name)),
      width(o.width),
      height(o.height),
      rgba(std::move(o.rgba)),
      repeat(o.repeat),
      smooth(o.smooth),
      version(o.version),
      releaseAfterUpload(o.releaseAfterUpload) {}
Texture& Texture::operator=(const Texture& o) {
  // The temporary is complete before anything here changes, and the move assignment it goes
  // through bumps the version.
  if (this != &o) *this = Texture(o);
  return *this;
}
// The version counts on from this texture's own, not the source's: at 3, assigned from another 3,
// it becomes 4, where copying would look unchanged. onDevice stays set, so the destructor still
// reports this address.
Texture& Texture::operator=(Texture&& o) noexcept {
  name = std::move(o.name);
  width = o.width;
  height = o.height;
  rgba = std::move(o.rgba);
  repeat = o.repeat;
  smooth = o.smooth;
  ++version;  // other pixels at this address: any device copy is stale
  releaseAfterUpload = o.releaseAfterUpload;
  return *this;
}
Texture::~Texture() {
  if (!onDevice) return;
  if (TextureGoneListener l = textureGone.load()) l(this, textureGoneContext.load());
}

uint64_t NextMeshId() {
  // Starts at 1, leaving 0 for meshes that never got an id; the atomic keeps ids distinct across
  // threads.
  static std::atomic<uint64_t> next{1};
  return next++;
}

void Mesh::Finish() {
  if (!vertices.empty()) {
    // Starting from a real vertex keeps the origin out: x from 5 to 8 gives 5..8, not 0..8. A mesh
    // without vertices keeps its old bounds.
    boundsMin = boundsMax = vertices.front().position;
    for (auto& v : vertices) {
      boundsMin = glm::min(boundsMin, v.position);
      boundsMax = glm::max(boundsMax, v.position);
    }
  }
  id = NextMeshId();
  ++version;
}

// For each sub-mesh, tags every whole triangle with its cell, sorts by cell and writes each run of
// equal cells out as one chunk. `indices` must not be the mesh's own index vector, as it is
// cleared before the mesh is read.
std::vector<MeshChunk> ChunkMesh(const Mesh& mesh, float cellSize, std::vector<uint32_t>& indices) {
  indices.clear();
  const std::vector<uint32_t>& in = mesh.indices;
  // The negated test refuses a NaN cell size too.
  if (in.empty() || mesh.vertices.empty() || !(cellSize > 0.f)) return {};
  for (uint32_t i : in)
    if (i >= mesh.vertices.size()) return {};
  glm::vec3 lo = mesh.vertices.front().position, hi = lo;
  for (const Vertex& v : mesh.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  if (hi.x - lo.x <= cellSize && hi.z - lo.z <= cellSize) return {};
  // The sub-meshes' ranges as the renderer draws them: clamped to the indices, none empty.
  struct Range {
    uint32_t subMesh, first, count;
  };
  std::vector<Range> ranges;
  const uint32_t total = uint32_t(in.size());
  if (mesh.subMeshes.empty()) {
    ranges.push_back({0, 0, total});
  } else {
    for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
      uint32_t first = mesh.subMeshes[s].firstIndex;
      if (first >= total) continue;
      // Subtracting from total avoids overflow in first + count: of 12 indices, first 9 with count
      // 6 leaves 3.
      uint32_t count = std::min(mesh.subMeshes[s].indexCount, total - first);
      if (count > 0) ranges.push_back({uint32_t(s), first, count});
    }
    // Sorts a copy, so chunks still come in sub-mesh order. Overlaps are refused because
    // reordering one range would scramble the other's triangles.
    std::vector<Range> sorted = ranges;
    std::sort(sorted.begin(), sorted.end(),
              [](const Range& a, const Range& b) { return a.first < b.first; });
    for (size_t i = 1; i < sorted.size(); ++i)
      if (sorted[i].first < sorted[i - 1].first + sorted[i - 1].count) return {};
  }
  const int columns = std::max(1, int(std::ceil((hi.x - lo.x) / cellSize)));
  // Cells are numbered row by row: with 3 columns, cx 1 and cz 2 give 7. The clamp keeps a centre
  // on the far edge in its own row: 8 m in 4 m cells makes 2 columns, and an offset of 8 gives 2,
  // cut to 1.
  auto cellOf = [&](const glm::vec3& p) {
    int cx = std::clamp(int((p.x - lo.x) / cellSize), 0, columns - 1);
    int cz = std::max(0, int((p.z - lo.z) / cellSize));
    return int64_t(cz) * columns + cx;
  };
  // Copied whole first, so indices outside the ranges and those of a last partial triangle keep
  // their places. Every return before this leaves it empty.
  indices = in;
  std::vector<MeshChunk> chunks;
  std::vector<std::pair<int64_t, uint32_t>> cells;  // cell, first index of the triangle
  for (const Range& r : ranges) {
    // Whole triangles only; a last one or two indices stay where they were.
    uint32_t triangles = r.count / 3;
    cells.clear();
    for (uint32_t t = 0; t < triangles; ++t) {
      uint32_t at = r.first + t * 3;
      glm::vec3 c = (mesh.vertices[in[at]].position + mesh.vertices[in[at + 1]].position +
                     mesh.vertices[in[at + 2]].position) /
                    3.f;
      cells.push_back({cellOf(c), at});
    }
    // Stable, so triangles within a cell keep the mesh's order.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    uint32_t out = r.first;
    for (size_t i = 0; i < cells.size();) {
      size_t j = i;
      glm::vec3 clo = mesh.vertices[in[cells[i].second]].position, chi = clo;
      uint32_t start = out;
      for (; j < cells.size() && cells[j].first == cells[i].first; ++j)
        for (int k = 0; k < 3; ++k) {
          uint32_t v = in[cells[j].second + uint32_t(k)];
          indices[out++] = v;
          clo = glm::min(clo, mesh.vertices[v].position);
          chi = glm::max(chi, mesh.vertices[v].position);
        }
      // The sphere encloses the bounding box, with half its diagonal as radius: a flat box of 6 by
      // 8 m gives 5.
      chunks.push_back(
          {r.subMesh, start, out - start, (clo + chi) * 0.5f, glm::length(chi - clo) * 0.5f});
      i = j;
    }
  }
  return chunks;
}

void Material::SetTextureOffset(const std::string& property, glm::vec2 offset) {
  if (property == "_MainTex") mainTextureOffset = offset;
}

namespace {

void CollectScene(GameObject* obj, FrameView& out, Camera*& cam, Light*& light,
                  std::vector<PointLight*>& points) {
  if (!obj->activeSelf() || obj->destroyed()) return;
  for (auto& c : obj->components()) {
    Component* comp = c.get();
    if (!comp->enabled()) continue;
    if (auto* r = dynamic_cast<Renderer*>(comp)) {
      if (r->mesh && !r->materials.empty()) {
        DrawItem item;
        item.mesh = r->mesh.get();
        item.materials = r->materials.data();
        item.materialCount = r->materials.size();
        item.model = obj->transform().LocalToWorld();
        item.castShadows = r->castShadows;
        item.onlyWithoutSunShadows = r->onlyWithoutSunShadows;
        out.items.push_back(item);
      }
    } else if (auto* k = dynamic_cast<Camera*>(comp)) {
      if (!cam || k->depth > cam->depth) cam = k;
    } else if (auto* l = dynamic_cast<Light*>(comp)) {
      if (!light) light = l;
    } else if (auto* pl = dynamic_cast<PointLight*>(comp)) {
      points.push_back(pl);
    }
  }
  for (GameObject* ch : obj->children()) CollectScene(ch, out, cam, light, points);
}

}  // namespace

void GatherFrame(FrameView& out, int screenWidth, int screenHeight) {
  out.items.clear();
  out.ui.clear();
  Camera* cam = nullptr;
  Light* light = nullptr;
  std::vector<PointLight*> points;
  for (GameObject* r : SceneManager::RootObjects()) CollectScene(r, out, cam, light, points);
  out.hasCamera = cam != nullptr;
  if (cam) {
    Transform& t = cam->transform();
    out.cameraPosition = t.position();
    out.view = glm::inverse(t.LocalToWorld());
    out.fieldOfView = cam->fieldOfView;
    out.nearClip = cam->nearClip;
    out.farClip = cam->farClip;
    out.clearColor = cam->clearColor;
  }
  if (light) {
    out.lightDirection = glm::normalize(light->transform().forward());
    out.lightColor = light->color * light->intensity;
  } else {
    out.lightColor = glm::vec3(0.f);
  }
  // One point light a frame: the one nearest the camera (the player's own flash first).
  PointLight* point = nullptr;
  float best = 0.f;
  for (PointLight* p : points) {
    float d = glm::length(p->transform().position() - out.cameraPosition);
    if (!point || d < best) point = p, best = d;
  }
  if (point) {
    out.pointLightPosition = point->transform().position();
    out.pointLightColor = point->color * point->intensity;
    out.pointLightRange = point->range;
  } else {
    out.pointLightColor = glm::vec3(0.f);
    out.pointLightRange = 0.f;
  }
  out.ambient = RenderSettings::ambient;
  out.fog = RenderSettings::fog;
  out.fogColor = RenderSettings::fogColor;
  out.fogStart = RenderSettings::fogStart;
  out.fogEnd = RenderSettings::fogEnd;
  out.quality = std::clamp(QualitySettings::GetQualityLevel(), 0, 2);

  float scale = CanvasScale(screenWidth, screenHeight);
  InputField* focused = EventSystem::focused();
  VisitUIClipped(screenWidth, screenHeight,
                 [&](Graphic* g, const ScreenRect& rect, const ScreenRect& clip, float rot) {
                   UIDrawItem item;
                   item.rect = rect;
                   item.clip = clip;
                   item.color = g->color;
                   item.rotationDeg = rot;
                   if (auto* img = dynamic_cast<Image*>(g)) {
                     item.kind = UIDrawItem::Kind::Quad;
                     item.texture = img->texture.get();
                     item.fillAmount = img->filled ? img->fillAmount() : 1.f;
                     item.circle = img->circle;
                     if (auto* sel = g->gameObject()->GetComponent<Selectable>();
                         sel && sel->targetGraphic == img) {
                       if (!sel->interactable)
                         item.color *= glm::vec4(0.55f, 0.55f, 0.55f, 0.8f);
                       else if (sel->pressedLook)
                         item.color *= glm::vec4(0.75f, 0.75f, 0.75f, 1.f);
                     }
                   } else if (auto* txt = dynamic_cast<Text*>(g)) {
                     item.kind = UIDrawItem::Kind::Text;
                     item.text = txt->text;
                     item.fontSize = DrawnTextPixels(*txt, scale);
                     item.align = txt->align;
                     if (focused && focused->textComponent == txt)
                       item.caretIndex = int(txt->text.size());
                   } else {
                     return;
                   }
                   out.ui.push_back(std::move(item));
                 });
}

}  // namespace engine
