#include "scenes/save_notice_canvas.h"

#include "core/save_notice.h"
#include "scenes/ui_kit.h"

namespace scenes {

void BuildSaveNoticeCanvas() {
  if (core::SaveNotice::Instance) return;
  // Above every scene's canvases, the loading panel's (100) included.
  auto* canvas = ui::MakeCanvas("SaveNoticeCanvas", 1000);
  auto* notice = canvas->AddComponent<core::SaveNotice>();
  auto* background =
      ui::MakeImage(canvas, "saveNotice", ui::Corner({0.5f, 1.f}, {0, -8}, {960, 64}),
                    glm::vec4(0.55f, 0.1f, 0.08f, 0.92f));
  // It tells, it never takes the taps meant for the buttons under it.
  background->raycastTarget = false;
  notice->saveNotice = background->gameObject();
  notice->saveNoticeText =
      ui::MakeText(notice->saveNotice, "saveNoticeText", ui::Fill(12, 4, 12, 4), "", 22.f,
                   engine::TextAlign::Center, ui::colors::kText);
  notice->saveNotice->SetActive(false);
  engine::GameObject::DontDestroyOnLoad(canvas);
}

}  // namespace scenes
