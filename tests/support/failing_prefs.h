// A store in memory whose chosen write throws, as a process killed in the middle of a game
// action stops it there, and the check that such an action lands whole or not at all.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs.h"

namespace test_support {

// Thrown by FailingPrefs at the write it was told to fail.
struct WriteFailed : std::runtime_error {
  WriteFailed() : std::runtime_error("write failed on purpose") {}
};

class FailingPrefs : public engine::MemoryPrefs {
 public:
  explicit FailingPrefs(std::vector<engine::PrefEntry> entries)
      : MemoryPrefs(std::move(entries), "", "") {}
  int failAt = 0;  // the write (counted from 1) that throws; 0: none does
  int writes = 0;  // writes so far, the failing one included
  void SetInt(std::string_view key, int32_t value) override {
    Count();
    MemoryPrefs::SetInt(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    Count();
    MemoryPrefs::SetString(key, value);
  }

 private:
  void Count() {
    if (++writes == failAt) throw WriteFailed();
  }
};

// Every key as "KEY=value" text, to compare whole stores.
inline std::vector<std::string> Listing(engine::PrefStore& store) {
  std::vector<std::string> out;
  for (const auto& e : store.All()) {
    if (auto* i = std::get_if<int32_t>(&e.value))
      out.push_back(e.key + "=" + std::to_string(*i));
    else
      out.push_back(e.key + "=\"" + std::get<std::string>(e.value) + "\"");
  }
  return out;
}

// Runs `action` on a store holding `start` (after `prepare`, which may build a scene and
// write), once whole and then once per write it makes with that write failing: each failed
// run must leave the store exactly as `prepare` left it. Returns the writes of a whole run.
inline int ExpectAllOrNothing(const std::vector<engine::PrefEntry>& start,
                              const std::function<void()>& prepare,
                              const std::function<void()>& action) {
  std::vector<std::string> before;
  auto fresh = [&](int failAfter) -> FailingPrefs& {
    auto owned = std::make_unique<FailingPrefs>(start);
    FailingPrefs& store = *owned;
    engine::Prefs::Install(std::move(owned));
    if (prepare) prepare();
    before = Listing(store);
    store.failAt = failAfter > 0 ? store.writes + failAfter : 0;
    return store;
  };
  FailingPrefs& whole = fresh(0);
  int first = whole.writes;
  action();
  int count = whole.writes - first;
  EXPECT_GT(count, 1) << "not a multi-key action";
  EXPECT_NE(Listing(whole), before) << "the action wrote nothing";
  for (int k = 1; k <= count; ++k) {
    FailingPrefs& store = fresh(k);
    EXPECT_THROW(action(), WriteFailed) << "write " << k << " of " << count;
    EXPECT_EQ(Listing(store), before) << "write " << k << " of " << count << " failed";
  }
  return count;
}

}  // namespace test_support
