#include "menus/music_controller.h"

#include "core/save_keys.h"
#include "engine/prefs.h"
#include "engine/resources.h"

namespace menus {

engine::SingleInstance<MusicController> MusicController::Instance;

namespace {
// Fills a clip the scene left empty from the registered content.
void FillClip(std::shared_ptr<const engine::AudioClip>& clip, const char* name) {
  if (!clip) clip = engine::Resources::LoadClip(name);
}
}  // namespace

void MusicController::Awake() {
  if (!Instance.Register(this)) return;
  // Keep-across-loads works on root objects only, so keep the whole tree we sit in.
  engine::GameObject* root = gameObject();
  while (root->parent()) root = root->parent();
  engine::GameObject::DontDestroyOnLoad(root);
  FillClip(buttonAudioClip, "sfx/button");
  FillClip(bonusAudioClip, "sfx/bonus");
  FillClip(powerUpAudioClip, "sfx/powerup");
  FillClip(headShotClip, "sfx/headshot");
}

void MusicController::Start() {
  _audioSource = GetComponent<engine::AudioSource>();
}

void MusicController::OnDestroy() {
  Instance.Unregister(this);
}

void PlayButtonClick() {
  if (auto* m = MusicController::Instance.get()) m->PlayButtonSound();
}

void MusicController::CheckVolume() {
  if (!_audioSource) return;
  _audioSource->SetMute(engine::Prefs::GetInt(core::keys::kSound) == 0);
}

void MusicController::PlayOnce(const std::shared_ptr<const engine::AudioClip>& clip) {
  // A sound asked for before the first frame still finds the source.
  if (!_audioSource) _audioSource = GetComponent<engine::AudioSource>();
  CheckVolume();
  if (_audioSource && clip) _audioSource->PlayOneShot(clip, 1.f);
}

void MusicController::PlayButtonSound() {
  PlayOnce(buttonAudioClip);
}
void MusicController::PlayBonusSound() {
  PlayOnce(bonusAudioClip);
}
void MusicController::PlayPowerUpSound() {
  PlayOnce(powerUpAudioClip);
}
void MusicController::PlayHeadShotSound() {
  PlayOnce(headShotClip);
}

}  // namespace menus
