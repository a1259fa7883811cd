#include "engine/focus.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace engine {
namespace {

// A held direction steps once, then again after the delay, then every repeat interval.
constexpr double kRepeatDelay = 0.4;
constexpr double kRepeatInterval = 0.15;
constexpr float kStickStep = 0.5f;
// A step's cone: a neighbour lies at most this far across per pixel along (45 degrees a side).
constexpr float kConeSlope = 1.f;

struct FocusState {
  Weak<Selectable> focused;
  bool ring = false;
  long pointerPresses = 0;
  glm::ivec2 heldDir{0};
  double heldFor = 0, nextStep = 0;
  std::vector<const Selectable*> reachableAtStart;
  std::vector<const Selectable*> reachableLastStep;
  bool cancelSeenAtStart = false;
};
FocusState& S() {
  static FocusState s;
  return s;
}

glm::vec2 Centre(const ScreenRect& r) {
  return {r.x + r.w / 2, r.y + r.h / 2};
}

bool Matches(const std::string& entry, const std::string& binding) {
  if (!entry.empty() && entry.back() == '(') return binding.rfind(entry, 0) == 0;
  return binding == entry;
}

// The rank of `s` in `entries` (lower is better), or -1 when no binding of it is listed.
int Rank(const Selectable* s, const std::vector<std::string>& entries) {
  int best = -1;
  for (const std::string& b : s->Bindings())
    for (size_t i = 0; i < entries.size(); ++i)
      if (Matches(entries[i], b) && (best < 0 || int(i) < best)) best = int(i);
  return best;
}

const FocusTarget* Find(const std::vector<FocusTarget>& targets, const Selectable* s) {
  for (const FocusTarget& t : targets)
    if (t.widget == s) return &t;
  return nullptr;
}

// The best-ranked target for `entries`, or nullptr.
const FocusTarget* BestRanked(const std::vector<FocusTarget>& targets,
                              const std::vector<std::string>& entries) {
  const FocusTarget* best = nullptr;
  int bestRank = -1;
  for (const FocusTarget& t : targets) {
    int r = Rank(t.widget, entries);
    if (r >= 0 && (bestRank < 0 || r < bestRank)) best = &t, bestRank = r;
  }
  return best;
}

const FocusTarget* StartTarget(const std::vector<FocusTarget>& targets, const FocusRules& rules) {
  if (const FocusTarget* main = BestRanked(targets, rules.mainActions)) return main;
  const FocusTarget* best = nullptr;
  for (const FocusTarget& t : targets)
    if (!best || t.rect.y + t.rect.x * 0.25f < best->rect.y + best->rect.x * 0.25f) best = &t;
  return best;
}

// This frame's direction step, with repeat while a direction is held.
glm::ivec2 DirectionStep() {
  glm::ivec2 dir{0};
  if (Input::GetButton("UILeft")) dir.x -= 1;
  if (Input::GetButton("UIRight")) dir.x += 1;
  if (Input::GetButton("UIUp")) dir.y -= 1;
  if (Input::GetButton("UIDown")) dir.y += 1;
  if (dir == glm::ivec2(0)) {
    float h = Input::GetAxis("Horizontal"), v = Input::GetAxis("Vertical");
    if (std::fabs(h) >= kStickStep || std::fabs(v) >= kStickStep) {
      // The stronger of the two axes wins, so a slightly diagonal stick still steps straight.
      if (std::fabs(h) >= std::fabs(v))
        dir.x = h > 0 ? 1 : -1;
      else
        dir.y = v > 0 ? -1 : 1;  // stick up is +Vertical, screen up is -y
    }
  }
  FocusState& s = S();
  // A new press of a step button is a step even when the same direction was held the frame
  // before (let go and pressed again between two frames).
  glm::ivec2 pressed{0};
  if (Input::GetButtonDown("UILeft")) pressed.x -= 1;
  if (Input::GetButtonDown("UIRight")) pressed.x += 1;
  if (Input::GetButtonDown("UIUp")) pressed.y -= 1;
  if (Input::GetButtonDown("UIDown")) pressed.y += 1;
  if (pressed != glm::ivec2(0) && dir == s.heldDir) {
    s.heldFor = 0;
    s.nextStep = kRepeatDelay;
    return dir;
  }
  if (dir != s.heldDir) {
    s.heldDir = dir;
    s.heldFor = 0;
    s.nextStep = kRepeatDelay;
    return dir;
  }
  if (dir == glm::ivec2(0)) return dir;
  s.heldFor += Time::unscaledDeltaTime;
  if (s.heldFor < s.nextStep) return glm::ivec2(0);
  s.nextStep += kRepeatInterval;
  return dir;
}

void Press(Selectable* s) {
  if (!s || !s->interactable || !s->isActiveAndEnabled()) return;
  if (auto* field = dynamic_cast<InputField*>(s)) {
    EventSystem::Focus(field);
    return;
  }
  s->Press();
}

void StepAlongRow(const std::vector<FocusTarget>& targets, const FocusRules& rules, int step) {
  for (const auto& row : rules.tabRows) {
    std::vector<const FocusTarget*> inRow;
    for (const std::string& entry : row)
      for (const FocusTarget& t : targets)
        if (Rank(t.widget, {entry}) == 0 &&
            std::find(inRow.begin(), inRow.end(), &t) == inRow.end())
          inRow.push_back(&t);
    if (inRow.size() < 2) continue;
    int at = 0;
    for (size_t i = 0; i < inRow.size(); ++i)
      if (inRow[i]->widget == S().focused.get()) at = int(i);
    int n = int(inRow.size());
    const FocusTarget* next = inRow[size_t(((at + step) % n + n) % n)];
    S().focused = Weak<Selectable>(next->widget);
    Press(next->widget);
    return;
  }
}

}  // namespace

