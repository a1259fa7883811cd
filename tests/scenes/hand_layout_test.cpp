// Every screen of the menus and the mission at phone sizes: each control a player can press now
// lies on the screen, is at least 44x44 CSS pixels and 8 from its neighbours, and text reads at
// 12 CSS pixels at least (14 on what is pressed). The screens are a table of panels, each shown
// the way a player reaches it, on three phones held sideways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/focus.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/touch/touch_controls.h"
#include "menus/main_menu_manager.h"
#include "mission/game_manager.h"
#include "scenes/scenes.h"
#include "tests/support/reset.h"

namespace {

using engine::GameObject;
using engine::ScreenRect;

constexpr float kMinTarget = 44.f, kMinGap = 8.f, kMinLabel = 14.f, kMinFinePrint = 12.f;

struct Phone {
  const char* name;
  float cssWidth, cssHeight, ratio;
};
const Phone kPhones[] = {
    {"844x390@3", 844, 390, 3.f},
    {"667x375@2", 667, 375, 2.f},
    {"915x412@2.625", 915, 412, 2.625f},
};

void Frame() {
  engine::FrameCallbacks cb;
  cb.pollEvents = [] { engine::Input::BeginFrame(); };
  engine::RunFrame(1.0 / 60.0, cb);
}
void Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

// Presses the shown widget bound to `binding`, as the driver's click does.
void Press(const std::string& binding) {
  std::vector<engine::Selectable*> all;
  for (GameObject* root : engine::SceneManager::RootObjects()) root->GetComponentsInChildren(all);
  for (engine::Selectable* s : all) {
    if (!s->isActiveAndEnabled() || !s->interactable) continue;
    for (const std::string& b : s->Bindings())
      if (b == binding) {
        s->Press();
        return;
      }
  }
  ADD_FAILURE() << "nothing shown is bound to " << binding;
}

// Something a finger presses: a widget, or a touch control's disc.
struct Target {
  std::string name;
  ScreenRect rect;  // whole, in screen pixels
  ScreenRect clip;  // where it shows
  const engine::ScrollView* list = nullptr;
  bool round = false;  // a touch control: a disc inside its rect
};

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Pixels between two rectangles (0 when they touch or overlap); a round one is the disc in it.
float Gap(const ScreenRect& a, bool aRound, const ScreenRect& b, bool bRound) {
  if (aRound || bRound) {
    if (!aRound) return Gap(b, true, a, false);
    glm::vec2 c{a.x + a.w / 2, a.y + a.h / 2};
    float r = std::min(a.w, a.h) / 2;
    if (bRound)
      return std::max(
          0.f, glm::distance(c, {b.x + b.w / 2, b.y + b.h / 2}) - r - std::min(b.w, b.h) / 2);
    glm::vec2 nearest = glm::clamp(c, glm::vec2(b.x, b.y), glm::vec2(b.x + b.w, b.y + b.h));
    return std::max(0.f, glm::distance(c, nearest) - r);
  }
  float dx = std::max({0.f, b.x - (a.x + a.w), a.x - (b.x + b.w)});
  float dy = std::max({0.f, b.y - (a.y + a.h), a.y - (b.y + b.h)});
  return std::max(dx, dy);
}

bool UnderSelectable(const GameObject* obj) {
  for (; obj; obj = obj->parent())
    for (auto& c : obj->components())
      if (auto* s = dynamic_cast<engine::Selectable*>(c.get()); s && s->enabled()) return true;
  return false;
}

std::vector<Target> PressableNow() {
  std::vector<Target> out;
  std::vector<const void*> seen;
  engine::VisitUIClipped(
      engine::Screen::width, engine::Screen::height,
      [&](engine::Graphic* g, const ScreenRect& r, const ScreenRect& clip, float) {
        GameObject* obj = g->gameObject();
        // The touch controls' discs take no pointer events themselves; the controls do.
        GameObject* parent = obj->parent();
        if (parent && parent->GetComponent<kit::TouchControls>() &&
            dynamic_cast<engine::Image*>(g)) {
          out.push_back({obj->name(), r, clip, nullptr, true});
          return;
        }
        auto* s = obj->GetComponent<engine::Selectable>();
        if (!g->raycastTarget || !s || !s->enabled() || !s->interactable) return;
        if (std::find(seen.begin(), seen.end(), s) != seen.end()) return;
        seen.push_back(s);
        if (!engine::EventSystem::CanReach(s, r)) return;
        const engine::ScrollView* list = engine::ScrollView::Holding(obj);
        if (list && list->gameObject() == obj) list = nullptr;
        out.push_back({obj->name(), r, clip, list});
      });
  return out;
}

// What breaks the rules for the hand on the current screen, one line each.
std::vector<std::string> Faults() {
  const float ratio = engine::Screen::pixelRatio;
  const ScreenRect screen{0, 0, float(engine::Screen::width), float(engine::Screen::height)};
  std::vector<std::string> out;
  auto css = [ratio](float px) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", double(px / ratio));
    return std::string(buf);
  };
  std::vector<Target> targets = PressableNow();
  for (const Target& t : targets) {
    std::ostringstream line;
    // A row of a list lies inside the list across and fits its height; the rest on the screen.
    const ScreenRect& room = t.list ? t.clip : screen;
    bool inside =
        t.rect.x >= room.x - 0.5f && t.rect.x + t.rect.w <= room.x + room.w + 0.5f &&
        (t.list ? t.rect.h <= room.h + 0.5f
                : t.rect.y >= room.y - 0.5f && t.rect.y + t.rect.h <= room.y + room.h + 0.5f);
    if (!inside) line << t.name << " is cut off by the " << (t.list ? "list" : "screen") << "; ";
    if (t.rect.w < kMinTarget * ratio - 0.01f || t.rect.h < kMinTarget * ratio - 0.01f)
      line << t.name << " is " << css(t.rect.w) << "x" << css(t.rect.h) << " CSS px; ";
    if (!line.str().empty()) out.push_back(line.str());
  }
  for (size_t i = 0; i < targets.size(); ++i)
    for (size_t j = i + 1; j < targets.size(); ++j) {
      const Target &a = targets[i], &b = targets[j];
      // Rows of one list move together; across a list's edge only what shows counts.
      bool together = a.list == b.list;
      ScreenRect ra = together ? a.rect : Intersect(a.rect, a.clip);
      ScreenRect rb = together ? b.rect : Intersect(b.rect, b.clip);
      if (ra.w <= 0 || ra.h <= 0 || rb.w <= 0 || rb.h <= 0) continue;
      float gap = Gap(ra, a.round, rb, b.round);
      if (gap < kMinGap * ratio - 0.01f)
        out.push_back(a.name + " and " + b.name + " are " + css(gap) + " CSS px apart");
    }
  const float scale = engine::CanvasScale(engine::Screen::width, engine::Screen::height);
  engine::VisitUIClipped(
      engine::Screen::width, engine::Screen::height,
      [&](engine::Graphic* g, const ScreenRect& r, const ScreenRect& clip, float) {
        auto* text = dynamic_cast<engine::Text*>(g);
        if (!text || text->text.empty() || text->color.a <= 0.f) return;
        if (Intersect(r, clip).h <= 0.f) return;
        float px = engine::DrawnTextPixels(*text, scale) / ratio;
        bool label = UnderSelectable(text->gameObject());
        float least = label ? kMinLabel : kMinFinePrint;
        if (px < least - 0.01f)
          out.push_back("\"" + text->text + "\" (" + text->gameObject()->name() + ") is " +
                        css(px * ratio) + " CSS px");
        // The rasteriser shrinks a line that spills out of its box: a caption that would is
        // drawn smaller than it says. Widths are estimated generously for the UI's font.
        float widest = 0.f, line = 0.f;
        for (char32_t cp : engine::DecodeUtf8(text->text + "\n")) {
          if (cp == U'\n') {
            widest = std::max(widest, line);
            line = 0.f;
            continue;
          }
          line += cp >= 0x2E80 ? 1.f : (cp >= U'A' && cp <= U'Z') ? 0.66f : 0.56f;
        }
        if (label && widest * px * ratio > r.w * 1.02f)
          out.push_back("\"" + text->text + "\" (" + text->gameObject()->name() +
                        ") spills out of its " + css(r.w) + " CSS px");
      });
  return out;
}

