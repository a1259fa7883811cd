#include "kit/touch/touch_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/input.h"
#include "engine/services.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"

namespace kit {
namespace {

// Anchors are fractions of the canvas with y growing downwards, so y = 1 is the bottom edge and
// negative offsets from it go up.
constexpr glm::vec2 kBottomLeft{0.f, 1.f}, kBottomRight{1.f, 1.f}, kMiddle{0.5f, 0.5f};
constexpr glm::vec2 kStickCentre{200.f, -200.f};  // from the bottom-left corner
constexpr float kKnobSize = 100.f;
// A press this far out from a button's edge (fraction of its radius) still hits it.
constexpr float kButtonSlack = 1.1f;
// A press within this many stick radii of the ring grabs the ring where it is; farther out
// on the left half the ring comes to the finger.
constexpr float kStickGrab = 1.3f;

constexpr glm::vec4 kRingColour{1.f, 1.f, 1.f, 0.18f};
constexpr glm::vec4 kKnobColour{1.f, 1.f, 1.f, 0.45f};
constexpr glm::vec4 kButtonColour{1.f, 1.f, 1.f, 0.25f};
constexpr glm::vec4 kButtonHeldColour{1.f, 1.f, 1.f, 0.55f};
constexpr glm::vec4 kLabelColour{1.f, 1.f, 1.f, 0.85f};

// Live controls, for FeedFrame. Never freed, so a control destroyed at exit still finds it.
std::vector<TouchControls*>& Live() {
  static auto* live = new std::vector<TouchControls*>();
  return *live;
}

// Screen pixels per canvas unit: divide a pixel distance by it to get canvas units, multiply to go
// back.
float Scale() {
  return engine::CanvasScale(engine::Screen::width, engine::Screen::height);
}

TouchLayout& LayoutRef() {
  static TouchLayout layout;
  return layout;
}

// Farthest a control's centre may sit from its corner, canvas units: twice the canvas across.
constexpr float kMaxOffset = 2.f * engine::kCanvasWidth;

bool KnownControl(std::string_view name) {
  if (name == "touchStick") return true;
  for (const auto& b : TouchControls::Buttons())
    if (name == b.object) return true;
  return false;
}

// Rounds to one decimal and drops what is not needed: 46.04 becomes "46.000000", then "46.", then
// "46". The decimal point stops the trimming, so 100 keeps its zeros.
std::string Number(float v) {
  std::string t = std::to_string(std::lround(v * 10.f) / 10.0);
  t.erase(t.find_last_not_of('0') + 1);
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

// A button's label: as large as fits, never below 24 canvas units (12 CSS px on a small phone).
float LabelSize(float radius) {
  return std::clamp(radius * 0.42f, 24.f, 30.f);
}

engine::Image* AddDisc(engine::GameObject* obj, glm::vec4 colour) {
  auto* img = obj->AddComponent<engine::Image>();
  img->circle = true;
  img->color = colour;
  img->raycastTarget = false;  // UI widgets keep their presses
  return img;
}

}  // namespace

// Writes the hand, then one entry for each stored place, as in "left;touchFire=170,-180,80".
// Controls without a stored place are left out and keep their defaults when the text is read back.
// Values return rounded to a tenth.
std::string TouchLayoutText(const TouchLayout& layout) {
  std::string out = layout.leftHanded ? "left" : "right";
  for (const auto& [name, p] : layout.places)
    out +=
        ";" + name + "=" + Number(p.centre.x) + "," + Number(p.centre.y) + "," + Number(p.radius);
  return out;
}

std::optional<TouchLayout> ParseTouchLayout(std::string_view text) {
  TouchLayout out;
  size_t at = 0;
  bool first = true;
  while (at <= text.size()) {
    size_t end = std::min(text.find(';', at), text.size());
    std::string part(text.substr(at, end - at));
    at = end + 1;
    if (first) {
      first = false;
      if (part != "left" && part != "right") return std::nullopt;
      out.leftHanded = part == "left";
      continue;
    }
    size_t eq = part.find('=');
    if (eq == std::string::npos || !KnownControl(part.substr(0, eq))) return std::nullopt;
    float v[3];
    const char* p = part.c_str() + eq + 1;
    for (int i = 0; i < 3; ++i) {
      char* stop = nullptr;
      v[i] = std::strtof(p, &stop);
      if (stop == p || !std::isfinite(v[i]) || *stop != (i < 2 ? ',' : '\0')) return std::nullopt;
      p = stop + 1;
    }
    // A place off any screen is no layout, and would not survive being written back.
    if (std::abs(v[0]) > kMaxOffset || std::abs(v[1]) > kMaxOffset) return std::nullopt;
    if (v[2] < TouchControls::kMinRadius || v[2] > TouchControls::kMaxRadius) return std::nullopt;
    out.places[part.substr(0, eq)] = {{v[0], v[1]}, v[2]};
  }
  return out;
}

void TouchControls::SetLayout(const TouchLayout& layout) {
  LayoutRef() = layout;
  for (TouchControls* c : Live()) c->ApplyLayout();
}

const TouchLayout& TouchControls::layout() {
  return LayoutRef();
}

TouchControls::Placed TouchControls::PlaceOf(const std::string& object, glm::vec2 anchor,
                                             glm::vec2 centre, float radius) const {
  const TouchLayout& l = LayoutRef();
  Placed p{anchor, centre, radius};
  if (l.leftHanded) {
    p.anchor.x = 1.f - p.anchor.x;
    p.centre.x = -p.centre.x;
  }
  if (auto it = l.places.find(object); it != l.places.end()) {
    p.centre = it->second.centre;
    // A layout saved when controls could be smaller keeps its places; each stays a finger wide.
    p.radius = std::max(it->second.radius, kSmallestRadius);
  }
  return p;
}

TouchControls::Placed TouchControls::StickPlace() const {
  return PlaceOf("touchStick", kBottomLeft, kStickCentre, stickRadius);
}

void TouchControls::ApplyLayout() {
  if (!built_) return;
  PlaceStick(StickPlace().centre);
  const auto& table = Buttons();
  for (size_t i = 0; i < buttonObjects_.size(); ++i) {
    Placed p = PlaceOf(table[i].object, table[i].anchor, table[i].centre, table[i].radius);
    buttonObjects_[i]->GetComponent<engine::RectTransform>()->SetBox(p.anchor, kMiddle, p.centre,
                                                                     glm::vec2(2.f * p.radius));
    if (auto* t = buttonObjects_[i]->GetComponentInChildren<engine::Text>())
      t->fontSize = LabelSize(p.radius);
  }
}

void TouchControls::BeginEdit(std::function<void(const TouchLayout&)> onChange) {
  // Fingers already down are forgotten first, since their later events go to the edit handlers and
  // would never release a held button or the stick.
  ReleaseAll();
  editing_ = true;
  onLayoutChange_ = std::move(onChange);
  SyncShown();
}

void TouchControls::EndEdit() {
  editing_ = false;
  editTouches_.clear();
  onLayoutChange_ = nullptr;
  SyncShown();
}

bool TouchControls::EditDown(int pointerId, glm::vec2 pos) {
  Layout screen = CurrentLayout();
  // A second finger while one drags a control pinches that control.
  for (auto& [id, t] : editTouches_)
    if (!t.object.empty()) {
      glm::vec2 held = t.last;
      editTouches_[pointerId] = {"", pos};
      pinchStart_ = std::max(1.f, glm::distance(held, pos));
      // Named apart: clang before 16 (the web build's) cannot capture a structured binding.
      pinchRadius_ = t.object == "touchStick" ? StickPlace().radius : [&, &object = t.object] {
        for (const auto& b : Buttons())
          if (object == b.object) return PlaceOf(b.object, b.anchor, b.centre, b.radius).radius;
        return 0.f;
      }();
      return true;
    }
  for (size_t i = 0; i < screen.buttons.size(); ++i) {
    const Circle& c = screen.buttons[i];
    if (buttonObjects_[i]->activeSelf() && c.radius > 0.f &&
        glm::distance(pos, c.centre) <= c.radius * kButtonSlack) {
      const ButtonLayout& b = Buttons()[i];
      editTouches_[pointerId] = {b.object, pos, pos,
                                 PlaceOf(b.object, b.anchor, b.centre, b.radius).centre};
      return true;
    }
  }
  if (screen.stick.radius > 0.f && glm::distance(pos, screen.stick.centre) <= screen.stick.radius) {
    editTouches_[pointerId] = {"touchStick", pos, pos, StickPlace().centre};
    return true;
  }
  return false;
}

TouchControlPlace TouchControls::Settle(const std::string& object, glm::vec2 anchor,
                                        const TouchControlPlace& now,
                                        TouchControlPlace want) const {
  const glm::vec2 canvas =
      glm::vec2(float(engine::Screen::width), float(engine::Screen::height)) / Scale();
  const glm::vec2 from = anchor * canvas;
  // The other controls, as circles in canvas units from the top-left corner.
  std::vector<std::pair<glm::vec2, float>> others;
  auto add = [&](const Placed& p) { others.push_back({p.anchor * canvas + p.centre, p.radius}); };
  if (object != "touchStick") add(StickPlace());
  for (const auto& b : Buttons())
    if (object != b.object) add(PlaceOf(b.object, b.anchor, b.centre, b.radius));
  // How far a place reaches into the room kept round another control (0 when clear).
  auto intrusion = [&](const TouchControlPlace& p, const std::pair<glm::vec2, float>& o) {
    return std::max(0.f,
                    p.radius + o.second + kSmallestGap - glm::distance(from + p.centre, o.first));
  };
  auto onCanvas = [&](TouchControlPlace p) {
    glm::vec2 lo = glm::vec2(p.radius) - from, hi = canvas - glm::vec2(p.radius) - from;
    p.centre = glm::clamp(p.centre, lo, glm::max(lo, hi));
    return p;
  };
  auto allowed = [&](const TouchControlPlace& p) {
    for (const auto& o : others)
      if (intrusion(p, o) > intrusion(now, o) + 0.01f) return false;
    return true;
  };

  want.radius = std::clamp(want.radius, kSmallestRadius, kMaxRadius);
  // Growing stops at the room kept round the nearest neighbour it was clear of.
  if (want.radius > now.radius)
    for (const auto& o : others)
      if (intrusion(now, o) <= 0.f)
        want.radius =
            std::max(now.radius, std::min(want.radius, glm::distance(from + want.centre, o.first) -
                                                           o.second - kSmallestGap));
  want = onCanvas(want);
  // A move into a neighbour slides round it: out along the line between the two centres.
  for (int pass = 0; pass < 4 && !allowed(want); ++pass) {
    for (const auto& o : others) {
      if (intrusion(want, o) <= intrusion(now, o) + 0.01f) continue;
      glm::vec2 at = from + want.centre;
      glm::vec2 away = at - o.first;
      float d = glm::length(away);
      away = d > 0.001f ? away / d : glm::vec2(1.f, 0.f);
      float keep = want.radius + o.second + kSmallestGap - intrusion(now, o);
      want.centre = o.first + away * keep - from;
    }
    want = onCanvas(want);
  }
  if (allowed(want)) return want;
  // Nowhere clear near the finger: the control stays where it is.
  return now;
}

void TouchControls::EditMove(int pointerId, glm::vec2 pos) {
  auto it = editTouches_.find(pointerId);
  if (it == editTouches_.end()) return;
  it->second.last = pos;
  // The control being changed: the one this finger drags, or the one the other finger holds.
  std::string object = it->second.object;
  glm::vec2 other{0.f};
  bool pinch = false;
  for (auto& [id, t] : editTouches_)
    if (id != pointerId) {
      if (object.empty()) object = t.object;
      other = t.last;
      pinch = true;
    }
  if (object.empty()) return;
  Placed p = StickPlace();
  for (const auto& b : Buttons())
    if (object == b.object) p = PlaceOf(b.object, b.anchor, b.centre, b.radius);
  const TouchControlPlace now{p.centre, p.radius};
  TouchControlPlace place = now;
  // The dragging finger puts the control where it would be had it followed every step, so
  // one held back by a neighbour or an edge catches up once the finger is clear again.
  if (!it->second.object.empty())
    place.centre = it->second.grab + (pos - it->second.down) / Scale();
  if (pinch) place.radius = pinchRadius_ * glm::distance(pos, other) / pinchStart_;
  place = Settle(object, p.anchor, now, place);
  if (place == now) return;
  TouchLayout next = LayoutRef();
  next.places[object] = place;
  SetLayout(next);
  if (onLayoutChange_) onLayoutChange_(next);
}

const std::vector<TouchControls::ButtonLayout>& TouchControls::Buttons() {
  // Around the gun, not over it: the view model fills the bottom right of the view left of
  // FIRE, so the other right-hand buttons sit above and beside FIRE. Each is a finger wide at
  // least (88 canvas units across), a finger's gap from the next, and below the two rows of
  // buttons a mission's HUD keeps at the top right (224 units).
  static const std::vector<ButtonLayout> table = {
      {"touchFire", "Fire1", "FIRE", kBottomRight, {-180.f, -170.f}, 84.f, true},
      {"touchJump", "Jump", "JUMP", kBottomRight, {-70.f, -330.f}, 52.f, false},
      {"touchReload", "Reload", "RELOAD", kBottomRight, {-330.f, -362.f}, 48.f, false},
      {"touchZoom", "Zoom", "AIM", kBottomRight, {-260.f, -450.f}, 46.f, false, true},
      {"touchWeapon", "NextWeapon", "SWAP", kBottomRight, {-100.f, -450.f}, 46.f, false},
      {"touchSprint", "Sprint", "RUN", kBottomLeft, {340.f, -330.f}, 48.f, false},
  };
  return table;
}

TouchControls::TouchControls() = default;

// Live holds raw pointers, so none may outlast its object. Erasing is harmless if Detach has
// already done it.
TouchControls::~TouchControls() {
  std::erase(Live(), this);
}

void TouchControls::Awake() {
  base_ = engine::GameObject::Create("touchStick", gameObject());
  base_->AddComponent<engine::RectTransform>();
  AddDisc(base_, kRingColour);
  knob_ = engine::GameObject::Create("touchStickKnob", base_);
  knob_->AddComponent<engine::RectTransform>()->SetBox(kMiddle, kMiddle, {0.f, 0.f},
                                                       {kKnobSize, kKnobSize});
  AddDisc(knob_, kKnobColour);

  for (const ButtonLayout& layout : Buttons()) {
    auto* obj = engine::GameObject::Create(layout.object, gameObject());
    obj->AddComponent<engine::RectTransform>()->SetBox(layout.anchor, kMiddle, layout.centre,
                                                       glm::vec2(2.f * layout.radius));
    AddDisc(obj, kButtonColour);
    auto* label = engine::GameObject::Create(std::string(layout.object) + "Label", obj);
    label->AddComponent<engine::RectTransform>()->Stretch();
    auto* text = label->AddComponent<engine::Text>();
    text->text = layout.label;
    text->fontSize = LabelSize(layout.radius);
    text->color = kLabelColour;
    buttonObjects_.push_back(obj);
  }
  holders_.assign(Buttons().size(), 0);
  tapped_.assign(Buttons().size(), false);
  built_ = true;
  ApplyLayout();
  shown_ = true;  // the images were made visible; SyncShown hides them outside touch mode
  SyncShown();
}

void TouchControls::OnEnable() {
  if (!handlerAdded_) {
    engine::EventSystem::AddPointerHandler(this);
    handlerAdded_ = true;
  }
  if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
}

// No pointer events arrive once the handler is removed, so held buttons and the stick have to be
// let go here.
void TouchControls::OnDisable() {
  Detach();
  ReleaseAll();
}

void TouchControls::OnDestroy() {
  Detach();
}

void TouchControls::Detach() {
  if (handlerAdded_) {
    engine::EventSystem::RemovePointerHandler(this);
    handlerAdded_ = false;
  }
  std::erase(Live(), this);
}

// Only redraws the knob and button colours; the input itself is passed on by Feed.
void TouchControls::Update() {
  SyncShown();
  if (!shown_) return;
  float reach = StickPlace().radius;
  knob_->GetComponent<engine::RectTransform>()->SetBox(
      kMiddle, kMiddle, {stick_.x * reach, -stick_.y * reach}, {kKnobSize, kKnobSize});
  for (size_t i = 0; i < buttonObjects_.size(); ++i)
    buttonObjects_[i]->GetComponent<engine::Image>()->color =
        holders_[i] > 0 ? kButtonHeldColour : kButtonColour;
}

// Brings the objects in line with the visibility setting, touch mode, edit mode and the weapon in
// hand. It changes only what differs, so it can be called often, and it runs before presses are
// tested and before feeding so that both see the current state.
void TouchControls::SyncShown() {
  bool wanted = visibility == Visibility::Always ||
                (visibility == Visibility::WhenTouched && engine::Input::touchMode());
  bool want = built_ && (wanted || editing_);
  if (want != shown_) {
    shown_ = want;
    if (!want) ReleaseAll();
    base_->SetActive(want);
  }
  bool aims = WeaponInHandAims();
  for (size_t i = 0; i < buttonObjects_.size(); ++i) {
    bool show = want && (editing_ || !Buttons()[i].onlyForAim || aims);
    if (buttonObjects_[i]->activeSelf() == show) continue;
    buttonObjects_[i]->SetActive(show);
    // A button hidden under a finger counts as released. OnPointerUp checks for a positive count,
    // so the finger's later release cannot push it below zero.
    if (!show) holders_[i] = 0;
  }
}

bool TouchControls::WeaponInHandAims() {
  // Without a player (menus, tests of the controls alone) every button shows.
  PlayerCharacter* p = PlayerCharacter::Current();
  if (!p) return true;
  WeaponList* list = p->weapons();
  Weapon* w = list ? list->current() : nullptr;
  return w && (w->zoomFov > 0.f || w->aimsDownSights());
}

// Forgets all fingers and pending input without telling engine::Input; Feed simply has nothing
// left to pass on. The ring may not exist yet, hence the check.
void TouchControls::ReleaseAll() {
  touches_.clear();
  stickPointer_ = -1;
  stick_ = glm::vec2(0.f);
  lookPending_ = glm::vec2(0.f);
  std::fill(holders_.begin(), holders_.end(), 0);
  std::fill(tapped_.begin(), tapped_.end(), false);
  if (base_) PlaceStick(StickPlace().centre);
}

// The centre is passed in separately because the ring may sit under a finger, away from its layout
// place. Anchor and size still come from the layout.
void TouchControls::PlaceStick(glm::vec2 canvasCentre) {
  Placed p = StickPlace();
  base_->GetComponent<engine::RectTransform>()->SetBox(p.anchor, kMiddle, canvasCentre,
                                                       glm::vec2(2.f * p.radius));
}

// Reads the circles in screen pixels from the UI as it is laid out now, so hit tests match what is
// drawn, including a ring that was moved to a finger.
TouchControls::Layout TouchControls::CurrentLayout() const {
  Layout out;
  out.buttons.resize(buttonObjects_.size());
  auto circleOf = [](const engine::ScreenRect& r) {
    return Circle{{r.x + r.w / 2.f, r.y + r.h / 2.f}, std::min(r.w, r.h) / 2.f};
  };
  engine::VisitUI(engine::Screen::width, engine::Screen::height,
                  [&](engine::Graphic* g, const engine::ScreenRect& r, float) {
                    engine::GameObject* obj = g->gameObject();
                    if (obj == base_) out.stick = circleOf(r);
                    for (size_t i = 0; i < buttonObjects_.size(); ++i)
                      if (obj == buttonObjects_[i]) out.buttons[i] = circleOf(r);
                  });
  return out;
}

// Buttons are tested first, then the stick's half, and whatever remains turns the view. Returning
// false means that the press was not used here.
bool TouchControls::OnPointerDown(int pointerId, glm::vec2 pos) {
  if (!built_ || !isActiveAndEnabled()) return false;
  SyncShown();
  if (!shown_) return false;
  if (editing_) return EditDown(pointerId, pos);
  if (touches_.count(pointerId)) OnPointerUp(pointerId, pos);  // a release we never saw

  Layout layout = CurrentLayout();
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    const Circle& c = layout.buttons[i];
    if (!buttonObjects_[i]->activeSelf()) continue;
    if (c.radius > 0.f && glm::distance(pos, c.centre) <= c.radius * kButtonSlack) {
      touches_[pointerId] = {Role::Button, i, pos};
      // A count and not a flag, so with two fingers on one button it stays held until both have
      // lifted.
      ++holders_[i];
      // Remembers a press that is released again before the next Feed, which would otherwise find
      // no holder.
      tapped_[i] = true;
      engine::Input::FeedButton(Buttons()[i].input);  // held from this very frame
      return true;
    }
  }
  // The stick's half of the screen: the left one, or the right one when left-handed.
  bool stickSide = (pos.x < 0.5f * float(engine::Screen::width)) != LayoutRef().leftHanded;
  if (stickSide) {
    if (stickPointer_ >= 0) return false;  // one finger steers
    glm::vec2 origin = layout.stick.centre;
    if (glm::distance(pos, origin) > layout.stick.radius * kStickGrab) {
      // No finger is steering at this point, so the ring is at its layout place. The pixel offset
      // from it, scaled to canvas units, therefore lands the ring exactly under the finger, and
      // the stick starts neutral.
      PlaceStick(StickPlace().centre + (pos - origin) / Scale());
      origin = pos;
    }
    stickPointer_ = pointerId;
    stickOrigin_ = origin;
    // Fixed for the length of the touch and never below one pixel, since UpdateStick divides by
    // it.
    stickRadiusPx_ = std::max(1.f, StickPlace().radius * Scale());
    touches_[pointerId] = {Role::Stick, 0, pos};
    UpdateStick(pos);
    return true;
  }
  touches_[pointerId] = {Role::Look, 0, pos};
  return true;
}

// Look movement adds up between feeds, from several fingers if need be. Being in canvas units, a
// swipe across the same share of the canvas turns the view equally far at any resolution.
void TouchControls::OnPointerMove(int pointerId, glm::vec2 pos) {
  if (editing_) return EditMove(pointerId, pos);
  auto it = touches_.find(pointerId);
  if (it == touches_.end()) return;
  Touch& t = it->second;
  if (t.role == Role::Stick) UpdateStick(pos);
  if (t.role == Role::Look || (t.role == Role::Button && Buttons()[t.button].dragLooks))
    lookPending_ += (pos - t.last) / Scale();
  t.last = pos;
}

void TouchControls::OnPointerUp(int pointerId, glm::vec2 pos) {
  if (editing_) {
    EditMove(pointerId, pos);
    auto lifted = editTouches_.find(pointerId);
    // The control's own finger ends the gesture: a pinching finger left down pinches nothing
    // (it would otherwise resize the next control dragged from the old pinch's start).
    if (lifted != editTouches_.end() && !lifted->second.object.empty())
      std::erase_if(editTouches_, [](const auto& t) { return t.second.object.empty(); });
    editTouches_.erase(pointerId);
    return;
  }
  auto it = touches_.find(pointerId);
  if (it == touches_.end()) return;
  OnPointerMove(pointerId, pos);  // the last bit of the drag still counts
  Touch t = it->second;
  touches_.erase(it);
  if (t.role == Role::Stick) {
    stickPointer_ = -1;
    stick_ = glm::vec2(0.f);
    PlaceStick(StickPlace().centre);
  } else if (t.role == Role::Button && holders_[t.button] > 0) {
    --holders_[t.button];
  }
}

// Rescales the push so that it starts from zero at the edge of the dead zone: with a zone of 0.2,
// a finger at 0.6 of the radius gives (0.6 - 0.2) / 0.8 = 0.5. The zone must be at least 0 and
// below 1, or the divisions break down.
void TouchControls::UpdateStick(glm::vec2 screenPos) {
  glm::vec2 d = (screenPos - stickOrigin_) / stickRadiusPx_;
  float len = glm::length(d);
  if (len <= stickDeadZone) {
    stick_ = glm::vec2(0.f);
    return;
  }
  float push = std::min(1.f, (len - stickDeadZone) / (1.f - stickDeadZone));
  glm::vec2 v = d / len * push;
  stick_ = {v.x, -v.y};  // screen y grows down; forward is up
}

void TouchControls::Feed() {
  SyncShown();
  if (!shown_ || editing_) return;
  // An untouched stick feeds nothing at all, not zeros.
  if (stickPointer_ >= 0) {
    engine::Input::FeedAxis("Horizontal", stick_.x);
    engine::Input::FeedAxis("Vertical", stick_.y);
  }
  if (lookPending_ != glm::vec2(0.f)) {
    engine::Input::FeedAxis("Mouse X", lookPending_.x * lookSensitivity);
    engine::Input::FeedAxis("Mouse Y", -lookPending_.y * lookSensitivity);  // drag up looks up
    // Cleared once fed, so each bit of drag turns the view in one frame only.
    lookPending_ = glm::vec2(0.f);
  }
  for (size_t i = 0; i < holders_.size(); ++i) {
    if (holders_[i] > 0 || tapped_[i]) engine::Input::FeedButton(Buttons()[i].input);
    tapped_[i] = false;
  }
}

// Meant to run once per frame: Feed uses up look movement and taps, so a second call would pass on
// only what is still held.
void TouchControls::FeedFrame() {
  auto live = Live();  // feeding may show or hide images; keep the walk stable
  for (TouchControls* c : live) c->Feed();
}

}  // namespace kit
