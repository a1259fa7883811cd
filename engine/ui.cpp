#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/scene.h"
#include "engine/services.h"
#include "engine/time.h"

namespace engine {

void RectTransform::SetBox(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
  anchorMin = anchorMax = anchor;
  // With pivot {0.5, 0.5}, pos {0, 0} and size {200, 100} the offsets come to {-100, -50} and
  // {100, 50}, a box centred on the anchor.
  offsetMin = pos - pivot * size;
  offsetMax = offsetMin + size;
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
  anchorMin = {0.f, 0.f};
  anchorMax = {1.f, 1.f};
  offsetMin = {left, top};
  // Negated because offsetMax is added to the parent's far corner: a margin of 10 must move that
  // corner inward.
  offsetMax = {-right, -bottom};
}

void Image::SetFillAmount(float f) {
  // NaN compares false with both bounds, so the clamp would let it through.
  if (std::isnan(f)) f = 0.f;
  fill_ = std::clamp(f, 0.f, 1.f);
}

// ---- Button ----

void Button::AddListener(std::string binding, std::function<void()> fn) {
  listeners_.push_back({std::move(binding), std::move(fn)});
}

void Button::Invoke() {
  auto copy = listeners_;  // a handler may rebind or destroy the button
  for (auto& l : copy) l.fn();
}

std::vector<std::string> Button::Bindings() const {
  std::vector<std::string> out;
  for (auto& l : listeners_) out.push_back(l.binding);
  return out;
}

// ---- Toggle ----

void Toggle::SyncGraphic() {
  if (graphic) graphic->SetActive(on_);
}

void Toggle::SetIsOn(bool on) {
  // An unchanged value stops here, so a handler that sets the same value again does not recurse.
  if (on_ == on) return;
  on_ = on;
  SyncGraphic();
  auto copy = listeners_;
  for (auto& l : copy) l.fn(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  on_ = on;
  SyncGraphic();
}

void Toggle::AddListener(std::string binding, std::function<void(bool)> fn) {
  listeners_.push_back({std::move(binding), std::move(fn)});
}

std::vector<std::string> Toggle::Bindings() const {
  std::vector<std::string> out;
  for (auto& l : listeners_) out.push_back(l.binding);
  return out;
}

// ---- InputField ----

namespace {
InputField* focusedField = nullptr;
Weak<InputField> focusedRef;
}  // namespace

void InputField::Sync() {
  if (textComponent) textComponent->text = text_;
  if (placeholder) placeholder->gameObject()->SetActive(text_.empty());
}

void InputField::SetTextWithoutNotify(std::string t) {
  text_ = std::move(t);
  Sync();
}

void InputField::EndEdit() {
  auto copy = listeners_;
  // Copied too, so each handler gets the text as it was when editing ended, even if an earlier one
  // clears the field.
  std::string t = text_;
  for (auto& l : copy) l.fn(t);
}

void InputField::AddEndEditListener(std::string binding,
                                    std::function<void(const std::string&)> fn) {
  listeners_.push_back({std::move(binding), std::move(fn)});
}

std::vector<std::string> InputField::Bindings() const {
  std::vector<std::string> out;
  for (auto& l : listeners_) out.push_back(l.binding);
  return out;
}

void InputField::Press() {
  if (interactable) EventSystem::Focus(this);
}

void InputField::AppendText(const std::string& utf8) {
  std::string next = text_ + utf8;
  // The limit counts code points, not bytes, and input that would pass it is dropped whole: with a
  // limit of 5 and 4 present, pasting 2 adds nothing.
  if (characterLimit && DecodeUtf8(next).size() > characterLimit) return;
  text_ = std::move(next);
  Sync();
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // One character as DecodeUtf8 counts them, so a backspace never lets the limit be passed.
  text_.erase(LastCharacterStart(text_));
  Sync();
}

bool InputField::focused() const {
  return focusedRef.get() == this;
}

void InputField::Update() {
  // Repeated each frame, which picks up a textComponent or placeholder assigned after the text was
  // set.
  Sync();
}

void InputField::OnDisable() {
  if (focused()) {
    EventSystem::Focus(nullptr);
    EndEdit();
  }
}

// ---- layout and traversal ----

float CanvasScale(int screenWidth, int screenHeight) {
  // The smaller ratio wins so that the whole layout fits: 1920 by 1440 gives min(1.5, 2) = 1.5.
  // The floor keeps the scale above zero when the window has no size.
  return std::max(0.01f, std::min(screenWidth / kCanvasWidth, screenHeight / kCanvasHeight));
}

namespace {
// The smallest text drawn, in CSS pixels (or dp).
constexpr float kMinTextCssPixels = 12.f;
}  // namespace

float DrawnTextPixels(const Text& text, float scale) {
  float floor = std::min(text.fontSize, kMinTextCssPixels) * std::max(0.01f, Screen::pixelRatio);
  return std::max(text.fontSize * scale, floor);
}

namespace {

struct Frame2D {
  ScreenRect rect;       // in screen pixels, before rotation
  ScreenRect clip;       // drawn only inside
  float rotation = 0.f;  // accumulated degrees
  glm::vec2 pivot{0.f};  // centre of accumulated rotation
};

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

using ClippedFn = std::function<void(Graphic*, const ScreenRect&, const ScreenRect&, float)>;

// Screen y points down, so a positive angle turns clockwise on screen: {1, 0} about the origin by
// 90 degrees gives {0, 1}, which is below it.
glm::vec2 RotateAbout(glm::vec2 p, glm::vec2 c, float deg) {
  float r = glm::radians(deg);
  float cs = std::cos(r), sn = std::sin(r);
  glm::vec2 d = p - c;
  return c + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
}

ScreenRect ChildRect(const ScreenRect& parent, const RectTransform* rt, float scale) {
  if (!rt) return parent;
  // Only offsets are scaled, as anchors are fractions. Parent x 0 and width 1920, anchor 0.5,
  // offset -100 and scale 1.5 give 960 - 150 = 810.
  float x0 = parent.x + rt->anchorMin.x * parent.w + rt->offsetMin.x * scale;
  float y0 = parent.y + rt->anchorMin.y * parent.h + rt->offsetMin.y * scale;
  float x1 = parent.x + rt->anchorMax.x * parent.w + rt->offsetMax.x * scale;
  float y1 = parent.y + rt->anchorMax.y * parent.h + rt->offsetMax.y * scale;
  // Margins wider than the parent would give a negative size; it becomes 0.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void Visit(GameObject* obj, Frame2D parent, float scale, const ClippedFn& fn) {
  if (!obj->activeSelf() || obj->destroyed()) return;
  Frame2D f;
  f.rect = ChildRect(parent.rect, obj->GetComponent<RectTransform>(), scale);
  // Rotation of this object turns it and its children about its own centre.
  float own = obj->transform().localEulerAngles().z;
  glm::vec2 centre{f.rect.x + f.rect.w / 2, f.rect.y + f.rect.h / 2};
  if (parent.rotation != 0.f) {
    glm::vec2 moved = RotateAbout(centre, parent.pivot, parent.rotation);
    f.rect.x += moved.x - centre.x;
    f.rect.y += moved.y - centre.y;
    centre = moved;
  }
  f.rotation = parent.rotation + own;
  // Children are laid out in this object's moved rect, so they turn about its centre even
  // when it adds no turn of its own; the parent's pivot would turn them a second time.
  f.pivot = centre;
  f.clip = parent.clip;
  for (auto& c : obj->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled())
      fn(g, f.rect, f.clip, f.rotation);
  // What a scroll view holds shows only inside its viewport.
  if (auto* view = obj->GetComponent<ScrollView>(); view && view->enabled())
    f.clip = Intersect(f.clip, f.rect);
  for (GameObject* ch : obj->children()) Visit(ch, f, scale, fn);
}

void CollectCanvases(GameObject* obj, std::vector<std::pair<Canvas*, int>>& out, int& order) {
  if (!obj->activeSelf() || obj->destroyed()) return;
  // A disabled canvas does not end the search: an enabled one beneath it is still found.
  if (auto* c = obj->GetComponent<Canvas>(); c && c->enabled()) {
    out.push_back({c, order++});
    return;  // nested canvases draw with their parent
  }
  for (GameObject* ch : obj->children()) CollectCanvases(ch, out, order);
}

}  // namespace

void VisitUI(int screenWidth, int screenHeight,
             const std::function<void(Graphic*, const ScreenRect&, float)>& fn) {
  VisitUIClipped(
      screenWidth, screenHeight,
      [&fn](Graphic* g, const ScreenRect& r, const ScreenRect&, float rot) { fn(g, r, rot); });
}

void VisitUIClipped(int screenWidth, int screenHeight, const ClippedFn& fn) {
  std::vector<std::pair<Canvas*, int>> canvases;
  int order = 0;
  for (GameObject* r : SceneManager::RootObjects()) CollectCanvases(r, canvases, order);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](auto& a, auto& b) { return a.first->sortOrder < b.first->sortOrder; });
  float scale = CanvasScale(screenWidth, screenHeight);
  Frame2D root;
  root.rect = {0, 0, float(screenWidth), float(screenHeight)};
  root.clip = root.rect;
  for (auto& [canvas, _] : canvases) {
    GameObject* obj = canvas->gameObject();
    // The canvas object itself fills the screen.
    Frame2D f = root;
    for (auto& c : obj->components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) fn(g, f.rect, f.clip, 0.f);
    for (GameObject* ch : obj->children()) Visit(ch, f, scale, fn);
  }
}

