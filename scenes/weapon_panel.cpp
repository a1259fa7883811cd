// The weapon panel: the list of the twelve weapons with price tags, buy buttons, equip toggles
// and upgrade buttons on the left, the turning model and the upgrade view on the right, Back
// and Start at the bottom. Object names follow the controllers' fields.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "core/widgets.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/services.h"
#include "menus/main_menu_manager.h"
#include "scenes/menu_feedback.h"
#include "scenes/menu_kit.h"
#include "scenes/menu_panels.h"
#include "scenes/ui_kit.h"
#include "scenes/weapon_models.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_shop_manager.h"
#include "weapons/weapon_upgrade_manager.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::TextAlign;
using weapons::WeaponShopManager;
using weapons::WeaponUpgradeManager;

// The list of weapons on the left scrolls between the balances bar and the bottom row (BACK,
// START); each row is a finger tall. The right column holds the name, the model and the
// upgrade view.
constexpr float kRowTop = menu::kContentTop;
constexpr float kRowHeight = ui::kTouch;
constexpr float kRowGap = ui::kGap;
constexpr float kListLeft = 20.f;
constexpr float kListPadding = 10.f;
constexpr float kEntryWidth = 160.f, kSlotWidth = 210.f, kUpgradeWidth = 150.f;
constexpr float kRowWidth = kEntryWidth + kSlotWidth + kUpgradeWidth + 2 * ui::kGap;
constexpr float kViewWidth = 660.f;  // the upgrade view, at the bottom right
constexpr float kRightMargin = 10.f;
constexpr float kViewHeight = 262.f;
constexpr float kViewTop = menu::kBottomRowTop - ui::kGap - kViewHeight;
constexpr float kModelTop = kRowTop + 84.f;  // below the weapon's name and the hint

// What a mission start costs, as the shop takes it (the Start button's label shows it).
constexpr int kStartCost = 5;

const char* CurrencyIcon(weapons::Currency c) {
  return c == weapons::Currency::Cash ? "ui/icon_cash" : "ui/icon_gold";
}

// Marks the list row of the weapon whose model is on show.
class ShownWeaponRow : public engine::Component {
 public:
  std::vector<GameObject*> models;      // the shop's weapon models, by index
  std::vector<engine::Image*> entries;  // the rows' name buttons, by index
  glm::vec4 shownColor = ui::colors::kButton;
  glm::vec4 otherColor = ui::colors::kButtonGrey;

 protected:
  void Update() override {
    for (size_t i = 0; i < entries.size() && i < models.size(); ++i)
      if (entries[i])
        entries[i]->color = models[i] && models[i]->activeSelf() ? shownColor : otherColor;
  }
};

// Shows which prices the player can pay now: a buy button whose price is out of reach turns
// grey with its price in red, as does START's energy cost. Balances are read again when the
// menu's balance labels change, and now and then.
class PriceTags : public engine::Component {
 public:
  struct Tag {
    const weapons::WeaponInfo* weapon = nullptr;
    engine::Image* button = nullptr;
    engine::Text* price = nullptr;
  };
  std::vector<Tag> tags;
  engine::Text* startCost = nullptr;

 protected:
  void OnEnable() override { framesSince_ = kEvery; }
  void Update() override {
    std::string seen;
    if (auto* mm = menus::MainMenuManager::Instance.get())
      for (const engine::Text* t : {mm->cashText, mm->goldText, mm->energyText})
        seen += (t ? t->text : std::string()) + ";";
    if (seen == seen_ && ++framesSince_ < kEvery) return;
    seen_ = std::move(seen);
    framesSince_ = 0;
    for (const Tag& tag : tags) {
      const weapons::Price& price = tag.weapon->purchase;
      bool affordable = engine::Prefs::GetInt(weapons::BalanceKey(price.currency)) >= price.amount;
      if (tag.button) tag.button->color = affordable ? ui::colors::kButtonGreen : kOutOfReach;
      if (tag.price)
        tag.price->color = affordable ? menu::kAffordableText : menu::kUnaffordableText;
    }
    if (startCost)
      startCost->color = engine::Prefs::GetInt(core::keys::kEnergy) >= kStartCost
                             ? menu::kAffordableText
                             : menu::kUnaffordableText;
  }

