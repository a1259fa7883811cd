// The profile panel's controller: the engine runs its enable step on each showing; the name
// field calls _SetPlayerName when editing ends.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace menus {

class PlayerProfile : public engine::Component {
 public:
  engine::InputField* name = nullptr;
  engine::Text* kills = nullptr;
  engine::Text* playerDeath = nullptr;
  engine::Text* headShots = nullptr;
  engine::Text* gunsBought = nullptr;
  // Never written by the game: keeps the text laid out in the scene.
  engine::Text* itemsBought = nullptr;

  // Stores the name unchanged in "PLAYERNAME".
  void _SetPlayerName(const std::string& playerName);

 protected:
  // Fills the name field and the four statistics fresh from the saved keys.
  void OnEnable() override;
};

}  // namespace menus