// Visits active, enabled graphics only, so a hidden target, or one without a graphic of its own,
// gives a default ScreenRect.
ScreenRect EventSystem::RectOf(const GameObject* target) {
  ScreenRect found;
  bool got = false;
  std::function<void(Graphic*, const ScreenRect&, float)> fn = [&](Graphic* g, const ScreenRect& r,
                                                                   float) {
    if (!got && g->gameObject() == target) {
      found = r;
      got = true;
    }
  };
  VisitUI(Screen::width, Screen::height, fn);
  return found;
}

namespace {
struct PointerState {
  Weak<Selectable> pressed;
  PointerHandler* handler = nullptr;
  // A press inside a scroll view becomes a drag of it once the finger travels far enough.
  Weak<ScrollView> scroll;
  glm::vec2 start{0.f}, last{0.f};
  bool dragging = false;
};

// How far (CSS pixels) a finger moves before a press inside a scroll view drags it instead.
constexpr float kDragStartCssPixels = 10.f;
std::vector<PointerHandler*>& Handlers() {
  static std::vector<PointerHandler*> h;
  return h;
}
std::map<int, PointerState>& Pointers() {
  static std::map<int, PointerState> m;
  return m;
}

// Climbs the parents, so a press on an icon inside a button reaches the button. Disabled
// selectables are passed over.
Selectable* SelectableOf(GameObject* g) {
  for (; g; g = g->parent()) {
    for (auto& c : g->components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled()) return s;
  }
  return nullptr;
}

Graphic* TopGraphicAt(glm::vec2 pos) {
  Graphic* top = nullptr;
  VisitUIClipped(Screen::width, Screen::height,
                 [&](Graphic* g, const ScreenRect& r, const ScreenRect& clip, float rot) {
                   if (!g->raycastTarget || !clip.Contains(pos)) return;
                   glm::vec2 p = pos;
                   if (rot != 0.f) p = RotateAbout(pos, {r.x + r.w / 2, r.y + r.h / 2}, -rot);
                   if (r.Contains(p)) top = g;
                 });
  return top;
}

bool IsUnder(const GameObject* obj, const GameObject* ancestor) {
  for (; obj; obj = obj->parent())
    if (obj == ancestor) return true;
  return false;
}

glm::vec2 CentreOf(const ScreenRect& r) {
  return {r.x + r.w / 2, r.y + r.h / 2};
}

bool OnScreen(glm::vec2 p) {
  return p.x >= 0 && p.y >= 0 && p.x < Screen::width && p.y < Screen::height;
}
}  // namespace