struct Panel {
  const char* name;
  std::function<void()> show;
  const char* mustHave = nullptr;  // a control that must be among those pressable
};

class HandLayoutTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    scenes::RegisterScenes();
  }
  static void UsePhone(const Phone& p) {
    engine::Screen::width = int(std::lround(p.cssWidth * p.ratio));
    engine::Screen::height = int(std::lround(p.cssHeight * p.ratio));
    engine::Screen::pixelRatio = p.ratio;
  }
  static void Check(const Phone& phone, const Panel& panel) {
    std::vector<Target> targets = PressableNow();
    EXPECT_FALSE(targets.empty()) << phone.name << ", " << panel.name;
    if (panel.mustHave) {
      EXPECT_TRUE(std::any_of(targets.begin(), targets.end(),
                              [&](const Target& t) { return t.name == panel.mustHave; }))
          << phone.name << ", " << panel.name << ": " << panel.mustHave << " is out of reach";
    }
    for (const std::string& fault : Faults())
      ADD_FAILURE() << phone.name << ", " << panel.name << ": " << fault;
  }
};

menus::MainMenuManager* Menu() {
  return menus::MainMenuManager::Instance.get();
}

// The menu's panels, each reached as a player reaches it, from a store past its first run.
std::vector<Panel> MenuPanels() {
  auto show = [](GameObject* menus::MainMenuManager::*panel) {
    return [panel] {
      Menu()->ShowPanel(Menu()->*panel);
      Frames(2);
    };
  };
  using M = menus::MainMenuManager;
  return {
      {"welcome", show(&M::firstTimePanel)},
      {"main menu", show(&M::mainMenuPanel)},
      {"modes", show(&M::modeSelectionPanel)},
      {"missions",
       [] {
         Press("_PlayButton");
         Press("_ModeButton(1)");
         Frames(2);
       }},
      {"briefing",
       [] {
         Press("_PlayButton");
         Press("_ModeButton(1)");
         Press("_LevelButton(1)");
         Frames(40);
       }},
      {"weapons",
       [] {
         Press("_PlayButton");
         Press("_ModeButton(1)");
         Press("_LevelButton(1)");
         Press("_NextButton");
         Frames(2);
       },
       "weaponUpgrade11"},
      {"upgrade",
       [] {
         Press("_PlayButton");
         Press("_ModeButton(1)");
         Press("_LevelButton(1)");
         Press("_NextButton");
         Press("_UpgradeButton(MP5)");
         Frames(2);
       },
       "upgradeButton"},
      {"daily reward",
       [] {
         Press("_DailyBonusButton");
         Frames(2);
       }},
      {"spin wheel", show(&M::spinWheelPanel)},
      {"prize",
       [] {
         Menu()->ShowPanel(Menu()->spinWheelPanel);
         if (GameObject* card = GameObject::Find("rewardPanel")) card->SetActive(true);
         Frames(2);
       }},
      {"settings", show(&M::settingPanel), "ResetSettingsButton"},
      {"touch layout editor",
       [] {
         Menu()->ShowPanel(Menu()->settingPanel);
         Press("_TouchLayoutButton");
         Frames(2);
       },
       "touchFire"},
      {"profile", show(&M::profilePanel)},
      {"quit", show(&M::quitPanel)},
      {"bundle", show(&M::megaBundlePanel)},
      {"shop",
       [] {
         Press("_ShopButton");
         Frames(2);
       }},
  };
}

