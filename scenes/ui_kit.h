// Widget-building helpers for scene builders: every scene makes its panels, labels and
// buttons through these, so objects carry the right components and names.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace scenes::ui {

// Where a widget sits in its parent, in 1280x720 canvas units.
struct Box {
  glm::vec2 anchor{0.5f, 0.5f};  // point of the parent (0,0 top-left, 1,1 bottom-right)
  glm::vec2 pivot{0.5f, 0.5f};   // point of the widget placed there
  glm::vec2 pos{0.f};            // offset from the anchor point
  glm::vec2 size{100.f, 40.f};
  bool stretch = false;   // fill the parent less `margin` instead
  glm::vec4 margin{0.f};  // left, top, right, bottom
};
// A box centred at `pos` from the parent's centre.
Box Centre(glm::vec2 pos, glm::vec2 size);
// A box whose top-left corner is at `pos` from the parent's top-left corner.
Box TopLeft(glm::vec2 pos, glm::vec2 size);
// A box placed by anchor and pivot at the same point (e.g. {1,0} for top-right).
Box Corner(glm::vec2 anchorAndPivot, glm::vec2 pos, glm::vec2 size);
// Fills the parent less margins.
Box Fill(float left = 0, float top = 0, float right = 0, float bottom = 0);

// Sizes for the hand, in canvas units. The canvas is 720 units tall at every screen size, so
// on the shortest phone held sideways (360 CSS px tall) a unit is half a CSS pixel; there these
// are 44 CSS px for anything pressed, 8 between two such, 14 for labels and 12 for fine print.
inline constexpr float kTouch = 88.f;
inline constexpr float kGap = 16.f;
inline constexpr float kLabel = 28.f;
inline constexpr float kFinePrint = 24.f;

// Palette shared by the menus and the mission interface.
namespace colors {
constexpr glm::vec4 kPanel{0.08f, 0.1f, 0.13f, 0.92f};
constexpr glm::vec4 kPanelLight{0.16f, 0.19f, 0.24f, 0.95f};
constexpr glm::vec4 kButton{0.86f, 0.52f, 0.12f, 1.f};
constexpr glm::vec4 kButtonBlue{0.18f, 0.45f, 0.78f, 1.f};
constexpr glm::vec4 kButtonGreen{0.2f, 0.62f, 0.3f, 1.f};
constexpr glm::vec4 kButtonRed{0.72f, 0.2f, 0.18f, 1.f};
constexpr glm::vec4 kButtonGrey{0.35f, 0.38f, 0.42f, 1.f};
constexpr glm::vec4 kText{0.96f, 0.96f, 0.94f, 1.f};
constexpr glm::vec4 kTextDim{0.7f, 0.72f, 0.75f, 1.f};
constexpr glm::vec4 kGold{1.f, 0.82f, 0.25f, 1.f};
constexpr glm::vec4 kShade{0.f, 0.f, 0.f, 0.55f};
}  // namespace colors

// A root object with a Canvas that fills the screen.
engine::GameObject* MakeCanvas(const std::string& name, int sortOrder = 0);
// An empty rect object (a group or panel without a background).
engine::GameObject* MakeGroup(engine::GameObject* parent, const std::string& name, const Box& box);
// A panel: a rect with a background image.
engine::GameObject* MakePanel(engine::GameObject* parent, const std::string& name, const Box& box,
                              glm::vec4 color = colors::kPanel, const std::string& texture = "");
// An image; `texture` is a Resources name ("" for plain colour).
engine::Image* MakeImage(engine::GameObject* parent, const std::string& name, const Box& box,
                         glm::vec4 color = glm::vec4(1.f), const std::string& texture = "");
// A text label.
engine::Text* MakeText(engine::GameObject* parent, const std::string& name, const Box& box,
                       const std::string& text, float fontSize = 28.f,
                       engine::TextAlign align = engine::TextAlign::Center,
                       glm::vec4 color = colors::kText);
// A button with a caption; bind handlers with Bind. The object gets `name`.
engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, const Box& box,
                           const std::string& caption, glm::vec4 color = colors::kButton,
                           float fontSize = 28.f);
// A toggle with a check box and a caption.
engine::Toggle* MakeToggle(engine::GameObject* parent, const std::string& name, const Box& box,
                           const std::string& caption, bool isOn = false);
// A single-line input field with a placeholder.
engine::InputField* MakeInputField(engine::GameObject* parent, const std::string& name,
                                   const Box& box, const std::string& placeholder);

// A scrolling viewport (an invisible image that takes drags) whose content, `content` of the
// returned view, is `contentHeight` canvas units tall and as wide as the viewport; its rows are
// placed in the content from its top-left corner.
engine::ScrollView* MakeScrollList(engine::GameObject* parent, const std::string& name,
                                   const Box& box, float contentHeight);

// Binds a handler; `binding` is its recorded text, "_Handler" or "_Handler(arg)".
void Bind(engine::Button* button, const std::string& binding, std::function<void()> fn);
void BindToggle(engine::Toggle* toggle, const std::string& binding, std::function<void(bool)> fn);
void BindEndEdit(engine::InputField* field, const std::string& binding,
                 std::function<void(const std::string&)> fn);

// Applies a Box to an object's RectTransform (adding one if missing).
void Place(engine::GameObject* obj, const Box& box);

}  // namespace scenes::ui