Selectable* EventSystem::SelectableAt(glm::vec2 pos) {
  Graphic* g = TopGraphicAt(pos);
  return g ? SelectableOf(g->gameObject()) : nullptr;
}

// A plain image counts too: it keeps presses from the handlers even with no selectable on it.
bool EventSystem::IsPointerOverUI(glm::vec2 pos) {
  return TopGraphicAt(pos) != nullptr;
}

void EventSystem::AddPointerHandler(PointerHandler* h) {
  Handlers().push_back(h);
}

void EventSystem::RemovePointerHandler(PointerHandler* h) {
  std::erase(Handlers(), h);
  // A pointer this handler held stays known but has no taker, so its later moves and release do
  // not reach the removed object.
  for (auto& [id, st] : Pointers())
    if (st.handler == h) st.handler = nullptr;
}

void EventSystem::PointerMove(int pointerId, glm::vec2 pos) {
  auto it = Pointers().find(pointerId);
  if (it == Pointers().end()) return;
  PointerState& st = it->second;
  if (st.handler) {
    st.handler->OnPointerMove(pointerId, pos);
    return;
  }
  ScrollView* view = st.scroll.get();
  if (!view) return;
  if (!st.dragging) {
    float travel = std::fabs(pos.y - st.start.y);
    if (travel < kDragStartCssPixels * std::max(0.01f, Screen::pixelRatio)) return;
    // A drag, not a tap: the row pressed first is let go without a click.
    if (Selectable* s = st.pressed.get()) s->pressedLook = false;
    st.pressed = {};
    st.dragging = true;
    view->BeginDrag();
  }
  view->DragBy(-(pos.y - st.last.y) / CanvasScale(Screen::width, Screen::height));
  st.last = pos;
}

