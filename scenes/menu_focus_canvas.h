// The focus ring's canvas: the boot scene's builder calls BuildMenuFocusCanvas once, and the
// root it makes is kept across loads with the one core::MenuFocus on it.
#pragma once

namespace scenes {

// Makes the "MenuFocusCanvas" root, kept across loads, with "focusRing" (hidden until a pad
// or key moves through a menu); nothing when one already exists.
void BuildMenuFocusCanvas();

}  // namespace scenes