 private:
  static constexpr int kEvery = 30;
  static constexpr glm::vec4 kOutOfReach{0.27f, 0.31f, 0.3f, 1.f};
  std::string seen_;
  int framesSince_ = kEvery;
};

// A row's upgrade button says how to get a weapon not bought yet ("BUY TO UPGRADE", in grey);
// it still opens the upgrade view. Owned is what the shop shows: the buy button hidden.
class RowUpgradeCaption : public engine::Component {
 public:
  GameObject* buyButton = nullptr;
  engine::Text* caption = nullptr;
  engine::Image* button = nullptr;

 protected:
  void Update() override {
    bool owned = !buyButton || !buyButton->activeSelf();
    if (caption) caption->text = owned ? "UPGRADE" : "BUY TO\nUPGRADE";
    if (button) button->color = owned ? ui::colors::kButtonBlue : ui::colors::kButtonGrey;
  }
};

// Keeps the turning model in the right column between the weapon's name and what is below it:
// START, or the upgrade view while it is open (the model then shows smaller, and the view's
// own note takes the drag hint's line).
class ModelFrame : public engine::Component {
 public:
  WeaponTurntable* turntable = nullptr;
  GameObject* view = nullptr;
  GameObject* dragHint = nullptr;

 protected:
  void Update() override {
    if (!turntable || engine::Screen::width <= 0 || engine::Screen::height <= 0) return;
    bool open = view && view->activeSelf();
    if (dragHint) dragHint->SetActive(!open);
    float scale = engine::CanvasScale(engine::Screen::width, engine::Screen::height);
    float widthUnits = float(engine::Screen::width) / scale;
    float heightUnits = float(engine::Screen::height) / scale;
    float bottom = open ? kViewTop - 8.f : menu::kBottomRowTop - ui::kGap;
    float room = std::max(60.f, bottom - kModelTop);
    // The backdrop, the model's largest part, is 1/(distance + 1.2) of the screen's height.
    turntable->distance = std::clamp(heightUnits / room - 1.2f, 2.6f, 8.f);
    turntable->screenPoint = {(widthUnits - kRightMargin - kViewWidth / 2) / widthUnits,
                              (kModelTop + bottom) / 2 / heightUnits};
  }
};

// What the upgrade view's selected stat does now and after the next step ("80 -> 100"), that a
// complete stat has no price (the price label keeps its text, only it is not drawn), and that
// a weapon not bought yet is not carried into missions.
class UpgradePreview : public engine::Component {
 public:
  WeaponUpgradeManager* up = nullptr;
  engine::Text* preview = nullptr;
  engine::Text* priceCaption = nullptr;
  engine::Text* notBought = nullptr;

 protected:
  void Update() override {
    if (!up) return;
    // Read from the save only when what the view shows changed, and now and then.
    std::string seen = Signature();
    if (seen == seen_ && ++framesSince_ < 30) return;
    seen_ = std::move(seen);
    framesSince_ = 0;
    Refresh();
  }

