#include "kit/aim_feedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/time.h"
#include "engine/ui.h"

namespace kit {
namespace {

// Crosshair: ticks of this length and width, an outline this thick around each, a gap
// from the centre of kBaseGap plus kGapPerDegree for each degree of spread.
constexpr float kTickLength = 12.f, kTickWidth = 3.f, kOutline = 1.5f;
constexpr float kBaseGap = 5.f, kGapPerDegree = 9.f, kMaxGap = 60.f;
// Hit marker ticks: length, width, and their distance from the centre.
constexpr float kMarkerLength = 10.f, kMarkerWidth = 3.f, kMarkerOffset = 13.f;
// Depth of a damage edge band, canvas units.
constexpr float kEdgeDepth = 70.f;

const glm::vec4 kTickColour{1.f, 1.f, 1.f, 0.95f};
const glm::vec4 kOutlineColour{0.f, 0.f, 0.f, 0.75f};
const glm::vec4 kEdgeColour{0.9f, 0.05f, 0.05f, 0.f};

glm::vec4 MarkerColour(HitMarkerKind k) {
  switch (k) {
    case HitMarkerKind::Kill:
      return {1.f, 0.22f, 0.18f, 1.f};
    case HitMarkerKind::Headshot:
      return {1.f, 0.8f, 0.1f, 1.f};
    case HitMarkerKind::Hit:
      break;
  }
  return {1.f, 1.f, 1.f, 1.f};
}

int Rank(HitMarkerKind k) {
  return k == HitMarkerKind::Hit ? 0 : k == HitMarkerKind::Kill ? 1 : 2;
}

engine::Image* AddImage(engine::GameObject* obj, glm::vec4 colour) {
  auto* img = obj->AddComponent<engine::Image>();
  img->color = colour;
  img->raycastTarget = false;
  return img;
}

}  // namespace

float AimFeedback::CrosshairGap(float spreadDegrees, bool zoomed) {
  float cone = std::max(0.f, spreadDegrees) * (zoomed ? 0.2f : 1.f);
  return std::min(kMaxGap, kBaseGap + kGapPerDegree * cone);
}

ScreenEdge AimFeedback::EdgeFor(float bearingDegrees) {
  float b = std::fmod(bearingDegrees, 360.f);
  if (b < 0.f) b += 360.f;
  if (!std::isfinite(b)) return ScreenEdge::Front;
  return ScreenEdge(int((b + 45.f) / 90.f) % 4);
}

void AimFeedback::SetSpread(float spreadDegrees, bool zoomed, bool visible) {
  gap_ = CrosshairGap(spreadDegrees, zoomed);
  crosshairShown_ = visible;
}

void AimFeedback::ShowHitMarker(HitMarkerKind kind) {
  if (marker_ <= 0.f || Rank(kind) >= Rank(kind_)) kind_ = kind;
  marker_ = 1.f;
  Refresh();
}

void AimFeedback::ShowDamageFrom(float bearingDegrees) {
  edges_[size_t(EdgeFor(bearingDegrees))] = 1.f;
  Refresh();
}

void AimFeedback::Update() {
  // Real time: the feedback fades while a panel has stopped play too.
  float udt = float(engine::Time::unscaledDeltaTime);
  marker_ = std::max(0.f, marker_ - udt / kMarkerSeconds);
  for (float& e : edges_) e = std::max(0.f, e - udt / kEdgeSeconds);
  Refresh();
}

void AimFeedback::Refresh() {
  if (crosshair_ && crosshair_->activeSelf() != crosshairShown_)
    crosshair_->SetActive(crosshairShown_);
  // Ticks up, right, down, left of the centre.
  const glm::vec2 dirs[4] = {{0.f, -1.f}, {1.f, 0.f}, {0.f, 1.f}, {-1.f, 0.f}};
  for (size_t i = 0; i < 4; ++i) {
    if (!ticks_[i]) continue;
    glm::vec2 d = dirs[i];
    glm::vec2 size =
        d.x != 0.f ? glm::vec2(kTickLength, kTickWidth) : glm::vec2(kTickWidth, kTickLength);
    size += glm::vec2(2.f * kOutline);
    glm::vec2 centre = d * (gap_ + kTickLength * 0.5f);
    ticks_[i]->GetComponent<engine::RectTransform>()->SetBox({0.5f, 0.5f}, {0.5f, 0.5f}, centre,
                                                             size);
  }
  // A headshot's marker is drawn larger, so it reads apart from a kill by shape too.
  float grow = kind_ == HitMarkerKind::Headshot ? 1.5f : kind_ == HitMarkerKind::Kill ? 1.25f : 1.f;
  glm::vec4 colour = MarkerColour(kind_);
  colour.a *= marker_;
  const glm::vec2 corners[4] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
  for (size_t i = 0; i < 4; ++i) {
    if (!markerTicks_[i]) continue;
    markerTicks_[i]->color = colour;
    markerTicks_[i]->GetComponent<engine::RectTransform>()->SetBox(
        {0.5f, 0.5f}, {0.5f, 0.5f}, corners[i] * kMarkerOffset * grow * 0.7071f,
        {kMarkerLength * grow, kMarkerWidth});
  }
  for (size_t i = 0; i < 4; ++i)
    if (edgeImages_[i]) edgeImages_[i]->color.a = 0.55f * edges_[i];
}

AimFeedback* AimFeedback::Build(engine::GameObject* hud) {
  auto* feedback = hud->AddComponent<AimFeedback>();
  // Edges first, so the crosshair and marker draw over them.
  const char* edgeNames[4] = {"DamageEdgeFront", "DamageEdgeRight", "DamageEdgeBack",
                              "DamageEdgeLeft"};
  for (size_t i = 0; i < 4; ++i) {
    auto* obj = engine::GameObject::Create(edgeNames[i], hud);
    auto* rt = obj->AddComponent<engine::RectTransform>();
    ScreenEdge e = ScreenEdge(i);
    rt->anchorMin = e == ScreenEdge::Right  ? glm::vec2(1.f, 0.f)
                    : e == ScreenEdge::Back ? glm::vec2(0.f, 1.f)
                                            : glm::vec2(0.f, 0.f);
    rt->anchorMax = e == ScreenEdge::Left    ? glm::vec2(0.f, 1.f)
                    : e == ScreenEdge::Front ? glm::vec2(1.f, 0.f)
                                             : glm::vec2(1.f, 1.f);
    rt->offsetMin = e == ScreenEdge::Right  ? glm::vec2(-kEdgeDepth, 0.f)
                    : e == ScreenEdge::Back ? glm::vec2(0.f, -kEdgeDepth)
                                            : glm::vec2(0.f);
    rt->offsetMax = e == ScreenEdge::Left    ? glm::vec2(kEdgeDepth, 0.f)
                    : e == ScreenEdge::Front ? glm::vec2(0.f, kEdgeDepth)
                                             : glm::vec2(0.f);
    feedback->edgeImages_[i] = AddImage(obj, kEdgeColour);
  }
  auto* cross = engine::GameObject::Create("Crosshair", hud);
  cross->AddComponent<engine::RectTransform>()->SetBox({0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f},
                                                       {0.f, 0.f});
  feedback->crosshair_ = cross;
  const char* tickNames[4] = {"CrosshairTop", "CrosshairRight", "CrosshairBottom", "CrosshairLeft"};
  for (size_t i = 0; i < 4; ++i) {
    // A dark outline with the white tick inside: readable on sky and sand alike.
    auto* outline = engine::GameObject::Create(tickNames[i], cross);
    outline->AddComponent<engine::RectTransform>();
    AddImage(outline, kOutlineColour);
    auto* inner = engine::GameObject::Create("Tick", outline);
    inner->AddComponent<engine::RectTransform>()->Stretch(kOutline, kOutline, kOutline, kOutline);
    AddImage(inner, kTickColour);
    feedback->ticks_[i] = outline;
  }
  auto* marker = engine::GameObject::Create("HitMarker", hud);
  marker->AddComponent<engine::RectTransform>()->SetBox({0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f},
                                                        {0.f, 0.f});
  for (size_t i = 0; i < 4; ++i) {
    auto* tick = engine::GameObject::Create("HitMarkerTick" + std::to_string(i), marker);
    tick->AddComponent<engine::RectTransform>();
    tick->transform().SetLocalEulerAngles({0.f, 0.f, i % 2 == 0 ? 45.f : -45.f});
    feedback->markerTicks_[i] = AddImage(tick, glm::vec4(0.f));
  }
  feedback->SetSpread(1.f, false, true);
  feedback->Refresh();
  return feedback;
}

}  // namespace kit