bool EventSystem::Wheel(glm::vec2 pos, float notches) {
  Graphic* g = TopGraphicAt(pos);
  ScrollView* view = g ? ScrollView::Holding(g->gameObject()) : nullptr;
  if (!view || notches == 0.f) return false;
  view->ScrollTo(view->offset() - notches * view->wheelStep);
  return true;
}

bool EventSystem::CanReach(const Selectable* s, const ScreenRect& rect) {
  if (!s) return false;
  glm::vec2 c = CentreOf(rect);
  ScrollView* view = ScrollView::Holding(s->gameObject());
  if (view && view->gameObject() != s->gameObject()) {
    // Rows scrolled out of sight count while their list itself is shown and on top.
    ScreenRect v = RectOf(view->gameObject());
    glm::vec2 vc = CentreOf(v);
    if (v.w <= 0 || v.h <= 0 || !OnScreen(vc)) return false;
    Graphic* top = TopGraphicAt(vc);
    return top && IsUnder(top->gameObject(), view->gameObject()) && c.x >= v.x && c.x < v.x + v.w;
  }
  return OnScreen(c) && SelectableAt(c) == s;
}

namespace {
long gPointerPresses = 0;
}

long EventSystem::pointerPresses() {
  return gPointerPresses;
}

bool EventSystem::PointerDown(int pointerId, glm::vec2 pos) {
  ++gPointerPresses;
  Graphic* g = TopGraphicAt(pos);
  if (!g) {
    Pointers().erase(pointerId);
    if (focused()) {
      InputField* f = focused();
      Focus(nullptr);
      f->EndEdit();
    }
    auto handlers = Handlers();
    for (PointerHandler* h : handlers) {
      if (h->OnPointerDown(pointerId, pos)) {
        Pointers()[pointerId].handler = h;
        return true;
      }
    }
    return false;
  }
  Selectable* s = SelectableOf(g->gameObject());
  ScrollView* view = ScrollView::Holding(g->gameObject());
  if (view) {
    view->ScrollTo(view->offset());  // a finger on a gliding list stops it
    PointerState& st = Pointers()[pointerId];
    st = PointerState{};
    st.scroll = Weak<ScrollView>(view);
    st.start = st.last = pos;
  }
  if (s && s->interactable) {
    Pointers()[pointerId].pressed = Weak<Selectable>(s);
    s->pressedLook = true;
  } else if (!view) {
    Pointers().erase(pointerId);
  }
  return true;
}

