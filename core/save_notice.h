// The notice that progress is not being saved. One lives on a root kept across scene loads;
// the engine calls its steps, and each frame it reads engine::Prefs::Health().
#pragma once
#include <string>

#include "engine/instance.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/ui.h"

namespace core {

class SaveNotice : public engine::Component {
 public:
  engine::GameObject* saveNotice = nullptr;  // shown while writes do not reach the save
  engine::Text* saveNoticeText = nullptr;    // what is wrong and where
  // The live notice; a later copy destroys its own object.
  static engine::SingleInstance<SaveNotice> Instance;
  // The notice's text for `health`: "" while saving.
  static std::string Message(const engine::WriteHealth& health);

 protected:
  void Awake() override;
  // Shows or hides the notice to match the store, every frame, paused or not; once a second
  // of real time lets the store retry failed writes and check its file.
  void Update() override;
  void OnDestroy() override;

 private:
  double sinceRetry_ = 0;  // unscaled seconds since the store last retried
};

}  // namespace core
