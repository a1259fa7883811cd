// One reset of every process-wide state the tests touch, and the fixture that runs it before
// and after each test. Tests call these; they call the engine, the kit and the game.
#pragma once
#include <gtest/gtest.h>

namespace test_support {

// The seed every test starts from, so draws repeat from run to run.
inline constexpr unsigned kTestSeed = 1;

// Back to a fresh process: no objects, scenes, sequences or queued calls; time, frame-rate
// settings, input, pointer events, focus and the log cleared; an empty in-memory store whose
// backing saves; null platform services, screen size, sleep, quality, light and fog at their
// defaults, no quit pending; the system clock and the default culture; the random sequence
// seeded with kTestSeed; the mixer's play log emptied. In programs that link them, also no kit
// hooks, the default touch layout, no advert service and default menu settings. Scene builders
// stay registered.
void ResetForTests();

// Runs ResetForTests before and after each test.
class FreshProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetForTests(); }
  void TearDown() override { ResetForTests(); }
};

}  // namespace test_support
