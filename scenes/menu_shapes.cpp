#include "scenes/menu_shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/resources.h"
#include "engine/ui.h"

namespace scenes::menu {

namespace {

using glm::vec2;

// Textures stay at most this many pixels on a side; bigger boxes are drawn scaled down, which
// linear filtering keeps smooth.
constexpr float kMaxSide = 512.f;
constexpr vec2 kCanvas{1280.f, 720.f};

// Negative inside, zero on the edge, positive outside. `half` includes the rounded corners: for
// half (50, 20) and r 10, the centre gives q = (-40, -10) and a distance of -20, the way to the
// nearest edge.
float SdRoundBox(vec2 p, vec2 c, vec2 half, float r) {
  vec2 q = glm::abs(p - c) - half + vec2(r);
  return glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// `shade(p, d, size)` gives the grey level at canvas point p with signed distance d.
template <class Shade>
std::shared_ptr<engine::Texture> Draw(vec2 size, float radius, Shade shade) {
  // One scale for both axes keeps corners round: 1280x720 gets 0.4 and becomes 512x288.
  float scale = std::min(1.f, kMaxSide / std::max(size.x, size.y));
  int w = std::max(2, int(std::lround(size.x * scale)));
  int h = std::max(2, int(std::lround(size.y * scale)));
  auto tex = std::make_shared<engine::Texture>();
  tex->width = w;
  tex->height = h;
  tex->repeat = false;
  tex->releaseAfterUpload = true;  // drawn from the GPU copy once uploaded
  tex->rgba.assign(size_t(w) * size_t(h) * 4, 255);
  vec2 half = size * 0.5f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      vec2 p = (vec2(float(x), float(y)) + 0.5f) / scale;  // in canvas units
      // The box is inset by one unit so its soft edge fits inside the texture. At scale 1, beside
      // a straight edge, the outermost texel has d = 0.5 and coverage 0, the next d = -0.5 and
      // coverage 1.
      float d = SdRoundBox(p, half, half - vec2(1.f), radius);
      float cov = std::clamp(0.5f - d * scale, 0.f, 1.f);
      uint8_t* px = &tex->rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      uint8_t grey = uint8_t(std::clamp(shade(p, d, size), 0.f, 1.f) * 255.f + 0.5f);
      px[0] = px[1] = px[2] = grey;
      px[3] = uint8_t(cov * 255.f + 0.5f);
    }
  return tex;
}

using Cache = std::map<std::pair<int, int>, std::shared_ptr<engine::Texture>>;

// Draws from the rounded key, not the raw size, so 199.6 and 200.4 share one texture whichever
// comes first.
std::shared_ptr<engine::Texture> Cached(Cache& cache, vec2 size,
                                        std::shared_ptr<engine::Texture> (*make)(vec2)) {
  std::pair<int, int> key{int(std::lround(size.x)), int(std::lround(size.y))};
  auto& slot = cache[key];
  if (!slot) slot = make(vec2(float(key.first), float(key.second)));
  return slot;
}

std::shared_ptr<engine::Texture> MakePanel(vec2 size) {
  // The small panel's look: a gentle top-to-bottom shade and a soft rim.
  return Draw(size, std::min(18.f, std::min(size.x, size.y) * 0.25f), [](vec2 p, float d, vec2 s) {
    float shade = 1.f - 0.1f * p.y / s.y;
    return d > -3.f ? shade * 0.85f : shade;
  });
}

std::shared_ptr<engine::Texture> MakeButton(vec2 size) {
  // The small button's look: a light top, a darker lower lip.
  return Draw(size, std::min(16.f, size.y * 0.3f), [](vec2 p, float d, vec2 s) {
    // Scaling to 64 rows keeps the bands in proportion: on an 80-unit button the lip starts at 55.
    float y = p.y / s.y * 64.f;  // in the small texture's rows
    float shade = 1.f - 0.18f * Smooth(20.f, 44.f, y);
    if (d > -3.f && y > 44.f) shade *= 0.78f;
    if (d > -2.f && y < 20.f) shade = 1.f;
    return shade;
  });
}

}  // namespace

std::shared_ptr<engine::Texture> PanelShape(vec2 size) {
  static Cache cache;
  return Cached(cache, size, MakePanel);
}

std::shared_ptr<engine::Texture> ButtonShape(vec2 size) {
  static Cache cache;
  return Cached(cache, size, MakeButton);
}

std::shared_ptr<engine::Texture> FadeToRight(vec2 size, float solidShare) {
  int w = std::max(2, int(std::lround(std::min(size.x, kMaxSide))));
  auto tex = std::make_shared<engine::Texture>();
  tex->width = w;
  // Two identical rows are enough, as alpha changes only along x.
  tex->height = 2;
  tex->repeat = false;
  tex->releaseAfterUpload = true;
  tex->rgba.assign(size_t(w) * 2 * 4, 255);
  for (int x = 0; x < w; ++x) {
    float u = (float(x) + 0.5f) / float(w);
    float a = 1.f - Smooth(solidShare, 1.f, u);
    for (int y = 0; y < 2; ++y)
      tex->rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = uint8_t(a * 255.f + 0.5f);
  }
  return tex;
}

// Recurses up to the root, adding the offsets to the anchored share of the parent: anchors 0 to
// 0.5 across 1280 with offsets 10 and -10 give 620. Transform scale is not counted.
vec2 BoxSize(const engine::GameObject* obj) {
  if (!obj) return kCanvas;
  const auto* rt = obj->GetComponent<engine::RectTransform>();
  vec2 parent = obj->parent() ? BoxSize(obj->parent()) : kCanvas;
  if (!rt) return parent;
  return parent * (rt->anchorMax - rt->anchorMin) + (rt->offsetMax - rt->offsetMin);
}

void SharpenRoundedCorners(engine::GameObject* root) {
  if (!root) return;
  const auto panel = engine::Resources::LoadTexture("ui/panel");
  const auto button = engine::Resources::LoadTexture("ui/button");
  const auto circle = engine::Resources::LoadTexture("ui/circle");
  const auto white = engine::Resources::LoadTexture("ui/white");
  auto visit = [&](auto& self, engine::GameObject* obj) -> void {
    if (auto* img = obj->GetComponent<engine::Image>(); img && img->texture) {
      // A disc the renderer cuts out itself needs no edge of its own: the small circle
      // texture's soft rim, stretched over a wheel, is what blurred it.
      if (img->circle && circle && white && img->texture == circle) img->texture = white;
      vec2 size = BoxSize(obj);
      if (size.x >= 2.f && size.y >= 2.f) {
        if (panel && img->texture == panel)
          img->texture = PanelShape(size);
        else if (button && img->texture == button)
          img->texture = ButtonShape(size);
      }
    }
    for (engine::GameObject* child : obj->children()) self(self, child);
  };
  visit(visit, root);
}

}  // namespace scenes::menu