void EventSystem::PointerUp(int pointerId, glm::vec2 pos) {
  auto it = Pointers().find(pointerId);
  if (it == Pointers().end()) return;
  if (PointerHandler* h = it->second.handler) {
    Pointers().erase(it);
    h->OnPointerUp(pointerId, pos);
    return;
  }
  if (it->second.dragging) {
    ScrollView* view = it->second.scroll.get();
    Pointers().erase(it);
    if (view) view->EndDrag();
    return;
  }
  Selectable* s = it->second.pressed.get();
  Pointers().erase(it);
  if (!s) return;
  s->pressedLook = false;
  if (SelectableAt(pos) != s || !s->isActiveAndEnabled()) return;
  if (auto* field = dynamic_cast<InputField*>(s)) {
    if (focused() && focused() != field) {
      InputField* old = focused();
      Focus(nullptr);
      old->EndEdit();
    }
  }
  s->Press();
}

void EventSystem::TextInput(const std::string& utf8) {
  if (auto* f = focused()) f->AppendText(utf8);
}

void EventSystem::Backspace() {
  if (auto* f = focused()) f->Backspace();
}

void EventSystem::Submit() {
  if (auto* f = focused()) {
    // Cleared before the handlers run, so one of them may focus the next field without that being
    // undone.
    Focus(nullptr);
    f->EndEdit();
  }
}

InputField* EventSystem::focused() {
  return focusedRef.get();
}

void EventSystem::Focus(InputField* field) {
  focusedField = field;
  focusedRef = Weak<InputField>(field);
}

void EventSystem::Reset() {
  // Registered handlers and the press count are kept.
  Pointers().clear();
  Focus(nullptr);
}

// ---- ScrollView ----

namespace {
// A glide slows by this share of its speed each second, and stops below the last figure.
constexpr float kGlideFriction = 4.f;
constexpr float kGlideStop = 20.f;  // canvas units per second
// A widget brought into view keeps this many canvas units from the viewport's edge.
constexpr float kRevealMargin = 16.f;
}  // namespace

float ScrollView::maxOffset() const {
  ScreenRect v = EventSystem::RectOf(gameObject());
  if (v.h <= 0.f) return 0.f;
  float viewUnits = v.h / CanvasScale(Screen::width, Screen::height);
  return std::max(0.f, contentHeight - viewUnits);
}

void ScrollView::ScrollTo(float offset) {
  velocity_ = 0.f;
  if (std::isnan(offset)) offset = 0.f;
  offset_ = std::clamp(offset, 0.f, maxOffset());
  Apply();
}

void ScrollView::Reveal(const GameObject* widget) {
  ScreenRect v = EventSystem::RectOf(gameObject()), r = EventSystem::RectOf(widget);
  if (v.h <= 0.f || r.h <= 0.f) return;
  float scale = CanvasScale(Screen::width, Screen::height);
  float margin = kRevealMargin * scale;
  float above = (v.y + margin) - r.y, below = (r.y + r.h) - (v.y + v.h - margin);
  if (above > 0.f)
    ScrollTo(offset_ - above / scale);
  else if (below > 0.f)
    ScrollTo(offset_ + below / scale);
}

