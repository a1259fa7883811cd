// Sound effects for every menu: controllers call MusicController::Instance's Play* steps (or
// PlayButtonClick); it plays one-shots on its own audio source, muted by the "SOUND" setting.
#pragma once
#include <memory>

#include "engine/audio.h"
#include "engine/instance.h"
#include "engine/object.h"

namespace menus {

class MusicController : public engine::Component {
 public:
  // The live controller; kept across scene loads, later copies destroy themselves.
  static engine::SingleInstance<MusicController> Instance;

  std::shared_ptr<const engine::AudioClip> buttonAudioClip;
  std::shared_ptr<const engine::AudioClip> bonusAudioClip;
  std::shared_ptr<const engine::AudioClip> powerUpAudioClip;
  std::shared_ptr<const engine::AudioClip> headShotClip;
  // The audio source on this controller's object, looked up at the first frame.
  engine::Weak<engine::AudioSource> _audioSource;

  // Each play runs CheckVolume first, then plays its clip once over whatever plays.
  void PlayButtonSound();
  void PlayBonusSound();
  void PlayPowerUpSound();
  void PlayHeadShotSound();
  // Mutes the source when "SOUND" reads 0, unmutes it for any other value.
  void CheckVolume();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void PlayOnce(const std::shared_ptr<const engine::AudioClip>& clip);
};

// Plays the button sound on the live controller; does nothing while none is live.
void PlayButtonClick();

}  // namespace menus
