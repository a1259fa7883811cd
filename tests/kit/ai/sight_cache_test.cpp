#include "kit/ai/sight_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using kit::ai::SightCache;

struct Target : engine::Component {};

// A look that counts itself and answers `clear`.
struct Looks {
  int count = 0;
  auto Answer(bool clear) {
    return [this, clear] {
      ++count;
      return clear;
    };
  }
};

TEST(SightCache, OneLookPerEyeCellTargetAndTargetCellWhileFresh) {
  SightCache cache;
  Looks looks;
  Target player, other;
  const SightCache::Key key{&player, {1, 1, 1}, {5, 1, 5}};
  EXPECT_TRUE(cache.Find(key, 100, looks.Answer(true)));
  EXPECT_TRUE(cache.Find(key, 100 + SightCache::kFreshFrames - 1, looks.Answer(false)))
      << "a neighbour in the cell gets the first answer";
  EXPECT_EQ(looks.count, 1);

  const struct {
    const char* what;
    SightCache::Key key;
  } others[] = {
      {"eyes in the next cell", {&player, {2, 1, 1}, {5, 1, 5}}},
      {"eyes a unit higher", {&player, {1, 2, 1}, {5, 1, 5}}},
      {"the target in another cell", {&player, {1, 1, 1}, {5, 1, 6}}},
      {"another target", {&other, {1, 1, 1}, {5, 1, 5}}},
  };
  for (const auto& o : others) {
    int before = looks.count;
    EXPECT_FALSE(cache.Find(o.key, 101, looks.Answer(false))) << o.what;
    EXPECT_EQ(looks.count, before + 1) << o.what;
  }
  EXPECT_TRUE(cache.Find(key, 102, looks.Answer(false))) << "still its own answer";

  int before = looks.count;
  EXPECT_FALSE(cache.Find(key, 100 + SightCache::kFreshFrames, looks.Answer(false))) << "stale";
  EXPECT_TRUE(cache.Find(key, 50, looks.Answer(true)));
  EXPECT_EQ(looks.count, before + 2) << "a clock set back (a new mission) looks anew";
  EXPECT_EQ(cache.looked(), looks.count);
}

// A target made anew where an old one lived is another target.
TEST(SightCache, ATargetMadeAtADeadOnesAddressLooksAnew) {
  SightCache cache;
  Looks looks;
  auto first = std::make_unique<Target>();
  const Target* at = first.get();
  cache.Find({at, {0, 0, 0}, {3, 0, 3}}, 10, looks.Answer(true));
  first.reset();
  auto second = std::make_unique<Target>();
  // Whether or not the allocator reuses the address, the old answer is not the new target's.
  EXPECT_FALSE(cache.Find({second.get(), {0, 0, 0}, {3, 0, 3}}, 11, looks.Answer(false)));
  EXPECT_EQ(looks.count, 2);
}

// Far more questions than the cache holds: every answer handed out is the one for its own
// question, whether it was kept or looked anew.
TEST(SightCache, ACrowdOfQuestionsNeverGetsAnotherQuestionsAnswer) {
  SightCache cache;
  Target player;
  auto key = [&](int i) {
    return SightCache::Key{&player, {i % 37, i % 3, i / 37}, {i % 11, 0, i % 5}};
  };
  auto truth = [](int i) { return (i * 7919) % 3 == 0; };
  for (int i = 0; i < 3000; ++i) cache.Find(key(i), 200, [&] { return truth(i); });
  int kept = 0;
  for (int i = 2999; i >= 0; --i) {  // the latest first: those are the ones still kept
    bool looked = false;
    bool got = cache.Find(key(i), 201, [&] {
      looked = true;
      return truth(i);
    });
    ASSERT_EQ(got, truth(i)) << i;
    kept += !looked;
  }
  EXPECT_GT(kept, 200) << "a good part of the latest ones was kept";
}

TEST(SightCache, CellsAreTheWalkGridsCellsAndOneUnitHigh) {
  const glm::vec3 origin(-15.f, 0.f, -15.f);
  const struct {
    glm::vec3 a, b;
    bool same;
  } cases[] = {
      // Cell 7 of this grid spans -1..1 across and 1..2 up.
      {{-0.9f, 1.7f, -0.9f}, {0.9f, 1.2f, 0.9f}, true},
      {{-0.1f, 1.7f, 0.1f}, {0.1f, 1.7f, -0.1f}, true},  // the world's axes are no cell lines
      {{0.9f, 1.7f, 0.f}, {1.1f, 1.7f, 0.f}, false},     // the grid's are
      {{0.f, 1.7f, 0.95f}, {0.f, 1.7f, 1.05f}, false},
      {{0.f, 1.7f, 0.f}, {0.f, 2.7f, 0.f}, false},  // up on a platform
  };
  for (const auto& c : cases)
    EXPECT_EQ(SightCache::CellOf(c.a, 2.f, origin) == SightCache::CellOf(c.b, 2.f, origin), c.same)
        << c.a.x << "," << c.a.z << " and " << c.b.x << "," << c.b.z;
  // Points far off the grid or not numbers at all still have a cell.
  SightCache::CellOf(glm::vec3(1e30f, -1e30f, std::nanf("")), 2.f, origin);
}

}  // namespace
