// Marker base of the weapon panel's two controllers (shop and upgrades). The main menu finds
// them through it to switch them off while the currency shop covers the weapon panel.
#pragma once
#include "engine/object.h"

namespace menus {

// Derive the weapon panel's controllers from this; it adds nothing else.
class WeaponPanelController : public engine::Component {};

}  // namespace menus
