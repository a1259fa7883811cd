// The named axes and buttons the kit reads through engine::Input. The platform, the touch
// controls and the automation driver feed them; kit code reads them by these names.
#pragma once

namespace kit::input {

inline constexpr const char* kMoveX = "Horizontal";
inline constexpr const char* kMoveY = "Vertical";
inline constexpr const char* kLookX = "Mouse X";
inline constexpr const char* kLookY = "Mouse Y";
inline constexpr const char* kWheel = "Mouse ScrollWheel";
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kSprint = "Sprint";
inline constexpr const char* kFire = "Fire1";
inline constexpr const char* kAim = "Fire2";  // held: zoom while held
inline constexpr const char* kZoom = "Zoom";  // pressed: zoom on/off
inline constexpr const char* kReload = "Reload";
inline constexpr const char* kMelee = "Melee";
inline constexpr const char* kBurst = "BurstMode";
inline constexpr const char* kNextWeapon = "NextWeapon";
inline constexpr const char* kPrevWeapon = "PrevWeapon";
// "Weapon1".."Weapon9" select slots 1..9.
inline constexpr const char* kWeaponKeys[9] = {"Weapon1", "Weapon2", "Weapon3",
                                               "Weapon4", "Weapon5", "Weapon6",
                                               "Weapon7", "Weapon8", "Weapon9"};

}  // namespace kit::input
