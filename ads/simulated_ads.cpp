// The desktop stand-in for a real advertising network: full-screen cards drawn with the
// game's own widgets on a top-most canvas kept across scene loads.
#include <cmath>
#include <string>

#include "ads/ads_services.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace ads {
namespace {

// Real seconds before an interstitial can be closed, and length of a rewarded video.
constexpr double kInterstitialLockSeconds = 2.0;
constexpr double kRewardedSeconds = 5.0;
// Where nobody can click (headless runs), an interstitial closes by itself after this long.
constexpr double kInterstitialShowSeconds = 5.0;
// Above every game canvas, under the menu focus ring (900) and the save notice (1000).
constexpr int kCardSortOrder = 800;

enum class CardKind { Interstitial, Rewarded, Exit };

// What each card says and where its parts sit (centre offsets from the screen's or the card's
// centre, in canvas units). The exit card has the quit panel's size, question and buttons.
struct CardLayout {
  const char* title;
  const char* body;
  const char* closeCaption;
  bool exit;  // YES and NO instead of the close button
  glm::vec2 boxPos, boxSize;
  glm::vec2 titlePos, titleSize;
  float titleFont;
};
constexpr CardLayout kCards[] = {
    {"Advertisement",
     "OUTPOST - new missions every week!",
     "Close",
     false,
     {0, 0},
     {760, 460},
     {0, -170},
     {700, 60},
     40.f},
    {"Rewarded video",
     "Watch to the end to earn your reward.",
     "Skip (no reward)",
     false,
     {0, 0},
     {760, 460},
     {0, -170},
     {700, 60},
     40.f},
    {"Quit the game?", "", "", true, {0, 30}, {640, 340}, {0, -70}, {600, 120}, 46.f},
};
const CardLayout& LayoutOf(CardKind kind) {
  return kCards[int(kind)];
}

// Both leading pairs passed to SetBox are the centre, 0.5 and 0.5, so the positions in BuildCard
// are offsets from the middle of the parent.
engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name, glm::vec2 pos,
                             glm::vec2 size) {
  auto* obj = engine::GameObject::Create(name, parent);
  obj->AddComponent<engine::RectTransform>()->SetBox({0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  return obj;
}

void Move(engine::GameObject* obj, glm::vec2 pos, glm::vec2 size) {
  obj->GetComponent<engine::RectTransform>()->SetBox({0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

engine::Image* MakePicture(engine::GameObject* obj, glm::vec4 color, const std::string& texture) {
  auto* img = obj->AddComponent<engine::Image>();
  img->color = color;
  if (!texture.empty()) img->texture = engine::Resources::LoadTexture(texture);
  return img;
}

engine::Text* MakeLabel(engine::GameObject* parent, const std::string& name, glm::vec2 pos,
                        glm::vec2 size, float fontSize, glm::vec4 color) {
  auto* t = MakeRect(parent, name, pos, size)->AddComponent<engine::Text>();
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

engine::Button* MakeCardButton(engine::GameObject* parent, const std::string& name, glm::vec2 pos,
                               glm::vec2 size, const std::string& caption, glm::vec4 color,
                               const CardLook& look, float fontSize) {
  auto* obj = MakeRect(parent, name, pos, size);
  auto* b = obj->AddComponent<engine::Button>();
  b->targetGraphic = MakePicture(obj, color, look.buttonTexture);
  auto* label = engine::GameObject::Create("Text", obj);
  label->AddComponent<engine::RectTransform>()->Stretch();
  auto* t = label->AddComponent<engine::Text>();
  t->text = caption;
  t->fontSize = fontSize;
  t->color = look.text;
  return b;
}

// The card on screen: counts real time, so it runs while the game is paused.
class AdCard : public engine::Component {
 public:
  engine::GameObject* box = nullptr;
  engine::Text* title = nullptr;
  engine::Text* body = nullptr;
  engine::Text* countdown = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Text* closeCaption = nullptr;
  engine::Button* quitButton = nullptr;
  engine::Button* stayButton = nullptr;
  CardLook look;
  bool closesItself = false;

  bool showing() const { return showing_; }
  CardKind kind() const { return kind_; }

  // Opens the card; the game's scaled time stops until it closes.
  void Open(CardKind kind, std::function<void()> onWatched) {
    kind_ = kind;
    onWatched_ = std::move(onWatched);
    elapsed_ = 0;
    if (!showing_) engine::Time::PushPause();
    showing_ = true;
    const CardLayout& layout = LayoutOf(kind);
    Move(box, layout.boxPos, layout.boxSize);
    if (look.shape) {
      // Back to the plain texture, so the shape is drawn again at this kind's size.
      auto* img = box->GetComponent<engine::Image>();
      img->texture =
          look.cardTexture.empty() ? nullptr : engine::Resources::LoadTexture(look.cardTexture);
      look.shape(box);
    }
    Move(title->gameObject(), layout.titlePos, layout.titleSize);
    title->text = layout.title;
    title->fontSize = layout.titleFont;
    title->color = layout.exit ? look.text : look.title;
    body->text = layout.body;
    body->gameObject()->SetActive(!layout.exit);
    countdown->gameObject()->SetActive(!layout.exit);
    closeButton->gameObject()->SetActive(!layout.exit);
    closeCaption->text = layout.closeCaption;
    quitButton->gameObject()->SetActive(layout.exit);
    stayButton->gameObject()->SetActive(layout.exit);
    gameObject()->SetActive(true);
    Refresh();
  }

  // Closes the card; a rewarded video closed before its end pays nothing.
  void Close() {
    // Dropping the callback here is what makes skipping unpaid, so Update has to take it out
    // before closing. Calling Close on a card that is already closed leaves the pause count alone.
    onWatched_ = nullptr;
    if (showing_) engine::Time::PopPause();
    showing_ = false;
    gameObject()->SetActive(false);
  }

  void CloseButton() {
    // The lock is checked here as well as through the button's interactable flag: a click at 1.9
    // seconds does nothing, one at 2.0 closes. Only interstitials are locked; a rewarded video can
    // be skipped at any moment.
    if (kind_ == CardKind::Interstitial && elapsed_ < kInterstitialLockSeconds) return;
    Close();
  }

 protected:
  void Update() override {
    if (!showing_) return;
    elapsed_ += engine::Time::unscaledDeltaTime;
    if (kind_ == CardKind::Rewarded && elapsed_ >= kRewardedSeconds) {
      // The callback is moved out first because Close clears it, and runs last so that the pause
      // is already lifted and the card is free: a callback that asks for another advert is not
      // turned away as a second one.
      std::function<void()> reward = std::move(onWatched_);
      Close();
      if (reward) reward();
      return;
    }
    if (closesItself && kind_ == CardKind::Interstitial && elapsed_ >= kInterstitialShowSeconds) {
      Close();
      return;
    }
    Refresh();
  }

  // Destroying the card while it shows, as a world reset can, must still give back its pause, or
  // game time would stay stopped. The waiting callback is not run.
  void OnDestroy() override {
    if (showing_) engine::Time::PopPause();
    showing_ = false;
  }

 private:
  void Refresh() {
    auto secondsLeft = [this](double total) {
      // Rounds up, so a rewarded video at 4.2 of its 5 seconds still reads 1 rather than 0. The
      // clamp keeps a late frame from giving a negative number.
      return std::to_string(int(std::ceil(std::max(0.0, total - elapsed_))));
    };
    switch (kind_) {
      case CardKind::Interstitial: {
        bool locked = elapsed_ < kInterstitialLockSeconds;
        countdown->text = locked ? "Close in " + secondsLeft(kInterstitialLockSeconds) : "";
        closeButton->interactable = !locked;
        break;
      }
      case CardKind::Rewarded:
        countdown->text = "Reward in " + secondsLeft(kRewardedSeconds);
        closeButton->interactable = true;
        break;
      // The close button is hidden for this kind, so its interactable flag is left as it was.
      case CardKind::Exit:
        countdown->text = "";
        break;
    }
  }

  CardKind kind_ = CardKind::Interstitial;
  std::function<void()> onWatched_;
  double elapsed_ = 0;
  // True exactly while this card holds a pause.
  bool showing_ = false;
};

AdCard* BuildCard(const CardLook& look) {
  auto* root = engine::GameObject::Create("AdCanvas");
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>()->sortOrder = kCardSortOrder;
  engine::GameObject::DontDestroyOnLoad(root);
  // The shade fills the screen and takes every pointer event while the card shows.
  auto* shade = engine::GameObject::Create("adCardPanel", root);
  shade->AddComponent<engine::RectTransform>()->Stretch();
  MakePicture(shade, look.shade, "");
  auto* box = MakeRect(shade, "adCard", {0, 0}, {760, 460});
  MakePicture(box, look.card, look.cardTexture);

  auto* card = root->AddComponent<AdCard>();
  card->box = box;
  card->look = look;
  card->title = MakeLabel(box, "adTitle", {0, -170}, {700, 60}, 40.f, look.title);
  card->body = MakeLabel(box, "adBody", {0, -60}, {700, 120}, 30.f, look.text);
  card->countdown = MakeLabel(box, "adCountdown", {0, 40}, {700, 50}, 28.f, look.text);
  card->closeButton =
      MakeCardButton(box, "adCloseButton", {0, 150}, {340, 90}, "Close", look.neutral, look, 30.f);
  card->closeCaption =
      card->closeButton->gameObject()->FindChild("Text")->GetComponent<engine::Text>();
  // Where the quit panel has its YES and NO, with its captions.
  card->quitButton =
      MakeCardButton(box, "adQuitButton", {-145, 78}, {250, 96}, "YES", look.confirm, look, 34.f);
  card->stayButton =
      MakeCardButton(box, "adStayButton", {145, 78}, {250, 96}, "NO", look.stay, look, 34.f);
  card->closeButton->AddListener("_CloseAd", [card] { card->CloseButton(); });
  card->quitButton->AddListener("_QuitGame", [card] {
    card->Close();
    engine::Application::Quit();
  });
  card->stayButton->AddListener("_CloseAd", [card] { card->Close(); });
  if (look.shape) look.shape(box);
  root->SetActive(false);
  return card;
}

class SimulatedAds : public AdService {
 public:
  SimulatedAds(bool closesItself, CardLook look)
      : closesItself_(closesItself), look_(std::move(look)) {}
  void ShowInterstitial() override { Open(CardKind::Interstitial, nullptr); }
  void RequestRewarded(RewardedKind, std::function<void()> onWatched) override {
    Open(CardKind::Rewarded, std::move(onWatched));
  }
  void ExitFlow() override {
    // The back key that asks again while a card shows is the one that closes it.
    if (card_ && card_->showing()) return;
    Open(CardKind::Exit, nullptr);
  }

 private:
  void Open(CardKind kind, std::function<void()> onWatched) {
    // The card lives across loads but not across a world reset: rebuild it when gone.
    if (!card_) {
      card_ = BuildCard(look_);
      card_->closesItself = closesItself_;
    }
    if (card_->showing()) {
      engine::Log::Warning("an advert is already showing; the new request is dropped");
      return;
    }
    card_->Open(kind, std::move(onWatched));
  }
  engine::Weak<AdCard> card_;
  bool closesItself_;
  CardLook look_;
};

}  // namespace

std::unique_ptr<AdService> MakeSimulatedAds(bool closesItself, CardLook look) {
  return std::make_unique<SimulatedAds>(closesItself, std::move(look));
}

}  // namespace ads
