// Enemy waves. Level code fills a WaveSpawner with spawn spots and a difficulty; it spawns the
// first wave on its first frame and each later wave when the earlier ones are mostly down (or
// after a delay), all through SpawnAiEnemy, as children of its own object.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "kit/ai/difficulty.h"
#include "kit/ai/enemy_kind.h"
#include "kit/ai/grid_path.h"

namespace kit {
class Enemy;
}

namespace kit::ai {

struct SpawnSpot {
  glm::vec3 position{0.f};    // feet, world
  float yawDegrees = 0.f;     // facing at spawn
  int wave = 1;               // 1..: the wave it belongs to
  bool holdPosition = false;  // a sentry that never walks
};

class WaveSpawner : public engine::Component {
 public:
  std::vector<SpawnSpot> spots;
  Difficulty difficulty;
  // The kinds it spawns in turn, the first enemy the first kind (empty: riflemen only).
  std::vector<EnemyKind> kinds;
  std::shared_ptr<const WalkGrid> grid;
  int nextWaveAt = 1;             // a wave comes once at most this many earlier enemies live...
  float waveDelay = 20.f;         // ... or this many seconds of scaled time after the last one
  float minPlayerDistance = 9.f;  // a spot closer to the player waits until they move off
  bool repeat = true;             // once every wave came and fell, start again at the first
  float bodySeconds = 12.f;       // a fallen body stays this long (well past its kill report)

  // Waves begun so far, counting repeats (0 before the first frame).
  int wavesStarted() const { return wavesStarted_; }
  // Enemies made so far.
  int spawnedCount() const { return spawned_; }
  // Enemies made and still alive, plus spots of begun waves still waiting to spawn.
  int aliveCount() const;
  // Every enemy it made that still exists, oldest first.
  std::vector<Enemy*> enemies() const;
  // Spawns every spot of every wave now, wherever the player is (benchmarks, tests).
  void SpawnAll();

 protected:
  void Update() override;

 private:
  int LastWave() const;
  void BeginWave(int wave);
  void Spawn(const SpawnSpot& s);
  struct Made {
    engine::Weak<Enemy> enemy;
    double deadSince = -1;
  };
  std::vector<Made> made_;
  std::vector<SpawnSpot> waiting_;  // spots of begun waves too close to the player
  int wave_ = 0;                    // the wave last begun within this round
  int wavesStarted_ = 0;
  int spawned_ = 0;
  double waveTime_ = 0;   // scaled time the last wave began
  double openedAt_ = -1;  // scaled time the first wave began: the fight's opening
  float retry_ = 0.f;
};

}  // namespace kit::ai