 private:
  std::string Signature() const {
    auto text = [](const engine::Text* t) { return t ? t->text : std::string(); };
    return std::to_string(int(Selected())) + text(up->damageText) + text(up->burstText) +
           text(up->bulletText) + text(up->rangeText) + text(up->priceText) +
           (up->upgradedButton && up->upgradedButton->activeSelf() ? "+" : "-") + Balances();
  }
  static std::string Balances() {
    std::string out;
    if (auto* mm = menus::MainMenuManager::Instance.get())
      for (const engine::Text* t : {mm->cashText, mm->goldText})
        out += ";" + (t ? t->text : std::string());
    return out;
  }
  core::Stat Selected() const {
    if (up->isBurstButtonPressed) return core::Stat::Burst;
    if (up->isBulletButtonPressed) return core::Stat::Bullets;
    if (up->isRangeButtonPressed) return core::Stat::Range;
    return core::Stat::Damage;
  }
  static std::string ValueAt(const weapons::WeaponInfo& w, core::Stat stat, int level) {
    if (stat == core::Stat::Burst) return level >= 1 ? "on" : "off";
    if (level < 1 || level > 5) return "";
    char buf[32];
    if (stat == core::Stat::Damage) return std::to_string(w.effects.damage[level - 1]);
    if (stat == core::Stat::Bullets) return std::to_string(w.effects.magazine[level - 1]);
    std::snprintf(buf, sizeof buf, "%g", double(w.effects.range[level - 1]));
    return buf;
  }
  void Refresh() {
    const std::string name = engine::Prefs::GetString(core::keys::kSelectedWeaponForUpgrade);
    const weapons::WeaponInfo* w = weapons::FindWeapon(name);
    const core::Stat stat = Selected();
    const char* statName = stat == core::Stat::Damage    ? "Damage"
                           : stat == core::Stat::Burst   ? "Burst"
                           : stat == core::Stat::Bullets ? "Magazine"
                                                         : "Range";
    std::string line;
    bool complete = false;
    if (w) {
      int level = engine::Prefs::GetInt(core::StatKey(w->name, stat));
      auto offer = weapons::OfferAt(*w, stat, level);
      complete = offer.kind == weapons::UpgradeOffer::Kind::Complete;
      std::string now = ValueAt(*w, stat, level), next = ValueAt(*w, stat, level + 1);
      if (complete)
        line = std::string(statName) + " " + now + " (highest level)";
      else if (offer.kind == weapons::UpgradeOffer::Kind::Step && !next.empty())
        line =
            std::string(statName) + " " + (now.empty() ? "" : now + " ") + "\xE2\x86\x92 " + next;
    }
    core::SetLabel(preview, line);
    // At the highest level the old price is not a price any more.
    if (up->priceText) {
      bool affordable = true;
      if (w) {
        auto offer =
            weapons::OfferAt(*w, stat, engine::Prefs::GetInt(core::StatKey(w->name, stat)));
        if (offer.kind == weapons::UpgradeOffer::Kind::Step)
          affordable = engine::Prefs::GetInt(weapons::BalanceKey(offer.price.currency)) >=
                       offer.price.amount;
      }
      up->priceText->color = affordable ? menu::kAffordableText : menu::kUnaffordableText;
      up->priceText->color.a = complete ? 0.f : 1.f;
    }
    for (GameObject* icon : {up->cashImage, up->goldImage})
      if (auto* img = icon ? icon->GetComponent<engine::Image>() : nullptr)
        img->color.a = complete ? 0.f : 1.f;
    if (priceCaption) priceCaption->color.a = complete ? 0.f : 1.f;
    bool bought = w && (w->ownedFromStart || engine::Prefs::GetInt(std::string(w->name)) == 1);
    if (notBought) notBought->gameObject()->SetActive(w && !bought);
  }

  std::string seen_;
  int framesSince_ = 0;
};

