/*
 * Draws aim and hit feedback as UI images, kept apart from the state that drives them. Build
 * creates the objects once and stores pointers to those that change later. The setters record
 * spread, scope, marker or edge state, Update fades the marker and edge strengths, and Refresh
 * copies the state onto the objects. SetSpread only stores its values, so they show at the next
 * Refresh; the other setters refresh at once. Build and Refresh match ticks, corners and edges by
 * array index, so their orders must change together.
 */
#include "kit/aim_feedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace kit {
namespace {

// Crosshair: ticks of this length and width, an outline this thick around each, a gap
// from the centre of kBaseGap plus kGapPerDegree for each degree of spread.
constexpr float kTickLength = 12.f, kTickWidth = 3.f, kOutline = 1.5f;
// The cap is met at about 6.1 degrees of spread (5 + 9 * 6.1 = 60); wider cones look the same.
constexpr float kBaseGap = 5.f, kGapPerDegree = 9.f, kMaxGap = 60.f;
// Hit marker ticks: length, width, and their distance from the centre.
constexpr float kMarkerLength = 10.f, kMarkerWidth = 3.f, kMarkerOffset = 13.f;
// Depth of a damage edge band, canvas units.
constexpr float kEdgeDepth = 70.f;

const glm::vec4 kTickColour{1.f, 1.f, 1.f, 0.95f};
const glm::vec4 kOutlineColour{0.f, 0.f, 0.f, 0.75f};
// Alpha starts at zero, so a band stays invisible until Refresh writes its strength there.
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

// The scope's lens: clear inside a circle, black outside, a dark rim between; made once.
std::shared_ptr<engine::Texture> LensTexture() {
  // The function-local static builds the pixels on the first call and shares one texture between
  // later callers.
  static std::shared_ptr<engine::Texture> lens = [] {
    auto t = std::make_shared<engine::Texture>();
    t->name = "fx/scope_lens";
    t->width = t->height = 256;
    t->repeat = false;
    t->rgba.resize(size_t(256 * 256 * 4));
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        // Maps the pixel's centre to -1..1 on both axes, so r is 1 at the middle of a side and
        // about 1.41 in a corner.
        float r = glm::length(glm::vec2(float(x) + 0.5f, float(y) + 0.5f) / 128.f - 1.f);
        float rim = std::clamp((r - 0.9f) / 0.08f, 0.f, 1.f);  // shading in toward the rim
        uint8_t* px = &t->rgba[size_t((y * 256 + x) * 4)];
        px[0] = px[1] = px[2] = 0;
        // Alpha is 0 up to r = 0.9, climbs with the square of rim to 0.85, then jumps to opaque at
        // 0.98. At r = 0.94 rim is 0.5, giving 0.85 * 0.25 * 255, stored as 54.
        px[3] = uint8_t(255.f * (r >= 0.98f ? 1.f : 0.85f * rim * rim));
      }
    return t;
  }();
  return lens;
}

// Priority between markers, apart from the enum's own order: a headshot ranks above a kill.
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

// Negative spread counts as zero, and zooming keeps a fifth of the cone: 2 degrees gives 23 units
// unzoomed and 8.6 zoomed.
float AimFeedback::CrosshairGap(float spreadDegrees, bool zoomed) {
  float cone = std::max(0.f, spreadDegrees) * (zoomed ? 0.2f : 1.f);
  return std::min(kMaxGap, kBaseGap + kGapPerDegree * cone);
}

ScreenEdge AimFeedback::EdgeFor(float bearingDegrees) {
  // fmod keeps the sign of its input, so negative bearings are lifted by a full turn: -90 becomes
  // 270, which is Left.
  float b = std::fmod(bearingDegrees, 360.f);
  if (b < 0.f) b += 360.f;
  // An infinite or NaN bearing arrives here as NaN, and converting that to int would be undefined.
  if (!std::isfinite(b)) return ScreenEdge::Front;
  // Adding 45 centres each quarter on its edge, and the modulo wraps the last half quarter to
  // Front: 350 gives 395 / 90, so 4, then 0.
  return ScreenEdge(int((b + 45.f) / 90.f) % 4);
}

void AimFeedback::SetSpread(float spreadDegrees, bool zoomed, bool visible) {
  gap_ = CrosshairGap(spreadDegrees, zoomed);
  crosshairShown_ = visible;
}

void AimFeedback::SetScope(bool shown) {
  if (shown == scopeShown_) return;
  scopeShown_ = shown;
  Refresh();
}

void AimFeedback::ShowHitMarker(HitMarkerKind kind) {
  // A lower-ranked hit can't replace a marker still fading, but it does restore that marker to
  // full strength: a plain hit after a kill keeps the kill's look.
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
  // A linear fade: from full strength, half of kMarkerSeconds leaves 0.5.
  marker_ = std::max(0.f, marker_ - udt / kMarkerSeconds);
  for (float& e : edges_) e = std::max(0.f, e - udt / kEdgeSeconds);
  Refresh();
}