ScrollView* ScrollView::Holding(const GameObject* obj) {
  for (; obj; obj = obj->parent())
    if (auto* view = obj->GetComponent<ScrollView>(); view && view->enabled()) return view;
  return nullptr;
}

void ScrollView::BringIntoView(const GameObject* widget) {
  if (ScrollView* view = Holding(widget)) view->Reveal(widget);
}

void ScrollView::BeginDrag() {
  dragging_ = true;
  velocity_ = dragMoved_ = 0.f;
}

void ScrollView::DragBy(float units) {
  if (!dragging_ || std::isnan(units)) return;
  dragMoved_ += units;
  offset_ = std::clamp(offset_ + units, 0.f, maxOffset());
  Apply();
}

void ScrollView::EndDrag() {
  dragging_ = false;
}

void ScrollView::OnEnable() {
  Apply();
}

void ScrollView::Update() {
  // A new screen size may leave less to scroll: keep the rows in place within it.
  if (Screen::width != seenWidth_ || Screen::height != seenHeight_) {
    seenWidth_ = Screen::width;
    seenHeight_ = Screen::height;
    if (!dragging_) ScrollTo(offset_);
  }
  float dt = float(Time::unscaledDeltaTime);
  if (dt <= 0.f) return;
  if (dragging_) {
    // The speed of the last frames of the drag, so a flick glides and a finger that rested
    // before letting go does not.
    velocity_ = dragMoved_ == 0.f ? 0.f : 0.5f * velocity_ + 0.5f * (dragMoved_ / dt);
    dragMoved_ = 0.f;
    return;
  }
  if (velocity_ == 0.f) return;
  float limit = maxOffset();
  offset_ += velocity_ * dt;
  velocity_ *= std::exp(-kGlideFriction * dt);
  if (offset_ <= 0.f || offset_ >= limit || std::fabs(velocity_) < kGlideStop) {
    offset_ = std::clamp(offset_, 0.f, limit);
    velocity_ = 0.f;
  }
  Apply();
}

void ScrollView::Apply() {
  auto* rt = content ? content->GetComponent<RectTransform>() : nullptr;
  if (!rt) return;
  rt->anchorMin = {0.f, 0.f};
  rt->anchorMax = {1.f, 0.f};
  rt->offsetMin = {0.f, -offset_};
  rt->offsetMax = {0.f, contentHeight - offset_};
}

// ---- UTF-8 ----

// Bytes that are not UTF-8 read as U+FFFD, one for each lead byte and the continuation bytes
// that fit it, so a broken sequence never swallows the character after it.
size_t DecodeUtf8At(const std::string& s, size_t i, char32_t& cp) {
  constexpr char32_t kReplacement = 0xFFFD;
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  // The length a lead byte promises and the range its second byte must be in, which rules
  // out overlong forms, surrogates and anything past U+10FFFF.
  size_t len = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  }
  if (len == 0) {
    cp = kReplacement;
    return 1;
  }
  char32_t v = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  size_t k = 1;
  for (; k < len && i + k < s.size(); ++k) {
    const unsigned char n = static_cast<unsigned char>(s[i + k]);
    if (n < (k == 1 ? low : 0x80) || n > (k == 1 ? high : 0xBF)) break;
    v = (v << 6) | (n & 0x3F);
  }
  cp = k == len ? v : kReplacement;
  return k;
}

std::vector<char32_t> DecodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    i += DecodeUtf8At(s, i, cp);
    out.push_back(cp);
  }
  return out;
}

size_t LastCharacterStart(const std::string& s) {
  size_t last = 0;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    last = i;
    i += DecodeUtf8At(s, i, cp);
  }
  return last;
}

// Expects a code point of at most 0x10FFFF. 0x20AC takes the three-byte branch and gives E2 82 AC.
std::string EncodeUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace engine
