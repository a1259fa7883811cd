// UI widget data and the pointer event system. Game code builds widgets and binds handlers;
// the platform and the automation driver deliver pointer, text and click events.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"

namespace engine {

// Canvas reference size: layouts are made for it and scaled to the window.
constexpr float kCanvasWidth = 1280.f;
constexpr float kCanvasHeight = 720.f;

// A rectangle relative to the parent's: anchors are fractions of the parent (0,0 top-left),
// offsets are canvas units added to the anchored corners.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.f}, anchorMax{1.f};
  glm::vec2 offsetMin{0.f}, offsetMax{0.f};
  // A fixed-size box: `pivot` (0..1 of the box) sits at `pos` from the anchor point.
  void SetBox(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size);
  // Fills the parent less the given margins.
  void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
};

// The root of a UI tree; canvases draw in sortOrder, then load order.
class Canvas : public Component {
 public:
  int sortOrder = 0;
};

// Anything drawn in the UI. Hidden graphics take no pointer events.
class Graphic : public Component {
 public:
  glm::vec4 color{1.f};
  bool raycastTarget = true;
};

class Image : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  bool filled = false;  // draws only the left fillAmount of the image
  bool circle = false;  // an ellipse inside the rect
  float fillAmount() const { return fill_; }
  // Clamped to 0..1.
  void SetFillAmount(float f);

 private:
  float fill_ = 1.f;
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 28.f;  // canvas units
  TextAlign align = TextAlign::Center;
};

// Base of widgets the player presses; every handler bound records its binding text.
class Selectable : public Component {
 public:
  bool interactable = true;
  Image* targetGraphic = nullptr;  // tinted when pressed or not interactable
  // Binding texts in binding order ("_LevelButton(14)").
  virtual std::vector<std::string> Bindings() const = 0;
  // What a press does (the driver's click).
  virtual void Press() = 0;
  bool pressedLook = false;  // set by the event system while held
};

class Button : public Selectable {
 public:
  // Binds a handler; `binding` names it as "_Handler" or "_Handler(arg)".
  void AddListener(std::string binding, std::function<void()> fn);
  void RemoveAllListeners() { listeners_.clear(); }
  // Runs the listeners in binding order.
  void Invoke();
  std::vector<std::string> Bindings() const override;
  void Press() override {
    if (interactable) Invoke();
  }

 private:
  struct Listener {
    std::string binding;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
};

class Toggle : public Selectable {
 public:
  GameObject* graphic = nullptr;  // check mark, shown while on
  bool isOn() const { return on_; }
  // Sets the state and, on a change, runs the value-changed handlers.
  void SetIsOn(bool on);
  // Sets the state without running any handler.
  void SetIsOnWithoutNotify(bool on);
  void AddListener(std::string binding, std::function<void(bool)> fn);
  std::vector<std::string> Bindings() const override;
  void Press() override {
    if (interactable) SetIsOn(!on_);
  }

