#include "core/save_notice.h"

#include "core/widgets.h"
#include "engine/time.h"

namespace core {
namespace {
constexpr double kRetrySeconds = 1.0;
}  // namespace

engine::SingleInstance<SaveNotice> SaveNotice::Instance;

std::string SaveNotice::Message(const engine::WriteHealth& health) {
  if (health.saving) return "";
  std::string text = "Progress is not being saved: " + health.reason + ".";
  if (!health.path.empty()) text += "\n" + health.path;
  return text;
}

void SaveNotice::Awake() {
  Instance.Register(this);
}

void SaveNotice::Update() {
  sinceRetry_ += engine::Time::unscaledDeltaTime;
  if (sinceRetry_ >= kRetrySeconds) {
    sinceRetry_ = 0;
    engine::Prefs::RetryFailedWrites();
  }
  std::string text = Message(engine::Prefs::Health());
  // Only touch the label on a change: the text is re-laid out whenever it changes.
  if (saveNoticeText && saveNoticeText->text != text) SetLabel(saveNoticeText, text);
  bool show = !text.empty();
  if (saveNotice && saveNotice->activeSelf() != show) SetShown(saveNotice, show);
}

void SaveNotice::OnDestroy() {
  Instance.Unregister(this);
}

}  // namespace core
