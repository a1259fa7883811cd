// What the player sees of their own aim and of hits, on the player's HUD: a high-contrast
// crosshair whose gap follows the drawn weapon's spread, a scope's round view with its
// reticle, hit markers, and red screen edges toward whoever did damage. The player character calls
// in; this calls nothing back.
#pragma once
#include <array>

#include "engine/object.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace kit {

// What a player's hit did: a plain hit, a kill, or a hit on a head (kill or not).
enum class HitMarkerKind { Hit, Kill, Headshot };

// The four screen edges, in the order damage bearings map onto them.
enum class ScreenEdge { Front, Right, Back, Left };

class AimFeedback : public engine::Component {
 public:
  // Seconds of real time a hit marker and a damage edge take to fade.
  static constexpr float kMarkerSeconds = 0.35f;
  static constexpr float kEdgeSeconds = 0.9f;

  // Gap from the centre to each crosshair tick, canvas units, for a cone of `spreadDegrees`
  // (half-angle): wider with spread, tighter through the sight.
  static float CrosshairGap(float spreadDegrees, bool zoomed);
  // The edge that shows damage from `bearingDegrees`: where the attacker stands relative to
  // where the player faces, clockwise (0 ahead, 90 to the right).
  static ScreenEdge EdgeFor(float bearingDegrees);

  // Follows the weapon in hand each frame; `visible` false hides the crosshair (bare hands).
  void SetSpread(float spreadDegrees, bool zoomed, bool visible);
  // Shows the scope's view (dark all round a circle as high as the screen, a fine reticle) or
  // hides it.
  void SetScope(bool shown);
  bool scopeShown() const { return scopeShown_; }
  // Shows a marker; a kill or headshot outranks a plain hit still showing.
  void ShowHitMarker(HitMarkerKind kind);
  // Lights the edge toward the attacker.
  void ShowDamageFrom(float bearingDegrees);

  float crosshairGap() const { return gap_; }
  bool crosshairShown() const { return crosshairShown_; }
  // The marker showing now (its strength 0..1 fades to 0), and each edge's strength.
  HitMarkerKind markerKind() const { return kind_; }
  float markerStrength() const { return marker_; }
  float edgeStrength(ScreenEdge e) const { return edges_[size_t(e)]; }

  // Builds the crosshair, marker and edges under `hud` (a stretched canvas object) and the
  // component on it.
  static AimFeedback* Build(engine::GameObject* hud);

 protected:
  void Update() override;

 private:
  void Refresh();
  std::array<engine::GameObject*, 4> ticks_{};
  std::array<engine::Image*, 4> markerTicks_{};
  std::array<engine::Image*, 4> edgeImages_{};
  engine::GameObject* crosshair_ = nullptr;
  engine::GameObject* scope_ = nullptr;
  std::array<engine::RectTransform*, 3> scopeParts_{};  // the lens and the bars either side
  bool scopeShown_ = false;
  float gap_ = 0.f;
  bool crosshairShown_ = true;
  HitMarkerKind kind_ = HitMarkerKind::Hit;
  float marker_ = 0.f;
  std::array<float, 4> edges_{};
};

}  // namespace kit
