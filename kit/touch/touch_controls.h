// On-screen touch controls. The platform delivers finger events through engine::EventSystem;
// these controls turn them into the named axes and buttons of engine::Input that the kit reads.
// Game code never calls this header; a scene puts the component on an object under a Canvas
// and the app calls FeedFrame once per frame.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

namespace kit {

// Where the player put a control: its centre in canvas units from its anchor corner (negative
// y is up) and its radius.
struct TouchControlPlace {
  glm::vec2 centre{0.f};
  float radius = 0.f;
};

// The player's layout of the touch controls: a left-handed mirror of the stock layout or not,
// and the controls moved or resized since (by object name, "touchStick" for the stick). A
// control not listed sits where the stock (or mirrored) layout puts it.
struct TouchLayout {
  bool leftHanded = false;
  std::map<std::string, TouchControlPlace> places;
  bool operator==(const TouchLayout&) const = default;
};
inline bool operator==(const TouchControlPlace& a, const TouchControlPlace& b) {
  return a.centre == b.centre && a.radius == b.radius;
}

// The text form kept in the settings file: "left" or "right", then ";NAME=X,Y,R" per control.
std::string TouchLayoutText(const TouchLayout& layout);
// Reads that form back; nothing for text that is not one (an unknown control, a bad number).
std::optional<TouchLayout> ParseTouchLayout(std::string_view text);

// A movement stick at the bottom left ("Horizontal", "Vertical"), a look pad over the rest of
// the right half ("Mouse X", "Mouse Y") and round action buttons ("Fire1", "Reload", "Jump",
// "NextWeapon", "Zoom" (AIM: a tap toggles, a hold aims while held) while the weapon in hand
// can be aimed, "Sprint"). Several fingers work at once.
// Shown, and taking presses, only while engine::Input::touchMode() is on. Its images take no
// pointer events themselves, so UI buttons stay pressable and win over the controls where they
// overlap.
//
// Order of feeding: engine::Input::BeginFrame clears the inputs every frame, so the held state
// must be fed again each frame before any component reads it, which Update cannot promise.
// The app therefore calls TouchControls::FeedFrame() right after the platform's event pump
// (BeginFrame and this frame's pointer events) and before the engine's Update step.
class TouchControls : public engine::Component, public engine::PointerHandler {
 public:
  // One round action button: its object's name, the input button it holds, its label and
  // its centre from the bottom-left (anchor 0,1) or bottom-right (anchor 1,1) corner.
  struct ButtonLayout {
    const char* object;
    const char* input;
    const char* label;
    glm::vec2 anchor;
    glm::vec2 centre;         // canvas units from the anchor corner; negative y is up
    float radius;             // canvas units
    bool dragLooks;           // dragging the finger on it also looks (aim while firing)
    bool onlyForAim = false;  // shown only while the weapon in hand can be aimed
  };
  // The buttons, in drawing order.
  static const std::vector<ButtonLayout>& Buttons();

  // When the controls show: on a touch screen (or --touch), always, or never (the layout
  // editor shows them whatever this says).
  enum class Visibility { WhenTouched, Always, Never };
  Visibility visibility = Visibility::WhenTouched;
  float lookSensitivity = 0.1f;  // "Mouse X"/"Mouse Y" units per canvas unit dragged
  float stickRadius = 110.f;     // canvas units from the centre to a full push
  float stickDeadZone = 0.08f;   // fraction of a full push that still reads 0

  TouchControls();
  ~TouchControls() override;

  // Smallest and largest radius a saved layout may hold, canvas units.
  static constexpr float kMinRadius = 28.f, kMaxRadius = 150.f;
  // Smallest radius a control is shown and resized to: a finger wide (88 canvas units across).
  static constexpr float kSmallestRadius = 44.f;
  // Least room the editor keeps between two controls, canvas units (8 CSS px on a small phone);
  // a move or resize that would bring them closer stops where they are this far apart.
  static constexpr float kSmallestGap = 16.f;

  // The layout every TouchControls uses; live ones move their controls at once.
  static void SetLayout(const TouchLayout& layout);
  static const TouchLayout& layout();