TEST_F(HandLayoutTest, EveryMenuPanelFitsTheHand) {
  for (const Phone& phone : kPhones)
    for (const Panel& panel : MenuPanels()) {
      test_support::ResetForTests();
      UsePhone(phone);
      engine::Prefs::SetInt("FIRSTTIME", 1);
      engine::Prefs::SetInt("WELCOMECOLLECTED", 1);
      engine::SceneManager::LoadImmediately("MainMenu");
      Frames(2);
      ASSERT_NE(Menu(), nullptr);
      panel.show();
      Check(phone, panel);
    }
}

// The mission's screens, with the touch controls showing.
std::vector<Panel> MissionPanels() {
  auto gm = [] { return mission::GameManager::Instance.get(); };
  return {
      {"HUD", [] { Frames(2); }, "touchFire"},
      {"reload notice",
       [gm] {
         gm()->changeView->SetActive(true);
         Frames(2);
       }},
      {"pause",
       [gm] {
         gm()->_PauseButton();
         Frames(2);
       }},
      {"touch layout editor",
       [gm] {
         gm()->_PauseButton();
         Press("_EditTouchLayout");
         Frames(2);
       },
       "touchJump"},
      {"shields",
       [gm] {
         gm()->_PlusButton();
         Frames(2);
       }},
      {"complete",
       [gm] {
         gm()->uiCanvas->SetActive(false);
         gm()->levelCompletePanel->SetActive(true);
         Frames(2);
       }},
      {"failed",
       [gm] {
         gm()->uiCanvas->SetActive(false);
         gm()->levelFailPanel->SetActive(true);
         Frames(2);
       }},
  };
}

