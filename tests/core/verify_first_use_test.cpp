// The daily reward's and the wheel's first uses land whole or not at all, and a store where
// one already ran is left alone.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/save_keys.h"
#include "engine/prefs.h"
#include "tests/support/reset.h"

namespace {

using engine::Prefs;

// A memory store whose second write fails, as a disk that goes away part-way.
class FailingPrefs : public engine::MemoryPrefs {
 public:
  int writes = 0;
  int failAt = 1;
  void SetInt(std::string_view key, int32_t value) override {
    if (writes++ == failAt) throw std::runtime_error("disk gone");
    MemoryPrefs::SetInt(key, value);
  }
};

using FirstUse = test_support::FreshProcessTest;

TEST_F(FirstUse, AFailureBetweenTheTwoWritesLeavesNeitherWritten) {
  struct Case {
    const char* name;
    bool (*run)();
    const char* guard;
    const char* flag;
  };
  for (Case c : {Case{"daily", core::RunDailyRewardFirstUseIfNeeded, "FIRSTTIMEREWARD", "DAY01"},
                 Case{"wheel", core::RunSpinWheelFirstUseIfNeeded, "FIRSTTIMESPIN", "FREESPIN"}}) {
    SCOPED_TRACE(c.name);
    auto s = std::make_unique<FailingPrefs>();
    FailingPrefs* store = s.get();
    Prefs::Install(std::move(s));
    EXPECT_THROW(c.run(), std::runtime_error);
    EXPECT_TRUE(store->All().empty()) << "the guard alone would stop the set-up for good";
    store->failAt = -1;
    EXPECT_TRUE(c.run()) << "the next start runs it again";
    EXPECT_EQ(Prefs::GetInt(c.guard), 1);
    EXPECT_EQ(Prefs::GetInt(c.flag), 1);
    Prefs::SetInt(c.flag, 0);
    EXPECT_FALSE(c.run()) << "done once: it writes nothing again";
    EXPECT_EQ(Prefs::GetInt(c.flag), 0);
  }
}

}  // namespace
