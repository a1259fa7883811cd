// The desktop stand-in for a real advertising network: full-screen cards drawn with the
// game's own widgets on a top-most canvas kept across scene loads.
#include <cmath>
#include <string>

#include "ads/ads_services.h"
#include "engine/log.h"
#include "engine/object.h"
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
// Above every game canvas.
constexpr int kCardSortOrder = 1000;

enum class CardKind { Interstitial, Rewarded, Exit };

// The shade's alpha of 0.8 leaves the paused game dimly visible; the card itself is opaque.
const glm::vec4 kShade{0.f, 0.f, 0.f, 0.8f};
const glm::vec4 kCard{0.12f, 0.14f, 0.18f, 1.f};
const glm::vec4 kAccent{0.86f, 0.52f, 0.12f, 1.f};
const glm::vec4 kGrey{0.35f, 0.38f, 0.42f, 1.f};
const glm::vec4 kRed{0.72f, 0.2f, 0.18f, 1.f};
const glm::vec4 kWhite{0.96f, 0.96f, 0.94f, 1.f};

// Both leading pairs passed to SetBox are the centre, 0.5 and 0.5, so the positions in BuildCard
// are offsets from the middle of the parent.
engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name, glm::vec2 pos,
                             glm::vec2 size) {
  auto* obj = engine::GameObject::Create(name, parent);
  obj->AddComponent<engine::RectTransform>()->SetBox({0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  return obj;
}

engine::Text* MakeLabel(engine::GameObject* parent, const std::string& name, glm::vec2 pos,
                        glm::vec2 size, float fontSize) {
  auto* t = MakeRect(parent, name, pos, size)->AddComponent<engine::Text>();
  t->fontSize = fontSize;
  t->color = kWhite;
  return t;
}

// The caption sits in a child that must keep the name "Text": BuildCard finds the close button's
// caption by that name in order to change it later.
engine::Button* MakeCardButton(engine::GameObject* parent, const std::string& name, glm::vec2 pos,
                               glm::vec2 size, const std::string& caption, glm::vec4 color) {
  auto* obj = MakeRect(parent, name, pos, size);
  auto* img = obj->AddComponent<engine::Image>();
  img->color = color;
  auto* b = obj->AddComponent<engine::Button>();
  b->targetGraphic = img;
  auto* label = engine::GameObject::Create("Text", obj);
  label->AddComponent<engine::RectTransform>()->Stretch();
  auto* t = label->AddComponent<engine::Text>();
  t->text = caption;
  t->fontSize = 30.f;
  t->color = kWhite;
  return b;
}

// The card on screen: counts real time, so it runs while the game is paused.
class AdCard : public engine::Component {
 public:
  // BuildCard fills these pointers before it returns the card; Open and Refresh use them
  // unchecked. The widgets belong to the object tree under the card's root, not to the card.
  engine::Text* title = nullptr;
  engine::Text* body = nullptr;
  engine::Text* countdown = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Text* closeCaption = nullptr;
  engine::Button* quitButton = nullptr;
  engine::Button* stayButton = nullptr;
  bool closesItself = false;

  bool showing() const { return showing_; }

  // Opens the card; the game's scaled time stops until it closes.
  void Open(CardKind kind, std::function<void()> onWatched) {
    kind_ = kind;
    onWatched_ = std::move(onWatched);
    elapsed_ = 0;
    // One pause is held per showing card, however often Open is called, because Close and
    // OnDestroy each pop only one.
    if (!showing_) engine::Time::PushPause();
    showing_ = true;
    bool exit = kind == CardKind::Exit;
    title->text = exit                         ? "Leaving already?"
                  : kind == CardKind::Rewarded ? "Rewarded video"
                                               : "Advertisement";
    body->text = exit                         ? "Quit the game?"
                 : kind == CardKind::Rewarded ? "Watch to the end to earn your reward."
                                              : "OUTPOST - new missions every week!";
    closeButton->gameObject()->SetActive(!exit);
    closeCaption->text = kind == CardKind::Rewarded ? "Skip (no reward)" : "Close";
    quitButton->gameObject()->SetActive(exit);
    stayButton->gameObject()->SetActive(exit);
    gameObject()->SetActive(true);
    // Sets the countdown and the close lock for the new kind before the first Update; otherwise
    // the card could appear with those of the previous advert.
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

AdCard* BuildCard() {
  auto* root = engine::GameObject::Create("AdCanvas");
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>()->sortOrder = kCardSortOrder;
  engine::GameObject::DontDestroyOnLoad(root);
  // The shade fills the screen and takes every pointer event while the card shows.
  auto* shade = engine::GameObject::Create("adCardPanel", root);
  shade->AddComponent<engine::RectTransform>()->Stretch();
  shade->AddComponent<engine::Image>()->color = kShade;
  auto* box = MakeRect(shade, "adCard", {0, 0}, {760, 460});
  box->AddComponent<engine::Image>()->color = kCard;

  // The card component sits on the root, so switching its own object on or off shows or hides the
  // shade, box and buttons together.
  auto* card = root->AddComponent<AdCard>();
  card->title = MakeLabel(box, "adTitle", {0, -170}, {700, 60}, 40.f);
  card->title->color = kAccent;
  card->body = MakeLabel(box, "adBody", {0, -60}, {700, 120}, 30.f);
  card->countdown = MakeLabel(box, "adCountdown", {0, 40}, {700, 50}, 28.f);
  card->closeButton = MakeCardButton(box, "adCloseButton", {0, 150}, {340, 90}, "Close", kGrey);
  card->closeCaption =
      card->closeButton->gameObject()->FindChild("Text")->GetComponent<engine::Text>();
  card->quitButton = MakeCardButton(box, "adQuitButton", {-170, 150}, {300, 90}, "Quit", kRed);
  card->stayButton = MakeCardButton(box, "adStayButton", {170, 150}, {300, 90}, "Stay", kAccent);
  // The listeners may keep a raw pointer to the card because the buttons live under the same root.
  // This one goes through the lock check, while the Stay button closes directly.
  card->closeButton->AddListener("_CloseAd", [card] { card->CloseButton(); });
  card->quitButton->AddListener("_QuitGame", [card] {
    // Closing first returns the pause before the application is asked to quit.
    card->Close();
    engine::Application::Quit();
  });
  card->stayButton->AddListener("_CloseAd", [card] { card->Close(); });
  root->SetActive(false);
  return card;
}

// All three requests share one card, built on the first request, and the first to arrive keeps it
// until it closes. The rewarded kind makes no difference to what is shown.
class SimulatedAds : public AdService {
 public:
  explicit SimulatedAds(bool closesItself) : closesItself_(closesItself) {}
  void ShowInterstitial() override { Open(CardKind::Interstitial, nullptr); }
  void RequestRewarded(RewardedKind, std::function<void()> onWatched) override {
    Open(CardKind::Rewarded, std::move(onWatched));
  }
  void ExitFlow() override { Open(CardKind::Exit, nullptr); }

 private:
  void Open(CardKind kind, std::function<void()> onWatched) {
    // The card lives across loads but not across a world reset: rebuild it when gone.
    if (!card_) {
      card_ = BuildCard();
      card_->closesItself = closesItself_;
    }
    // A dropped rewarded request never runs its callback, and an exit request made during an
    // advert is dropped too: the player has to close the card and ask again.
    if (card_->showing()) {
      engine::Log::Warning("an advert is already showing; the new request is dropped");
      return;
    }
    card_->Open(kind, std::move(onWatched));
  }
  // The engine's world owns the card; this handle turns empty when the card is destroyed, which is
  // what makes Open build a new one.
  engine::Weak<AdCard> card_;
  bool closesItself_;
};

}  // namespace

std::unique_ptr<AdService> MakeSimulatedAds(bool closesItself) {
  return std::make_unique<SimulatedAds>(closesItself);
}

}  // namespace ads