std::vector<FocusTarget> FocusNavigator::Reachable() {
  std::vector<FocusTarget> out;
  VisitUI(Screen::width, Screen::height, [&](Graphic* g, const ScreenRect& r, float) {
    if (!g->raycastTarget || r.w <= 0 || r.h <= 0) return;
    auto* s = g->gameObject()->GetComponent<Selectable>();
    if (!s || !s->enabled() || !s->interactable) return;
    if (Find(out, s)) return;
    out.push_back({s, r});
  });
  // Only what is on top at its centre: a dialog's shade hides the buttons under it. Rows of a
  // scrolling list count while the list shows, since focusing one scrolls it into view.
  std::erase_if(out, [](const FocusTarget& t) { return !EventSystem::CanReach(t.widget, t.rect); });
  return out;
}

Selectable* FocusNavigator::Neighbour(const std::vector<FocusTarget>& targets,
                                      const Selectable* from, glm::vec2 dir) {
  const FocusTarget* origin = Find(targets, from);
  if (!origin || dir == glm::vec2(0.f)) return nullptr;
  dir = glm::normalize(dir);
  glm::vec2 o = Centre(origin->rect);
  Selectable* best = nullptr;
  float bestAlong = 0, bestAcross = 0;
  for (const FocusTarget& t : targets) {
    if (t.widget == from) continue;
    // The candidate's point nearest the origin: a narrow button below a wide one is below it.
    glm::vec2 p{std::clamp(o.x, t.rect.x, t.rect.x + t.rect.w),
                std::clamp(o.y, t.rect.y, t.rect.y + t.rect.h)};
    glm::vec2 d = p - o;
    float along = glm::dot(d, dir);
    float across = std::fabs(d.x * dir.y - d.y * dir.x);
    // Only what lies ahead within the cone counts; a widget off to the side is no neighbour.
    if (along <= 0.f || across > along * kConeSlope) continue;
    if (!best || along < bestAlong || (along == bestAlong && across < bestAcross))
      best = t.widget, bestAlong = along, bestAcross = across;
  }
  return best;
}