TEST_F(HandLayoutTest, EveryMissionScreenFitsTheHand) {
  for (const Phone& phone : kPhones)
    for (const Panel& panel : MissionPanels()) {
      test_support::ResetForTests();
      UsePhone(phone);
      engine::Input::SetTouchMode(true);
      engine::Prefs::SetInt("SELECTEDMODEINDEX", 1);
      engine::Prefs::SetInt("SELECTEDLEVELINDEX", 1);
      engine::Prefs::SetInt("SHIELDCOUNT", 2);
      engine::SceneManager::LoadImmediately("Game");
      Frames(3);
      ASSERT_NE(mission::GameManager::Instance.get(), nullptr);
      panel.show();
      Check(phone, panel);
    }
}

}  // namespace

namespace {

// Held upright, the menu and the mission wait under a prompt to turn the phone; turned back,
// play goes on where it stopped. A tall desktop window is treated the same.
TEST_F(HandLayoutTest, UprightTheGameWaitsUnderAPromptToTurnThePhone) {
  struct Case {
    const char* scene;
    Phone upright;
  };
  const Case cases[] = {{"Game", {"390x844@3", 390, 844, 3.f}},
                        {"MainMenu", {"375x667@2", 375, 667, 2.f}},
                        {"Game", {"a tall window", 600, 900, 1.f}}};
  for (const Case& c : cases) {
    test_support::ResetForTests();
    engine::Prefs::SetInt("FIRSTTIME", 1);
    engine::Prefs::SetInt("SELECTEDMODEINDEX", 1);
    engine::Prefs::SetInt("SELECTEDLEVELINDEX", 1);
    UsePhone({"sideways", c.upright.cssHeight, c.upright.cssWidth, c.upright.ratio});
    engine::SceneManager::LoadImmediately(c.scene);
    Frames(3);
    EXPECT_EQ(GameObject::Find("turnPhoneScreen"), nullptr) << c.upright.name;
    EXPECT_GT(engine::Time::deltaTime, 0.0) << c.upright.name;
    double before = engine::Time::time;

    UsePhone(c.upright);
    Frames(30);
    ASSERT_NE(GameObject::Find("turnPhoneScreen"), nullptr) << c.upright.name;
    EXPECT_TRUE(engine::Time::paused()) << c.upright.name;
    EXPECT_NEAR(engine::Time::time, before, 1.0 / 30) << c.upright.name << ": time stands still";
    // The prompt takes every press and reads large.
    glm::vec2 middle{engine::Screen::width / 2.f, engine::Screen::height * 0.8f};
    EXPECT_TRUE(engine::EventSystem::IsPointerOverUI(middle));
    EXPECT_EQ(engine::EventSystem::SelectableAt(middle), nullptr);
    EXPECT_TRUE(PressableNow().empty()) << c.upright.name << ": nothing under it takes a press";
    float scale = engine::CanvasScale(engine::Screen::width, engine::Screen::height);
    std::vector<engine::Text*> lines;
    GameObject::Find("turnPhoneScreen")->GetComponentsInChildren(lines);
    ASSERT_EQ(lines.size(), 2u);
    for (engine::Text* line : lines)
      EXPECT_GE(engine::DrawnTextPixels(*line, scale) / engine::Screen::pixelRatio, 20.f)
          << c.upright.name << ": " << line->text;

    UsePhone({"sideways", c.upright.cssHeight, c.upright.cssWidth, c.upright.ratio});
    Frames(2);
    EXPECT_EQ(GameObject::Find("turnPhoneScreen"), nullptr) << c.upright.name;
    EXPECT_FALSE(engine::Time::paused()) << c.upright.name;
    EXPECT_EQ(engine::Time::timeScale, 1.0) << c.upright.name;
    EXPECT_GT(engine::Time::time, before) << c.upright.name << ": play goes on";
  }
}

}  // namespace