  // Edit mode: the controls show (touch mode or not) and feed nothing; a finger (or the mouse)
  // dragging a control moves it, a second finger pinching resizes the one held; no control is
  // moved or grown onto another, nor off the screen. `onChange`
  // hears every change of the layout. EndEdit goes back to play.
  void BeginEdit(std::function<void(const TouchLayout&)> onChange = {});
  void EndEdit();
  bool editing() const { return editing_; }

  // Feeds the held state of every live TouchControls: stick axes, the look drag gathered since
  // the last call, and every button held now or pressed since the last call (so a tap shorter
  // than a frame still counts once). Call once per frame after the event pump.
  static void FeedFrame();

  // The stick now, each axis -1..1, y up (what "Horizontal"/"Vertical" get).
  glm::vec2 stickValue() const { return stick_; }
  // True while the controls are shown (touch mode).
  bool shown() const { return shown_; }

  bool OnPointerDown(int pointerId, glm::vec2 pos) override;
  void OnPointerMove(int pointerId, glm::vec2 pos) override;
  void OnPointerUp(int pointerId, glm::vec2 pos) override;

 protected:
  void Awake() override;      // builds the images under this object
  void OnEnable() override;   // starts taking pointers
  void Update() override;     // follows touch mode; moves the knob; lights held buttons
  void OnDisable() override;  // lets go of every finger
  void OnDestroy() override;

 private:
  enum class Role { Stick, Look, Button };
  struct Touch {
    Role role = Role::Look;
    size_t button = 0;
    glm::vec2 last{0.f};  // screen pixels
  };
  void Feed();
  void SyncShown();
  void ApplyLayout();
  // The anchor, centre and radius a control has under the current layout.
  struct Placed {
    glm::vec2 anchor{0.f}, centre{0.f};
    float radius = 0.f;
  };
  Placed PlaceOf(const std::string& object, glm::vec2 anchor, glm::vec2 centre, float radius) const;
  Placed StickPlace() const;
  bool EditDown(int pointerId, glm::vec2 pos);
  void EditMove(int pointerId, glm::vec2 pos);
  static bool WeaponInHandAims();
  void ReleaseAll();
  void Detach();
  void PlaceStick(glm::vec2 canvasCentre);
  // Screen centre and radius in pixels of each image, from the current layout.
  struct Circle {
    glm::vec2 centre{0.f};
    float radius = 0.f;
  };
  struct Layout {
    Circle stick;
    std::vector<Circle> buttons;
  };
  Layout CurrentLayout() const;
  void UpdateStick(glm::vec2 screenPos);

  engine::GameObject* base_ = nullptr;  // stick ring
  engine::GameObject* knob_ = nullptr;
  std::vector<engine::GameObject*> buttonObjects_;
  std::vector<int> holders_;  // fingers on each button
  std::vector<bool> tapped_;  // pressed since the last feed
  std::map<int, Touch> touches_;
  int stickPointer_ = -1;
  glm::vec2 stickOrigin_{0.f};  // screen pixels
  float stickRadiusPx_ = 1.f;
  glm::vec2 stick_{0.f};
  glm::vec2 lookPending_{0.f};  // canvas units dragged since the last feed
  bool shown_ = false;
  bool built_ = false;
  // Edit mode: the control each finger drags ("" for none) and where the pinch started.
  bool editing_ = false;
  std::function<void(const TouchLayout&)> onLayoutChange_;
  struct EditTouch {
    std::string object;
    glm::vec2 last{0.f};
    glm::vec2 down{0.f};  // where the finger came down, screen pixels
    glm::vec2 grab{0.f};  // the control's centre then, canvas units from its corner
  };
  // Where `object` may go when asked for `want`, from `now`: on the screen and clear of every
  // other control (a control already too near another may only move away from it).
  TouchControlPlace Settle(const std::string& object, glm::vec2 anchor,
                           const TouchControlPlace& now, TouchControlPlace want) const;
  std::map<int, EditTouch> editTouches_;
  float pinchStart_ = 0.f, pinchRadius_ = 0.f;
  bool handlerAdded_ = false;
};

}  // namespace kit