// One weapon's row in the list: entry, price tag with buy button or equip toggle, upgrade.
void BuildRow(GameObject* list, const weapons::WeaponInfo& w, WeaponShopManager* shop) {
  const std::string name(w.name);
  auto* row = ui::MakeGroup(
      list, "weaponRow" + std::to_string(w.index),
      ui::TopLeft({0.f, (kRowHeight + kRowGap) * float(w.index)}, {kRowWidth, kRowHeight}));

  auto* entry = ui::MakeButton(row, "weaponEntry" + std::to_string(w.index),
                               ui::TopLeft({0.f, 0.f}, {kEntryWidth, kRowHeight}), "",
                               ui::colors::kButtonGrey);
  ui::MakeText(entry->gameObject(), "Text", ui::Fill(14, 0, 8, 0), name, ui::kLabel,
               TextAlign::Left);
  if (auto* marker = list->GetComponent<ShownWeaponRow>())
    marker->entries.push_back(entry->targetGraphic);
  const int index = w.index;
  MENU_BIND_ARG(entry, shop, _ShowSelectedWeapon, index);
  MENU_BIND_ARG(entry, shop, _ShowSelectedWeaponName, name);

  const ui::Box slot = ui::TopLeft({kEntryWidth + ui::kGap, 0.f}, {kSlotWidth, kRowHeight});
  if (!w.ownedFromStart) {
    auto* buy = ui::MakeButton(row, "buyButton" + std::to_string(w.index - 1), slot, "",
                               ui::colors::kButtonGreen);
    ui::MakeImage(buy->gameObject(), "buyPriceIcon",
                  ui::Box{{0.f, 0.5f}, {0.f, 0.5f}, {14.f, 0.f}, {40.f, 40.f}}, glm::vec4(1.f),
                  CurrencyIcon(w.purchase.currency));
    ui::MakeText(buy->gameObject(), "buyPriceText", ui::Fill(64, 0, 10, 0),
                 std::to_string(w.purchase.amount), 32.f, TextAlign::Left);
    MENU_BIND_ARG(buy, shop, _BuyButton, name);
    // Scene wiring, after the purchase: a weapon still not bought opened the shop, which says
    // why.
    ui::Bind(buy, menu::BindingText("ExplainShortfall", name), [&w] {
      if (engine::Prefs::GetInt(std::string(w.name)) != 1)
        menu::ExplainShortfall(std::string(w.name), weapons::BalanceKey(w.purchase.currency),
                               w.purchase.amount);
    });
    shop->buyButton.push_back(buy->gameObject());
    if (auto* tags = list->GetComponent<PriceTags>())
      tags->tags.push_back(
          {&w, buy->targetGraphic,
           buy->gameObject()->FindChild("buyPriceText")->GetComponent<engine::Text>()});
  }

  auto* toggle = ui::MakeToggle(row, "equipToggle" + std::to_string(w.index), slot, "EQUIP");
  // On reads "EQUIPPED" on green, off "EQUIP" on a light box, both plain on the dark list.
  auto* look = menu::ToggleLook::On(toggle);
  look->onText = "EQUIPPED";
  look->offText = "EQUIP";
  const int weaponNumber = w.number;
  MENU_BIND_TOGGLE_ARG(toggle, shop, _EquipButton, name);
  MENU_BIND_TOGGLE_ARG(toggle, shop, _EquipButton, weaponNumber);
  shop->equipToggle.push_back(toggle->gameObject());

  auto* upgrade = ui::MakeButton(
      row, "weaponUpgrade" + std::to_string(w.index),
      ui::TopLeft({kEntryWidth + kSlotWidth + 2 * ui::kGap, 0.f}, {kUpgradeWidth, kRowHeight}),
      "UPGRADE", ui::colors::kButtonBlue, ui::kLabel);
  MENU_BIND_ARG(upgrade, shop, _UpgradeButton, name);
  if (!w.ownedFromStart) {
    auto* caption = upgrade->gameObject()->AddComponent<RowUpgradeCaption>();
    caption->buyButton = shop->buyButton.back();
    caption->caption = upgrade->gameObject()->FindChild("Text")->GetComponent<engine::Text>();
    caption->button = upgrade->targetGraphic;
  }
}

