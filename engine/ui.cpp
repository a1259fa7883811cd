#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/scene.h"
#include "engine/services.h"

namespace engine {

void RectTransform::SetBox(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
  anchorMin = anchorMax = anchor;
  offsetMin = pos - pivot * size;
  offsetMax = offsetMin + size;
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
  anchorMin = {0.f, 0.f};
  anchorMax = {1.f, 1.f};
  offsetMin = {left, top};
  offsetMax = {-right, -bottom};
}

void Image::SetFillAmount(float f) {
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
  return std::max(0.01f, std::min(screenWidth / kCanvasWidth, screenHeight / kCanvasHeight));
}

namespace {

struct Frame2D {
  ScreenRect rect;       // in screen pixels, before rotation
  float rotation = 0.f;  // accumulated degrees
  glm::vec2 pivot{0.f};  // centre of accumulated rotation
};

glm::vec2 RotateAbout(glm::vec2 p, glm::vec2 c, float deg) {
  float r = glm::radians(deg);
  float cs = std::cos(r), sn = std::sin(r);
  glm::vec2 d = p - c;
  return c + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
}

ScreenRect ChildRect(const ScreenRect& parent, const RectTransform* rt, float scale) {
  if (!rt) return parent;
  float x0 = parent.x + rt->anchorMin.x * parent.w + rt->offsetMin.x * scale;
  float y0 = parent.y + rt->anchorMin.y * parent.h + rt->offsetMin.y * scale;
  float x1 = parent.x + rt->anchorMax.x * parent.w + rt->offsetMax.x * scale;
  float y1 = parent.y + rt->anchorMax.y * parent.h + rt->offsetMax.y * scale;
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void Visit(GameObject* obj, Frame2D parent, float scale,
           const std::function<void(Graphic*, const ScreenRect&, float)>& fn) {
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
  for (auto& c : obj->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) fn(g, f.rect, f.rotation);
  for (GameObject* ch : obj->children()) Visit(ch, f, scale, fn);
}

void CollectCanvases(GameObject* obj, std::vector<std::pair<Canvas*, int>>& out, int& order) {
  if (!obj->activeSelf() || obj->destroyed()) return;
  if (auto* c = obj->GetComponent<Canvas>(); c && c->enabled()) {
    out.push_back({c, order++});
    return;  // nested canvases draw with their parent
  }
  for (GameObject* ch : obj->children()) CollectCanvases(ch, out, order);
}

}  // namespace

void VisitUI(int screenWidth, int screenHeight,
             const std::function<void(Graphic*, const ScreenRect&, float)>& fn) {
  std::vector<std::pair<Canvas*, int>> canvases;
  int order = 0;
  for (GameObject* r : SceneManager::RootObjects()) CollectCanvases(r, canvases, order);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](auto& a, auto& b) { return a.first->sortOrder < b.first->sortOrder; });
  float scale = CanvasScale(screenWidth, screenHeight);
  Frame2D root;
  root.rect = {0, 0, float(screenWidth), float(screenHeight)};
  for (auto& [canvas, _] : canvases) {
    GameObject* obj = canvas->gameObject();
    // The canvas object itself fills the screen.
    Frame2D f = root;
    for (auto& c : obj->components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) fn(g, f.rect, 0.f);
    for (GameObject* ch : obj->children()) Visit(ch, f, scale, fn);
  }
}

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
};
std::vector<PointerHandler*>& Handlers() {
  static std::vector<PointerHandler*> h;
  return h;
}
std::map<int, PointerState>& Pointers() {
  static std::map<int, PointerState> m;
  return m;
}

Selectable* SelectableOf(GameObject* g) {
  for (; g; g = g->parent()) {
    for (auto& c : g->components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled()) return s;
  }
  return nullptr;
}

Graphic* TopGraphicAt(glm::vec2 pos) {
  Graphic* top = nullptr;
  VisitUI(Screen::width, Screen::height, [&](Graphic* g, const ScreenRect& r, float rot) {
    if (!g->raycastTarget) return;
    glm::vec2 p = pos;
    if (rot != 0.f) p = RotateAbout(pos, {r.x + r.w / 2, r.y + r.h / 2}, -rot);
    if (r.Contains(p)) top = g;
  });
  return top;
}
}  // namespace

Selectable* EventSystem::SelectableAt(glm::vec2 pos) {
  Graphic* g = TopGraphicAt(pos);
  return g ? SelectableOf(g->gameObject()) : nullptr;
}

bool EventSystem::IsPointerOverUI(glm::vec2 pos) {
  return TopGraphicAt(pos) != nullptr;
}

void EventSystem::AddPointerHandler(PointerHandler* h) {
  Handlers().push_back(h);
}

void EventSystem::RemovePointerHandler(PointerHandler* h) {
  std::erase(Handlers(), h);
  for (auto& [id, st] : Pointers())
    if (st.handler == h) st.handler = nullptr;
}

void EventSystem::PointerMove(int pointerId, glm::vec2 pos) {
  auto it = Pointers().find(pointerId);
  if (it != Pointers().end() && it->second.handler)
    it->second.handler->OnPointerMove(pointerId, pos);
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
  if (s && s->interactable) {
    Pointers()[pointerId].pressed = Weak<Selectable>(s);
    s->pressedLook = true;
  } else {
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
  Pointers().clear();
  Focus(nullptr);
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
