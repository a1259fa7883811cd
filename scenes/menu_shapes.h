// Rounded shapes drawn at the size they are shown, for the menu's panels and buttons. The
// generated "ui/panel" and "ui/button" textures are small and get stretched, which blurs and
// flattens their corners on a big card; scene builders call SharpenRoundedCorners once their
// panels are laid out.
#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "engine/object.h"
#include "engine/render.h"

namespace scenes::menu {

// The panel and button shapes for a box of `size` canvas units, corners of a fixed radius;
// one texture per size, shared.
std::shared_ptr<engine::Texture> PanelShape(glm::vec2 size);
std::shared_ptr<engine::Texture> ButtonShape(glm::vec2 size);

// A shade that is solid over the left `solidShare` of `size` and fades out to the right edge,
// so a darker column has no hard seam.
std::shared_ptr<engine::Texture> FadeToRight(glm::vec2 size, float solidShare);

// Size of a UI object's box in canvas units, from its own and its parents' rect transforms
// (the root canvas is 1280x720).
glm::vec2 BoxSize(const engine::GameObject* obj);

// Gives every image under `root` (shown or not) that uses the stretched "ui/panel" or
// "ui/button" texture a shape drawn at its own size, and every disc (`Image::circle`) on the
// "ui/circle" texture a plain one, so its edge is the renderer's own, crisp at any size.
void SharpenRoundedCorners(engine::GameObject* root);

}  // namespace scenes::menu
