#include "scenes/touch_layout_editor.h"

#include <optional>
#include <string>

#include "engine/log.h"
#include "scenes/ui_kit.h"

namespace scenes {

void TouchLayoutEditor::Open() {
  if (open_ || !controls || !bar) return;
  open_ = true;
  if (stepAside) stepAside();
  bar->SetActive(true);
  controls->BeginEdit();
}

void TouchLayoutEditor::Done() {
  if (!open_) return;
  // Starts from the current settings so that applying them changes nothing but the layout. A
  // failed save still closes the editor.
  menus::Settings settings = menus::CurrentSettings();
  settings.touchLayout = kit::TouchLayoutText(kit::TouchControls::layout());
  if (!menus::ApplySettings(settings))
    engine::Log::Warning("the touch layout could not be saved; it stays for this run");
  Close();
}

void TouchLayoutEditor::Reset() {
  // Takes effect at once but is not saved until Done.
  kit::TouchControls::SetLayout({});
}

void TouchLayoutEditor::ToggleLeftHanded() {
  kit::TouchLayout preset;
  // Only the flipped side is set; the rest of the preset is stock, so moved or resized controls
  // lose their changes.
  preset.leftHanded = !kit::TouchControls::layout().leftHanded;
  kit::TouchControls::SetLayout(preset);
}

void TouchLayoutEditor::OnDestroy() {
  // Ends edit mode only: Close would also touch the bar and call comeBack, which may refer to
  // objects going away with the scene.
  if (open_ && controls) controls->EndEdit();
}

void TouchLayoutEditor::Close() {
  open_ = false;
  controls->EndEdit();
  bar->SetActive(false);
  if (comeBack) comeBack();
}

void UseSavedTouchLayout() {
  const std::string& saved = menus::CurrentSettings().touchLayout;
  std::optional<kit::TouchLayout> layout = kit::ParseTouchLayout(saved);
  // An empty text means no layout was saved, so it falls back to the stock one without a warning.
  if (!layout && !saved.empty())
    engine::Log::Warning(
        "touch_layout in the settings file is not a layout; the stock one is used");
  kit::TouchControls::SetLayout(layout.value_or(kit::TouchLayout{}));
}

kit::TouchControls::Visibility TouchVisibility(menus::TouchControls choice) {
  using Shown = kit::TouchControls::Visibility;
  switch (choice) {
    case menus::TouchControls::On:
      return Shown::Always;
    case menus::TouchControls::Off:
      return Shown::Never;
    case menus::TouchControls::Auto:
      break;
  }
  return Shown::WhenTouched;
}

TouchLayoutEditor* BuildTouchLayoutEditor(engine::GameObject* owner, kit::TouchControls* controls,
                                          engine::GameObject* canvas) {
  namespace colors = ui::colors;
  auto* editor = owner->AddComponent<TouchLayoutEditor>();
  editor->controls = controls;
  auto* bar = ui::MakePanel(canvas, "touchLayoutEditor",
                            ui::Box{{0.5f, 0.f}, {0.5f, 0.f}, {0, 12}, {900, 164}}, colors::kPanel);
  ui::MakeText(bar, "Hint", ui::Box{{0.5f, 0.f}, {0.5f, 0.f}, {0, 8}, {860, 44}},
               "Drag a control to move it, pinch to resize it", ui::kLabel,
               engine::TextAlign::Center, colors::kText);
  struct Action {
    const char* name;
    const char* caption;
    glm::vec4 color;
    const char* binding;
    void (TouchLayoutEditor::*handler)();
    float x;
  };
  const Action actions[] = {
      {"TouchLayoutDone", "DONE", colors::kButtonGreen, "_TouchLayoutDone",
       &TouchLayoutEditor::Done, -294},
      {"TouchLayoutReset", "RESET", colors::kButtonGrey, "_TouchLayoutReset",
       &TouchLayoutEditor::Reset, 0},
      {"TouchLayoutLeftHanded", "LEFT-HANDED", colors::kButtonBlue, "_TouchLayoutLeftHanded",
       &TouchLayoutEditor::ToggleLeftHanded, 294},
  };
  for (const Action& a : actions) {
    auto* b = ui::MakeButton(bar, a.name, ui::Corner({0.5f, 1.f}, {a.x, -12}, {270, ui::kTouch}),
                             a.caption, a.color, ui::kLabel);
    ui::Bind(b, a.binding, [editor, h = a.handler] { (editor->*h)(); });
  }
  bar->SetActive(false);
  editor->bar = bar;
  return editor;
}

}  // namespace scenes
