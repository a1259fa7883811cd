#include "kit/ai/wave_spawner.h"

#include <algorithm>

#include "engine/time.h"
#include "kit/ai/enemy_ai.h"
#include "kit/enemy.h"
#include "kit/player.h"

namespace kit::ai {

namespace {

bool NearPlayer(glm::vec3 p, float distance) {
  PlayerCharacter* player = PlayerCharacter::Current();
  if (!player || player->dead()) return false;
  glm::vec3 d = player->transform().position() - p;
  // Distance is measured on the ground, so a player high above a spot still holds it back.
  return glm::length(glm::vec2(d.x, d.z)) < distance;
}

}  // namespace

int WaveSpawner::LastWave() const {
  int last = 0;
  for (const SpawnSpot& s : spots) last = std::max(last, s.wave);
  return last;
}

int WaveSpawner::aliveCount() const {
  // Spots still waiting count as alive; otherwise a wave held back by the player would look
  // beaten.
  int n = int(waiting_.size());
  for (const Made& m : made_)
    if (Enemy* e = m.enemy.get(); e && e->alive()) ++n;
  return n;
}

std::vector<Enemy*> WaveSpawner::enemies() const {
  std::vector<Enemy*> out;
  for (const Made& m : made_)
    if (Enemy* e = m.enemy.get()) out.push_back(e);
  return out;
}

void WaveSpawner::Spawn(const SpawnSpot& s) {
  EnemyKind kind = kinds.empty() ? EnemyKind::Rifleman : kinds[size_t(spawned_) % kinds.size()];
  // A sentry stands and shoots: a rifleman, unless it is a marksman.
  if (s.holdPosition && kind != EnemyKind::Marksman) kind = EnemyKind::Rifleman;
  Enemy* e = SpawnAiEnemy(gameObject(), s.position, s.yawDegrees, difficulty, grid, s.holdPosition,
                          {}, kind);
  // Every wave's aim ramps from the mission's opening, not from its own arrival.
  if (auto* ai = e->GetComponent<EnemyAI>()) ai->openedAt = openedAt_;
  made_.push_back({engine::Weak<Enemy>(e), -1});
  ++spawned_;
}

void WaveSpawner::BeginWave(int wave) {
  if (openedAt_ < 0) openedAt_ = engine::Time::time;
  wave_ = wave;
  ++wavesStarted_;
  waveTime_ = engine::Time::time;
  for (const SpawnSpot& s : spots) {
    if (s.wave != wave) continue;
    if (NearPlayer(s.position, minPlayerDistance))
      waiting_.push_back(s);
    else
      Spawn(s);
  }
}

void WaveSpawner::SpawnAll() {
  if (openedAt_ < 0) openedAt_ = engine::Time::time;
  for (const SpawnSpot& s : spots) Spawn(s);
  waiting_.clear();
  wave_ = LastWave();
  wavesStarted_ = std::max(wavesStarted_, 1);
  waveTime_ = engine::Time::time;
}

void WaveSpawner::Update() {
  const float dt = float(engine::Time::deltaTime);
  if (dt <= 0.f || spots.empty()) return;

  // The waves after the one last begun, in order.
  int next = 0;
  // Finds the lowest wave number above the current one, with 0 meaning none: for waves 1, 3 and 5
  // after wave 1, it gives 3.
  for (const SpawnSpot& s : spots)
    if (s.wave > wave_ && (next == 0 || s.wave < next)) next = s.wave;

  if (wavesStarted_ == 0) {
    BeginWave(next);
    return;
  }

  retry_ -= dt;
  if (retry_ <= 0.f && !waiting_.empty()) {
    retry_ = 0.5f;
    std::vector<SpawnSpot> still;
    for (const SpawnSpot& s : waiting_)
      if (NearPlayer(s.position, minPlayerDistance))
        still.push_back(s);
      else
        Spawn(s);
    waiting_ = std::move(still);
  }

  // Fallen bodies go once their kill report is long done.
  const double now = engine::Time::time;
  for (Made& m : made_) {
    Enemy* e = m.enemy.get();
    if (!e || !e->dead()) continue;
    // The first update that sees the body dead only notes the time; a later one destroys it after
    // more than `bodySeconds`.
    if (m.deadSince < 0)
      m.deadSince = now;
    else if (now - m.deadSince > bodySeconds)
      engine::GameObject::Destroy(e->gameObject());
  }
  std::erase_if(made_, [](const Made& m) {
    Enemy* e = m.enemy.get();
    return !e || e->destroyed();
  });

  if (next != 0) {
    // Either few enough enemies are left or the delay has run out, so survivors can overlap the
    // next wave.
    if (aliveCount() <= nextWaveAt || now - waveTime_ >= waveDelay) BeginWave(next);
  } else if (repeat && aliveCount() == 0) {
    wave_ = 0;
    int first = LastWave();
    // Starts from the highest number and works down to the lowest, the wave to repeat from.
    for (const SpawnSpot& s : spots) first = std::min(first, s.wave);
    BeginWave(first);
  }
}

}  // namespace kit::ai
