// Boot and scene loading: the two controllers that only load the next scene. The engine calls
// their lifecycle steps; they call SceneManager.
#pragma once
#include "engine/object.h"
#include "engine/sequence.h"

namespace core {

// Scene names used by the game.
inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kGameScene = "Game";
inline constexpr const char* kMode1Scene = "Mode-1";

// In the boot scene: keeps the screen awake, waits 1 s of scaled time, loads "MainMenu".
class Preloader : public engine::Component {
 public:
  // The wait and the load; Start runs it.
  engine::Sequence LoadManiMenu();

 protected:
  void Start() override;
};

// On the main menu's loading panel: every time it is enabled, waits 0.34 s of scaled time
// and loads "Game".
class LoadingManager : public engine::Component {
 public:
  // The wait and the load; OnEnable runs it.
  engine::Sequence LoadScene();

 protected:
  void OnEnable() override;
};

}  // namespace core