// The 3D models on their turntable; only the selected one is ever shown. Each rests on a
// plinth of its own, the upgrade view's display object of that weapon: a child of its model,
// so it shows only with the model and "weapons<i>" by itself always names the model.
void BuildModels(GameObject* panel, WeaponShopManager* shop, WeaponUpgradeManager* up) {
  auto* stand = GameObject::Create("weaponModels", panel);
  auto* turntable = stand->AddComponent<WeaponTurntable>();
  auto* backdrop = GameObject::Create("modelBackdrop", panel);
  WeaponModel plate = MakeModelBackdrop(1.f);
  backdrop->transform().localScale = {1.25f, 0.52f, 1.f};  // an oval as wide as a rifle
  auto* plateRenderer = backdrop->AddComponent<engine::Renderer>();
  plateRenderer->mesh = plate.mesh;
  plateRenderer->materials = plate.materials;
  plateRenderer->castShadows = false;
  turntable->backdrop = backdrop;
  for (const auto& w : weapons::kWeapons) {
    WeaponModel model = MakeWeaponModel(w.index);
    auto* obj = GameObject::Create("weapons" + std::to_string(w.index), stand);
    // Centre each model on the stand and scale it to one display length (a pistol, being
    // tall, to one display height), so each turns about its middle and fits the plate.
    glm::vec3 size = model.mesh->boundsMax - model.mesh->boundsMin;
    glm::vec3 centre = (model.mesh->boundsMax + model.mesh->boundsMin) * 0.5f;
    float scale = size.x > 0 && size.y > 0 ? std::min(1.25f / size.x, 0.42f / size.y) : 1.f;
    obj->transform().localScale = glm::vec3(scale);
    obj->transform().localPosition = -centre * scale;
    auto* r = obj->AddComponent<engine::Renderer>();
    r->mesh = model.mesh;
    r->materials = model.materials;
    obj->SetActive(false);
    shop->weapons.push_back(obj);

    // The plinth keeps display units: undo the model's scale, sit a little under its bottom.
    constexpr float kStandGap = 0.03f;
    WeaponModel plinth = MakeModelStand(size.x * scale * 0.85f);
    auto* base = GameObject::Create("weapons" + std::to_string(w.index), obj);
    base->transform().localScale = glm::vec3(1.f / scale);
    base->transform().localPosition = {centre.x, model.mesh->boundsMin.y - kStandGap / scale,
                                       centre.z};
    auto* br = base->AddComponent<engine::Renderer>();
    br->mesh = plinth.mesh;
    br->materials = plinth.materials;
    up->weapons.push_back(base);
  }
}

