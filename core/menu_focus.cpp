#include "core/menu_focus.h"

#include "core/widgets.h"
#include "engine/input.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "kit/player.h"

namespace core {

engine::SingleInstance<MenuFocus> MenuFocus::Instance;

const engine::FocusRules& MenuFocusRules() {
  static const engine::FocusRules rules = {
      // An advert card's close (the exit card's NO), each screen's main action, then the first
      // mode or mission; the quit dialog's "No". Free before paid: the wheel starts on its
      // free spin, never on the one that costs gold, and the currency shop on free cash.
      .mainActions = {"_CloseAd", "_CollectFirstTimeRewardButton", "_CollectButton",
                      "_ReceiveDailyRewardButton", "_FreeButton", "_ResumeButton", "_NextButton",
                      "_RestartButton", "_StartButton", "_FreeCashButton", "_PlayButton",
                      "_ModeButton(", "_LevelButton(", "_BackToMainMenu"},
      // An advert card's close, the touch layout editor's Done, the panel's own way back, the
      // pause panel's Resume; on the main menu itself, the quit dialog.
      .backActions = {"_CloseAd", "_TouchLayoutDone", "_BackButton", "_BackFromShopButton",
                      "_BackFromMegaBundleButton", "_BackToLevelSelectionButton",
                      "_BackToModeSelectionButton", "_BackToMainMenu", "_ResumeButton",
                      "_QuitButton"},
      .tabRows = {{"_DamageButton", "_BurstButton", "_BulletButton", "_RangeButton"}},
  };
  return rules;
}

// Play owns the controls only while time runs and an active player exists. A pause with timeScale
// 0, a scene without a player or a disabled player each hand them to the menus.
bool MenuFocus::MenusHaveTheControls() {
  kit::PlayerCharacter* player = kit::PlayerCharacter::Current();
  bool inPlay = engine::Time::timeScale > 0 && player && player->isActiveAndEnabled();
  return !inPlay;
}

std::string MenuFocus::HintText() {
  using engine::Input;
  std::string select, back;
  if (Input::lastDevice() == engine::InputDevice::Pad) {
    select = engine::PadGlyph("a", Input::padStyle());
    back = engine::PadGlyph("b", Input::padStyle());
  } else {
    select = engine::KeyGlyph("Return");
    back = engine::KeyGlyph("Escape");
  }
  return select + "  select      " + back + "  back";
}

void MenuFocus::Awake() {
  Instance.Register(this);
}

void MenuFocus::Start() {
  StartSequence(StepEveryFrame());
}

void MenuFocus::Update() {
  engine::FocusNavigator::BeginFrame();
}

engine::Sequence MenuFocus::StepEveryFrame() {
  while (true) {
    engine::FocusNavigator::Step(MenuFocusRules(), MenusHaveTheControls());
    // Must follow Step, so the ring is placed from this frame's focus and not the previous one.
    PlaceRing();
    co_await engine::NextFrame();
  }
}

void MenuFocus::PlaceRing() {
  if (!focusRing) return;
  bool show = engine::FocusNavigator::ringVisible();
  if (focusRing->activeSelf() != show) focusRing->SetActive(show);
  if (focusHint) {
    if (focusHint->gameObject()->activeSelf() != show) focusHint->gameObject()->SetActive(show);
    if (show) {
      std::string hint = HintText();
      if (focusHint->text != hint) SetLabel(focusHint, hint);
    }
  }
  if (!show) return;
  engine::ScreenRect r = engine::FocusNavigator::focusedRect();
  float scale = engine::CanvasScale(engine::Screen::width, engine::Screen::height);
  // The scale divides the pixel rectangle below, so a zero or negative one leaves the ring where
  // it was.
  if (scale <= 0) return;
  auto* rt = focusRing->GetComponent<engine::RectTransform>();
  if (!rt) return;
  // A little outside the widget, so the ring frames it instead of covering its edge.
  constexpr float kMargin = 6.f;
  // With both anchors at the parent's origin, the offsets act as plain canvas coordinates. At
  // scale 2, a widget at x = 100 and 200 pixels wide spans 50 to 150 canvas units, and the ring
  // spans 44 to 156.
  rt->anchorMin = rt->anchorMax = glm::vec2(0.f);
  rt->offsetMin = glm::vec2(r.x / scale - kMargin, r.y / scale - kMargin);
  rt->offsetMax = glm::vec2((r.x + r.w) / scale + kMargin, (r.y + r.h) / scale + kMargin);
}

void MenuFocus::OnDestroy() {
  Instance.Unregister(this);
}

}  // namespace core
