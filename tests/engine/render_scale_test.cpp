#include "engine/render_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using engine::RenderScaleGovernor;
using Timing = RenderScaleGovernor::Timing;

constexpr double kBudget = 1.0 / 60;

// A frame whose cost is a fixed part plus pixels, as a software rasteriser's is: `fixed` and
// `pixelsAtFull` are shares of the budget; the pixel part goes with the view's area.
double CostOf(float scale, double fixed, double pixelsAtFull) {
  return kBudget * (fixed + pixelsAtFull * double(scale) * double(scale));
}

// Feeds `windows` windows of frames costed by the model; returns the scales seen in the last
// half of them.
std::set<float> FeedWindows(RenderScaleGovernor& g, int windows, double fixed,
                            double pixelsAtFull) {
  std::set<float> late;
  for (int w = 0; w < windows; ++w) {
    for (int f = 0; f < RenderScaleGovernor::kWindow; ++f)
      g.Feed(CostOf(g.scale(), fixed, pixelsAtFull), kBudget, Timing::Busy);
    if (w >= windows / 2) late.insert(g.scale());
  }
  return late;
}

TEST(RenderScaleGovernor, SettlesWhereTheFrameMeetsItsAimAndStaysThere) {
  struct Case {
    double fixed, pixelsAtFull;
    float initial;
  } cases[] = {
      {0.1, 1.2, 1.f},     // a slow machine: well over the interval at full size
      {0.1, 1.2, 0.5f},    // the same from the bottom
      {0.05, 0.7, 0.75f},  // just over the aim at full size
  };
  for (const Case& c : cases) {
    RenderScaleGovernor g(c.initial);
    std::set<float> settled = FeedWindows(g, 200, c.fixed, c.pixelsAtFull);
    // One scale, or two neighbouring steps at most: no swinging back and forth.
    ASSERT_LE(settled.size(), 2u) << c.pixelsAtFull;
    EXPECT_LE(*settled.rbegin() - *settled.begin(), RenderScaleGovernor::kStep + 1e-4f);
    double share = CostOf(g.scale(), c.fixed, c.pixelsAtFull) / kBudget;
    EXPECT_LE(share, RenderScaleGovernor::kAimShare * 1.1 + 1e-9) << c.pixelsAtFull;
    // Not far below what would do either: one step up would break the aim.
    if (g.scale() < RenderScaleGovernor::kMax) {
      double up = CostOf(g.scale() + 2 * RenderScaleGovernor::kStep, c.fixed, c.pixelsAtFull);
      EXPECT_GT(up / kBudget, RenderScaleGovernor::kAimShare * 0.7) << c.pixelsAtFull;
    }
  }
}

TEST(RenderScaleGovernor, StaysWithinItsRangeInWholeSteps) {
  RenderScaleGovernor fast(0.5f), hopeless(1.f);
  FeedWindows(fast, 60, 0.02, 0.1);
  EXPECT_FLOAT_EQ(fast.scale(), RenderScaleGovernor::kMax);
  FeedWindows(hopeless, 60, 3.0, 0.5);  // the fixed part alone is over the interval
  EXPECT_FLOAT_EQ(hopeless.scale(), RenderScaleGovernor::kMin);
  RenderScaleGovernor odd(0.83f);
  float steps = odd.scale() / RenderScaleGovernor::kStep;
  EXPECT_NEAR(steps, std::round(steps), 1e-4);
}

TEST(RenderScaleGovernor, PausesAndBadFiguresAreNotSlowFrames) {
  RenderScaleGovernor g(0.75f);
  for (int f = 0; f < 10 * RenderScaleGovernor::kWindow; ++f) {
    g.Feed(kBudget * 10, kBudget, Timing::Busy);  // a loading screen, a hidden tab
    g.Feed(-1, kBudget, Timing::Busy);
    g.Feed(NAN, kBudget, Timing::Busy);
    g.Feed(0.001, 0, Timing::Busy);
  }
  EXPECT_FLOAT_EQ(g.scale(), 0.75f);
}

TEST(RenderScaleGovernor, PacedFramesDropOnLatenessAndClimbOnlyAfterQuietSpells) {
  RenderScaleGovernor g(0.8f);
  auto window = [&](int lateFrames) {
    for (int f = 0; f < RenderScaleGovernor::kWindow; ++f)
      g.Feed(f < lateFrames ? kBudget * 2 : kBudget, kBudget, Timing::Interval);
  };
  // On time at the display's pace says nothing about room: a few such windows change nothing.
  for (int w = 0; w < 5; ++w) window(0);
  EXPECT_FLOAT_EQ(g.scale(), 0.8f);
  window(0);
  EXPECT_FLOAT_EQ(g.scale(), 0.85f);
  // One or two late frames are hitches; more are a scale too large.
  window(2);
  EXPECT_FLOAT_EQ(g.scale(), 0.85f);
  window(5);
  EXPECT_FLOAT_EQ(g.scale(), 0.8f);
  // The step that was late is not tried again soon, though lower ones may drop further.
  for (int w = 0; w < 30; ++w) window(0);
  EXPECT_FLOAT_EQ(g.scale(), 0.8f);
  window(6);
  EXPECT_FLOAT_EQ(g.scale(), 0.75f);
}

}  // namespace