// A tab of the upgrade view: stat name, level label, highlight marker. The caller binds the
// tab's handler, then TabHighlight.
engine::Button* BuildTab(GameObject* view, int k, const char* caption, const char* labelName,
                         engine::Text*& levelText, WeaponUpgradeManager* up) {
  constexpr float kTabWidth = (kViewWidth - 20.f - 3 * ui::kGap) / 4.f;
  auto* tab = ui::MakeButton(
      view, std::string("statTab") + std::to_string(k),
      ui::TopLeft({10.f + (kTabWidth + ui::kGap) * float(k), 12.f}, {kTabWidth, ui::kTouch + 8.f}),
      "", ui::colors::kPanelLight);
  ui::MakeText(tab->gameObject(), "caption", ui::TopLeft({0.f, 6.f}, {kTabWidth, 34.f}), caption,
               ui::kLabel, TextAlign::Center, ui::colors::kTextDim);
  levelText = ui::MakeText(tab->gameObject(), labelName,
                           ui::TopLeft({0.f, 42.f}, {kTabWidth, 44.f}), "", 34.f);
  auto* marker = ui::MakeImage(tab->gameObject(), "selectedButtons" + std::to_string(k),
                               ui::Box{{0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {kTabWidth, 6.f}},
                               ui::colors::kGold, "ui/white");
  marker->raycastTarget = false;
  marker->gameObject()->SetActive(k == 0);
  up->selectedButtons.push_back(marker->gameObject());
  return tab;
}

// The highlight follows the pressed tab: scene wiring, beside the controller's handler.
void BindTabHighlight(engine::Button* tab, int k, WeaponUpgradeManager* up) {
  ui::Bind(tab, "ShowTabHighlight(" + std::to_string(k) + ")", [up, k] {
    for (size_t i = 0; i < up->selectedButtons.size(); ++i)
      if (up->selectedButtons[i]) up->selectedButtons[i]->SetActive(int(i) == k);
  });
}

// Sparkles that fly out of the upgrade button after an upgrade.
GameObject* BuildSparkles(GameObject* parent) {
  auto* fx = ui::MakeGroup(parent, "burstParticleEffect",
                           ui::Box{{1.f, 1.f}, {0.5f, 0.5f}, {-126.f, -60.f}, {10.f, 10.f}});
  const glm::vec2 points[] = {{-30, -20}, {30, -22}, {0, -34}, {-40, 8},  {42, 10},
                              {-18, 26},  {20, 28},  {-8, -8}, {50, -12}, {-52, -6}};
  for (int i = 0; i < int(std::size(points)); ++i) {
    float s = 10.f + float(i % 3) * 6.f;
    glm::vec4 colour = i % 2 ? ui::colors::kGold : glm::vec4(1.f, 0.95f, 0.7f, 1.f);
    auto* img = ui::MakeImage(fx, "spark" + std::to_string(i), ui::Centre(points[i], {s, s}),
                              colour, "fx/spark");
    img->raycastTarget = false;
  }
  auto* burst = fx->AddComponent<UIBurst>();
  burst->duration = 0.9f;
  burst->travel = 60.f;
  fx->SetActive(false);
  return fx;
}

// The upgrade view: tabs with level labels, price with its currency icon, upgrade button.
void BuildUpgradeView(GameObject* panel, WeaponUpgradeManager* up, WeaponShopManager* shop) {
  // Above START, right of the list.
  auto* view = ui::MakePanel(
      panel, "upgradedPanels0",
      ui::Box{{1.f, 0.f}, {1.f, 0.f}, {-kRightMargin, kViewTop}, {kViewWidth, kViewHeight}},
      ui::colors::kPanel, "ui/panel");
  auto* damage = BuildTab(view, 0, "DAMAGE", "damageText", up->damageText, up);
  MENU_BIND(damage, up, _DamageButton);
  BindTabHighlight(damage, 0, up);
  auto* burst = BuildTab(view, 1, "BURST", "burstText", up->burstText, up);
  MENU_BIND(burst, up, _BurstButton);
  BindTabHighlight(burst, 1, up);
  auto* bullets = BuildTab(view, 2, "MAGAZINE", "bulletText", up->bulletText, up);
  MENU_BIND(bullets, up, _BulletButton);
  BindTabHighlight(bullets, 2, up);
  auto* range = BuildTab(view, 3, "RANGE", "rangeText", up->rangeText, up);
  MENU_BIND(range, up, _RangeButton);
  BindTabHighlight(range, 3, up);

  auto* preview = view->AddComponent<UpgradePreview>();
  preview->up = up;
  preview->preview = ui::MakeText(view, "statPreview", ui::TopLeft({16.f, 116.f}, {588.f, 34.f}),
                                  "", ui::kFinePrint, TextAlign::Left, ui::colors::kText);
  // On the drag hint's line under the weapon's name, which gives way while the view is open.
  preview->notBought = ui::MakeText(
      view, "notBoughtNote", ui::TopLeft({0.f, kRowTop + 50.f - kViewTop}, {kViewWidth, 30.f}),
      "Not bought yet: buy it to take it on a mission", ui::kFinePrint, TextAlign::Center,
      ui::colors::kGold);
  preview->notBought->gameObject()->SetActive(false);
  preview->priceCaption =
      ui::MakeText(view, "priceCaption", ui::TopLeft({16.f, 158.f}, {120.f, 88.f}), "NEXT",
                   ui::kFinePrint, TextAlign::Left, ui::colors::kTextDim);
  const ui::Box icon = ui::TopLeft({90.f, 180.f}, {44.f, 44.f});
  up->cashImage =
      ui::MakeImage(view, "cashImage", icon, glm::vec4(1.f), "ui/icon_cash")->gameObject();
  up->goldImage =
      ui::MakeImage(view, "goldImage", icon, glm::vec4(1.f), "ui/icon_gold")->gameObject();
  up->goldImage->SetActive(false);
  up->priceText = ui::MakeText(view, "priceText", ui::TopLeft({144.f, 158.f}, {200.f, 88.f}), "",
                               34.f, TextAlign::Left);

  const ui::Box action{{1.f, 1.f}, {1.f, 1.f}, {-16.f, -16.f}, {240.f, ui::kTouch}};
  auto* upgrade = ui::MakeButton(view, "upgradeButton", action, "UPGRADE", ui::colors::kButton);
  MENU_BIND(upgrade, up, _UpgradeButton);
  // Scene wiring, after the upgrade: when it opened the shop, the shop says why.
  ui::Bind(upgrade, "ExplainShortfall(upgrade)", [] {
    const weapons::WeaponInfo* w =
        weapons::FindWeapon(engine::Prefs::GetString(core::keys::kSelectedWeaponForUpgrade));
    auto* view = WeaponUpgradeManager::Instance.get();
    if (!w || !view) return;
    core::Stat stat = view->isBurstButtonPressed    ? core::Stat::Burst
                      : view->isBulletButtonPressed ? core::Stat::Bullets
                      : view->isRangeButtonPressed  ? core::Stat::Range
                                                    : core::Stat::Damage;
    auto offer = weapons::OfferAt(*w, stat, engine::Prefs::GetInt(core::StatKey(w->name, stat)));
    if (offer.kind == weapons::UpgradeOffer::Kind::Step)
      menu::ExplainShortfall("this upgrade", weapons::BalanceKey(offer.price.currency),
                             offer.price.amount);
  });
  up->upgradeButton = upgrade->gameObject();
  auto* done = ui::MakePanel(view, "upgradedButton", action, ui::colors::kButtonGrey, "ui/button");
  ui::MakeText(done, "Text", ui::Fill(), "MAXED", 28.f, TextAlign::Center, ui::colors::kGold);
  done->SetActive(false);
  up->upgradedButton = done;
  up->burstParticleEffect = BuildSparkles(view);

  // A second part of the view: a band under the model naming what is being upgraded.
  auto* band = ui::MakePanel(
      panel, "upgradedPanels1",
      ui::Box{{1.f, 0.f}, {1.f, 1.f}, {-kRightMargin, kViewTop - 4.f}, {kViewWidth, 6.f}},
      ui::colors::kGold, "ui/white");
  shop->upgradedPanels = {view, band};
  view->SetActive(false);
  band->SetActive(false);
}

// "-5" with the energy icon, rising from the Start button while a mission starts.
GameObject* BuildEnergyAnim(GameObject* panel) {
  auto* anim = ui::MakeGroup(panel, "energyAnim",
                             ui::Box{{1.f, 1.f}, {0.5f, 0.5f}, {-170.f, -150.f}, {10.f, 10.f}});
  auto* holder = ui::MakeGroup(anim, "energyCost", ui::Centre({0.f, 0.f}, {160.f, 56.f}));
  auto* icon = ui::MakeImage(holder, "energyIcon", ui::TopLeft({0.f, 4.f}, {48.f, 48.f}),
                             glm::vec4(1.f), "ui/icon_energy");
  icon->raycastTarget = false;
  ui::MakeText(holder, "energyCostText", ui::TopLeft({56.f, 0.f}, {104.f, 56.f}), "-5", 40.f,
               TextAlign::Left, ui::colors::kGold);
  auto* burst = anim->AddComponent<UIBurst>();
  burst->duration = 0.5f;
  burst->travel = 0.f;
  burst->rise = 70.f;
  anim->SetActive(false);
  return anim;
}

}  // namespace

