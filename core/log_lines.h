// The fixed lines the game's controllers write to the engine log. They carry no behaviour:
// scripts and tests count them. Controllers write them; nothing in the game reads them.
#pragma once

namespace core::log_lines {

inline constexpr const char* kPanelSwitch = "showChapin";  // a panel switch, or leaving a mission
inline constexpr const char* kVideoOffer = "showShipin";   // a reward that stands for a video
inline constexpr const char* kMissionAwake = "Awake";      // the mission controller is created
inline constexpr const char* kMode1Request = "加载";       // ... and asks for "Mode-1"
inline constexpr const char* kReload = "Reload";           // a weapon starts a reload
inline constexpr const char* kWheelVideoWatched = "GiveReward";  // the wheel's video paid
inline constexpr const char* kMainMenuPanelSwitch = "ssssss";    // the main menu switches panels
// The four steps of the free-energy reward, in order.
inline constexpr const char* kFreeEnergySteps[4] = {"Step1", "Step2", "Step3", "Step4"};
// Prefix of the outfit number drawn for an enemy ("Rand:5").
inline constexpr const char* kOutfitDrawn = "Rand:";

}  // namespace core::log_lines