 private:
  struct Listener {
    std::string binding;
    std::function<void(bool)> fn;
  };
  void SyncGraphic();
  bool on_ = false;
  std::vector<Listener> listeners_;
};

class InputField : public Selectable {
 public:
  Text* textComponent = nullptr;  // shows the text
  Text* placeholder = nullptr;    // shown while the text is empty
  size_t characterLimit = 0;      // in code points; 0 = none
  const std::string& text() const { return text_; }
  // Sets the text without running any handler.
  void SetTextWithoutNotify(std::string t);
  // Ends editing: runs the end-edit handlers with the text.
  void EndEdit();
  void AddEndEditListener(std::string binding, std::function<void(const std::string&)> fn);
  std::vector<std::string> Bindings() const override;
  void Press() override;
  // Typing, from the event system while focused.
  void AppendText(const std::string& utf8);
  void Backspace();
  bool focused() const;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  struct Listener {
    std::string binding;
    std::function<void(const std::string&)> fn;
  };
  void Sync();
  std::string text_;
  std::vector<Listener> listeners_;
};

// A viewport that shows a part of its content and scrolls it up and down: by a drag (gliding on
// after the release), by the wheel, or to bring a widget into view (the focus does that). Its
// object is the viewport and carries a Graphic, which takes drags that start between rows;
// what lies under it is drawn and takes presses only inside it.
class ScrollView : public Component {
 public:
  GameObject* content = nullptr;  // the child holding the rows, moved as the view scrolls
  float contentHeight = 0.f;      // canvas units
  float wheelStep = 120.f;        // canvas units per wheel notch
  // Canvas units scrolled down from the top, 0..maxOffset().
  float offset() const { return offset_; }
  // How far the content can scroll: its height less the viewport's (0 while hidden).
  float maxOffset() const;
  // Scrolls to `offset`, clamped to the content, and stops any glide.
  void ScrollTo(float offset);
  // Scrolls the least that puts the widget (under `content`) wholly in view.
  void Reveal(const GameObject* widget);
  // The scroll view whose viewport holds `obj` (or is it), or nullptr.
  static ScrollView* Holding(const GameObject* obj);
  // Reveals `widget` in the scroll view holding it; nothing when none does.
  static void BringIntoView(const GameObject* widget);
  // Drags, from the event system: the content follows the finger by `units` (positive moves
  // it up, showing what is below); at the release it glides on at the drag's speed.
  void BeginDrag();
  void DragBy(float units);
  void EndDrag();
  bool dragging() const { return dragging_; }
  // Canvas units per second the content glides at now (positive: scrolling down).
  float velocity() const { return velocity_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  float offset_ = 0.f, velocity_ = 0.f, dragMoved_ = 0.f;
  bool dragging_ = false;
  int seenWidth_ = 0, seenHeight_ = 0;  // the screen size the offset was last clamped for
};

// Receives the pointer presses that no UI widget took (touch controls, look pads), and the
// moves and releases of those pointers.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // Return true to take the pointer; its moves and release then come here.
  virtual bool OnPointerDown(int pointerId, glm::vec2 pos) = 0;
  virtual void OnPointerMove(int pointerId, glm::vec2 pos) = 0;
  virtual void OnPointerUp(int pointerId, glm::vec2 pos) = 0;
};

// Pointer and text events into the UI. Positions are screen pixels.
struct EventSystem {
  // Handlers are offered unclaimed presses in the order they were added.
  static void AddPointerHandler(PointerHandler* h);
  static void RemovePointerHandler(PointerHandler* h);
  static void PointerMove(int pointerId, glm::vec2 pos);
  // True if the point is over an active UI graphic that takes pointer events.
  static bool PointerDown(int pointerId, glm::vec2 pos);
  // How many pointer presses there have been (mouse or touch); only ever grows.
  static long pointerPresses();
  static void PointerUp(int pointerId, glm::vec2 pos);
  // Wheel notches at the point (positive: away from the player, scrolling up); true if a
  // scroll view there took them.
  static bool Wheel(glm::vec2 pos, float notches);
  static bool IsPointerOverUI(glm::vec2 pos);
  // The selectable topmost under the point, or nullptr.
  static Selectable* SelectableAt(glm::vec2 pos);
  static void TextInput(const std::string& utf8);
  static void Backspace();
  static void Submit();
  static InputField* focused();
  static void Focus(InputField* field);
  // Screen rect of a widget object (empty if it has no RectTransform).
  static ScreenRect RectOf(const GameObject* obj);
  // True if a press could reach `s` at the centre of its screen rect `rect` now (on screen,
  // on top), or, inside a scroll view that shows and is on top, once scrolled into view.
  static bool CanReach(const Selectable* s, const ScreenRect& rect);
  static void Reset();
};

// Canvas scale for the current screen: screen pixels per canvas unit.
float CanvasScale(int screenWidth, int screenHeight);

// The pixel size a label is drawn at with the canvas scale `scale`: its size scaled, but never
// below 12 CSS pixels (or its size in canvas units, read as CSS pixels, if that is smaller),
// so a short window keeps text readable.
float DrawnTextPixels(const Text& text, float scale);

// Calls `fn` for every visible UI graphic in drawing order, with its screen rect and
// rotation (degrees about the rect centre).
void VisitUI(int screenWidth, int screenHeight,
             const std::function<void(Graphic*, const ScreenRect&, float rotation)>& fn);
// The same with the clip each graphic is drawn inside (the screen, or its scroll views'
// viewports); a graphic wholly outside its clip is still visited.
void VisitUIClipped(int screenWidth, int screenHeight,
                    const std::function<void(Graphic*, const ScreenRect&, const ScreenRect& clip,
                                             float rotation)>& fn);

// The code points of UTF-8 text; bytes that are not UTF-8 read as U+FFFD, never taking the
// character after them along.
std::vector<char32_t> DecodeUtf8(const std::string& s);
// The character starting at byte `i` (< s.size()) of `s` as DecodeUtf8 reads it: sets `cp` and
// returns its length in bytes (at least 1).
size_t DecodeUtf8At(const std::string& s, size_t i, char32_t& cp);
// The byte offset of the last character DecodeUtf8 finds in `s` (0 when it is empty).
size_t LastCharacterStart(const std::string& s);
// The UTF-8 bytes of one code point.
std::string EncodeUtf8(char32_t cp);

}  // namespace engine