void BuildWeaponPanel(GameObject* weaponSelectionPanel, GameObject* levelSelectionPanel,
                      GameObject* loadingPanel) {
  GameObject* panel = weaponSelectionPanel;
  // The centre stays clear so the model in front of the menu camera shows through, and presses
  // there reach the turntable.
  if (auto* bg = panel->GetComponent<engine::Image>()) {
    bg->color.a = 0.f;
    bg->raycastTarget = false;
  }
  auto* shop = panel->AddComponent<WeaponShopManager>();
  auto* up = panel->AddComponent<WeaponUpgradeManager>();
  shop->levelSelectionPanel = levelSelectionPanel;
  shop->weaponSelectionPanel = weaponSelectionPanel;
  shop->loadingPanel = loadingPanel;

  BuildModels(panel, shop, up);

  // Left: the weapon list on its own backdrop.
  const float listHeight = menu::kBottomRowTop - ui::kGap - kRowTop;
  auto* backdrop = ui::MakePanel(
      panel, "weaponListBackdrop",
      ui::TopLeft({kListLeft - kListPadding, kRowTop}, {kRowWidth + 2 * kListPadding, listHeight}),
      ui::colors::kPanel, "ui/panel");
  const float rowsHeight = (kRowHeight + kRowGap) * float(std::size(weapons::kWeapons)) - kRowGap;
  engine::ScrollView* scroll = ui::MakeScrollList(
      backdrop, "weaponScroll", ui::Fill(kListPadding, kListPadding, kListPadding, kListPadding),
      rowsHeight);
  auto* list = ui::MakeGroup(scroll->content, "weaponList", ui::Fill());
  list->AddComponent<ShownWeaponRow>()->models = shop->weapons;
  auto* tags = list->AddComponent<PriceTags>();
  for (const auto& w : weapons::kWeapons) BuildRow(list, w, shop);

  // Right: the name of the weapon on show, above its model.
  shop->weaponNameText =
      ui::MakeText(panel, "weaponNameText",
                   ui::Box{{1.f, 0.f}, {1.f, 0.f}, {-kRightMargin, kRowTop}, {kViewWidth, 52.f}},
                   "", 40.f, TextAlign::Center, ui::colors::kGold);
  auto* dragHint = ui::MakeText(
      panel, "dragHint",
      ui::Box{{1.f, 0.f}, {1.f, 0.f}, {-kRightMargin, kRowTop + 50.f}, {kViewWidth, 30.f}},
      "drag to turn", ui::kFinePrint, TextAlign::Center, ui::colors::kTextDim);

  BuildUpgradeView(panel, up, shop);
  auto* frame = panel->AddComponent<ModelFrame>();
  frame->turntable = panel->FindChild("weaponModels")->GetComponent<WeaponTurntable>();
  frame->view = shop->upgradedPanels.empty() ? nullptr : shop->upgradedPanels[0];
  frame->dragHint = dragHint->gameObject();

  auto* back = ui::MakeButton(panel, "backButton",
                              ui::Box{{0.f, 1.f}, {0.f, 1.f}, {20.f, -32.f}, {220.f, ui::kTouch}},
                              "BACK", ui::colors::kButtonGrey, 34.f);
  MENU_BIND(back, shop, _BackToLevelSelectionButton);
  auto* start =
      ui::MakeButton(panel, "startButton",
                     ui::Box{{1.f, 1.f}, {1.f, 1.f}, {-kRightMargin, -32.f}, {300.f, ui::kTouch}},
                     "", ui::colors::kButton);
  ui::MakeText(start->gameObject(), "Text", ui::Fill(0, 0, 84, 0), "START", 38.f);
  ui::MakeImage(start->gameObject(), "startEnergyIcon",
                ui::Box{{1.f, 0.5f}, {1.f, 0.5f}, {-50.f, 0.f}, {40.f, 40.f}}, glm::vec4(1.f),
                "ui/icon_energy");
  tags->startCost = ui::MakeText(start->gameObject(), "startCost",
                                 ui::Box{{1.f, 0.5f}, {1.f, 0.5f}, {-14.f, 0.f}, {34.f, 48.f}},
                                 std::to_string(kStartCost), 32.f, TextAlign::Right);
  MENU_BIND(start, shop, _StartButton);
  // Scene wiring, after the start: when it opened the shop, the shop says why.
  ui::Bind(start, "ExplainShortfall(start)",
           [] { menu::ExplainShortfall("a mission", core::keys::kEnergy, kStartCost); });
  shop->energyAnim = BuildEnergyAnim(panel);
}

}  // namespace scenes