void AimFeedback::Refresh() {
  if (crosshair_ && crosshair_->activeSelf() != crosshairShown_)
    crosshair_->SetActive(crosshairShown_);
  if (scope_ && scope_->activeSelf() != scopeShown_) scope_->SetActive(scopeShown_);
  // Laid out again on each Refresh while shown, so the lens follows a change of screen size.
  if (scopeShown_ && scopeParts_[0]) {
    // The lens is as high as the screen and round whatever its shape; bars fill the sides.
    float scale = engine::Screen::height > 0
                      ? engine::CanvasScale(engine::Screen::width, engine::Screen::height)
                      : 0.f;
    // Half the screen height in canvas units: 1080 pixels at a scale of 1.5 gives 360. That is
    // also the fallback when no usable scale exists.
    float half = scale > 0.f ? 0.5f * float(engine::Screen::height) / scale : 360.f;
    scopeParts_[0]->offsetMin = {-half, 0.f};
    scopeParts_[0]->offsetMax = {half, 0.f};
    // Each bar overlaps the lens by one unit, so no bright seam opens between them.
    scopeParts_[1]->offsetMax = {-half + 1.f, 0.f};
    scopeParts_[2]->offsetMin = {half - 1.f, 0.f};
  }
  // Ticks up, right, down, left of the centre.
  const glm::vec2 dirs[4] = {{0.f, -1.f}, {1.f, 0.f}, {0.f, 1.f}, {-1.f, 0.f}};
  for (size_t i = 0; i < 4; ++i) {
    if (!ticks_[i]) continue;
    glm::vec2 d = dirs[i];
    glm::vec2 size =
        d.x != 0.f ? glm::vec2(kTickLength, kTickWidth) : glm::vec2(kTickWidth, kTickLength);
    size += glm::vec2(2.f * kOutline);
    // Puts the white tick's near end exactly at the gap: with a gap of 14 the centre is at 20 and
    // the tick spans 14 to 26. The outline reaches 1.5 further both ways.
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
    // A corner vector is about 1.414 long, so 0.7071 makes kMarkerOffset a true diagonal distance:
    // 13 for a hit, 19.5 for a headshot. Only length and offset grow, not width.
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
    // Canvas y runs downward, so Front is the top edge. The anchors pin a band to its side at zero
    // depth, and the offsets below push it kEdgeDepth inward.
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
  auto* scope = engine::GameObject::Create("ScopeView", hud);
  scope->AddComponent<engine::RectTransform>()->Stretch();
  const char* scopeNames[3] = {"ScopeLens", "ScopeLeft", "ScopeRight"};
  // The lens has no width between these anchors, and the bars meet at the centre; Refresh supplies
  // the lens's sides and the bars' inner edges.
  const glm::vec2 scopeFrom[3] = {{0.5f, 0.f}, {0.f, 0.f}, {0.5f, 0.f}};
  const glm::vec2 scopeTo[3] = {{0.5f, 1.f}, {0.5f, 1.f}, {1.f, 1.f}};
  for (size_t i = 0; i < 3; ++i) {
    auto* obj = engine::GameObject::Create(scopeNames[i], scope);
    auto* rt = obj->AddComponent<engine::RectTransform>();
    rt->anchorMin = scopeFrom[i];
    rt->anchorMax = scopeTo[i];
    engine::Image* img = AddImage(obj, {0.f, 0.f, 0.f, 1.f});
    if (i == 0) img->texture = LensTexture();
    feedback->scopeParts_[i] = rt;
  }
  // The reticle: fine dark lines from near the centre outward, and a dot where shots go.
  const glm::vec2 hairDirs[4] = {{0.f, -1.f}, {1.f, 0.f}, {0.f, 1.f}, {-1.f, 0.f}};
  for (size_t i = 0; i < 4; ++i) {
    auto* hair = engine::GameObject::Create("ScopeHair" + std::to_string(i), scope);
    glm::vec2 d = hairDirs[i];
    glm::vec2 size = d.x != 0.f ? glm::vec2(400.f, 2.f) : glm::vec2(2.f, 400.f);
    // A 400-unit line centred 208 out runs from 8 to 408, leaving the dot clear.
    hair->AddComponent<engine::RectTransform>()->SetBox({0.5f, 0.5f}, {0.5f, 0.5f},
                                                        d * (8.f + 200.f), size);
    AddImage(hair, {0.f, 0.f, 0.f, 0.9f});
  }
  auto* dot = engine::GameObject::Create("ScopeDot", scope);
  dot->AddComponent<engine::RectTransform>()->SetBox({0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f},
                                                     {4.f, 4.f});
  AddImage(dot, {0.9f, 0.1f, 0.08f, 1.f})->circle = true;
  scope->SetActive(false);
  feedback->scope_ = scope;
  // A parent of zero size at the centre: tick positions are measured from it, and switching it off
  // hides the four ticks together.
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
    // The outline is what Refresh sizes; the inner tick is stretched inside it and follows.
    feedback->ticks_[i] = outline;
  }
  auto* marker = engine::GameObject::Create("HitMarker", hud);
  marker->AddComponent<engine::RectTransform>()->SetBox({0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f},
                                                        {0.f, 0.f});
  for (size_t i = 0; i < 4; ++i) {
    auto* tick = engine::GameObject::Create("HitMarkerTick" + std::to_string(i), marker);
    tick->AddComponent<engine::RectTransform>();
    // Alternate tilts lay opposite ticks along the same diagonal, forming an X with an open
    // middle. The index order matches the corners in Refresh.
    tick->transform().SetLocalEulerAngles({0.f, 0.f, i % 2 == 0 ? 45.f : -45.f});
    feedback->markerTicks_[i] = AddImage(tick, glm::vec4(0.f));
  }
  feedback->SetSpread(1.f, false, true);
  // Needed because SetSpread doesn't draw: this gives the ticks their first boxes before any
  // Update runs.
  feedback->Refresh();
  return feedback;
}

}  // namespace kit