void FocusNavigator::BeginFrame() {
  FocusState& s = S();
  s.cancelSeenAtStart = Input::GetButtonDown("Cancel");
  s.reachableAtStart.clear();
  if (!s.cancelSeenAtStart) return;
  for (const FocusTarget& t : Reachable()) s.reachableAtStart.push_back(t.widget);
}

void FocusNavigator::Step(const FocusRules& rules, bool enabled) {
  FocusState& s = S();
  if (!enabled) {
    // The ring stays wanted: a pad player who pauses finds focus on the pause panel.
    s.focused = {};
    s.heldDir = glm::ivec2(0);
    s.reachableLastStep.clear();
    return;
  }
  if (EventSystem::pointerPresses() != s.pointerPresses) {
    s.pointerPresses = EventSystem::pointerPresses();
    s.ring = false;
  }
  glm::ivec2 dir = DirectionStep();
  bool submit = Input::GetButtonDown("Submit");
  bool cancel = Input::GetButtonDown("Cancel") && s.cancelSeenAtStart;
  int tab =
      (Input::GetButtonDown("NextWeapon") ? 1 : 0) - (Input::GetButtonDown("PrevWeapon") ? 1 : 0);
  bool asked = dir != glm::ivec2(0) || submit || cancel || tab != 0;
  if (!asked && !s.ring) {
    s.reachableLastStep.clear();
    return;
  }

  const Selectable* focusedBefore = s.focused.get();
  std::vector<FocusTarget> targets = Reachable();
  std::vector<const Selectable*> now;
  for (const FocusTarget& t : targets) now.push_back(t.widget);
  bool hadFocus = Find(targets, s.focused.get()) != nullptr;
  if (!hadFocus) {
    const FocusTarget* start = StartTarget(targets, rules);
    s.focused = start ? Weak<Selectable>(start->widget) : Weak<Selectable>();
  } else if (!s.reachableLastStep.empty() && now != s.reachableLastStep) {
    // A main action that just appeared (a briefing's Next) takes the focus from a lesser one.
    std::vector<FocusTarget> appeared;
    for (const FocusTarget& t : targets)
      if (std::find(s.reachableLastStep.begin(), s.reachableLastStep.end(), t.widget) ==
          s.reachableLastStep.end())
        appeared.push_back(t);
    const FocusTarget* main = BestRanked(appeared, rules.mainActions);
    int have = Rank(s.focused.get(), rules.mainActions);
    if (main && (have < 0 || Rank(main->widget, rules.mainActions) < have))
      s.focused = Weak<Selectable>(main->widget);
  }
  s.reachableLastStep = now;
  if (Selectable* f = s.focused.get(); f && f != focusedBefore)
    ScrollView::BringIntoView(f->gameObject());
  if (!asked) return;
  // The first key press after the mouse only shows where focus is.
  bool wasShown = s.ring && hadFocus;
  s.ring = true;
  if (cancel) {
    // Game code answered the same key already (Escape also pauses): do not go back twice.
    if (now != s.reachableAtStart) return;
    if (const FocusTarget* back = BestRanked(targets, rules.backActions)) Press(back->widget);
    return;
  }
  if (submit) {
    Press(s.focused.get());
    return;
  }
  if (tab != 0) {
    StepAlongRow(targets, rules, tab);
    return;
  }
  // The first step after the mouse only shows where focus is.
  if (!wasShown) return;
  if (Selectable* next = Neighbour(targets, s.focused.get(), glm::vec2(dir))) {
    s.focused = Weak<Selectable>(next);
    ScrollView::BringIntoView(next->gameObject());
  }
}

Selectable* FocusNavigator::focused() {
  return S().focused.get();
}

bool FocusNavigator::ringVisible() {
  return S().ring && S().focused.get();
}

ScreenRect FocusNavigator::focusedRect() {
  Selectable* f = S().focused.get();
  return f ? EventSystem::RectOf(f->gameObject()) : ScreenRect{};
}

void FocusNavigator::Reset() {
  S() = FocusState{};
}

}  // namespace engine
