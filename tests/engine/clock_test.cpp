// Date-time text in several cultures, the injected clock's bounds, and the animation curve.
#include "engine/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/curve.h"

namespace {

using engine::Culture;
using engine::DateTime;

// Looks a culture up in the built-in list. A name that is not there throws, so a mistyped culture
// stops the test with that name.
const Culture& Named(const char* name) {
  for (auto& c : Culture::All())
    if (c.name == name) return c;
  throw std::runtime_error(name);
}

TEST(Culture, GeneralPatternRoundTripsInEveryCulture) {
  // The first time has two-digit parts and a day, 22, that cannot pass for a month. The second has
  // one-digit parts and falls just after midnight, where a 12-hour clock writes 12 AM. The third
  // is a leap day at noon, which is 12 PM.
  DateTime times[] = {DateTime::FromCivil(2026, 12, 22, 23, 58, 54),
                      DateTime::FromCivil(2027, 1, 5, 0, 3, 7),
                      DateTime::FromCivil(2028, 2, 29, 12, 0, 0)};
  for (auto& c : Culture::All())
    for (auto t : times) {
      std::string text = c.FormatGeneral(t);
      auto back = c.ParseGeneral(text);
      ASSERT_TRUE(back) << c.name << " " << text;
      EXPECT_EQ(*back, t) << c.name << " " << text;
    }
}

TEST(Culture, WritesTheShortDateThenTheLongTime) {
  // Day and month are both one digit and differ, so the order and the padding show: 3/4 in the US
  // text, 04/03 in the British one. Hour 15 shows the 12-hour form.
  DateTime t = DateTime::FromCivil(2026, 3, 4, 15, 6, 7);
  EXPECT_EQ(Named("en-US").FormatGeneral(t), "3/4/2026 3:06:07 PM");
  EXPECT_EQ(Named("de-DE").FormatGeneral(t), "04.03.2026 15:06:07");
  EXPECT_EQ(Named("ja-JP").FormatGeneral(t), "2026/03/04 15:06:07");
  EXPECT_EQ(Named("en-GB").FormatGeneral(t), "04/03/2026 15:06:07");
}

TEST(Culture, TextFromAnotherCultureIsRejectedOrReadAsItsOwnPattern) {
  DateTime t = DateTime::FromCivil(2026, 3, 14, 15, 6, 7);
  // German text does not fit the US pattern; Japanese does not fit the German one.
  EXPECT_FALSE(Named("en-US").ParseGeneral(Named("de-DE").FormatGeneral(t)));
  EXPECT_FALSE(Named("de-DE").ParseGeneral(Named("ja-JP").FormatGeneral(t)));
  EXPECT_FALSE(Named("ja-JP").ParseGeneral(Named("en-US").FormatGeneral(t)));
  // The dated junk has the right shape but wrong values: month 13 with day 45, 30 February, and
  // hour 13 beside PM.
  for (const char* junk :
       {"", "yesterday", "13/45/2026 10:00:00", "2/30/2026 1:00:00 AM", "3/4/2026 13:00:00 PM"})
    EXPECT_FALSE(Named("en-US").ParseGeneral(junk)) << junk;
}

// An underscore is taken for the hyphen and the encoding after the dot is dropped. An unknown name
// returns false and leaves the culture as it was. The last call puts en-US back, since the current
// culture is static and outlives the test.
TEST(Culture, NamesInLocaleFormSelectTheCulture) {
  EXPECT_TRUE(Culture::SetCurrent("de_DE.UTF-8"));
  EXPECT_EQ(Culture::Current().name, "de-DE");
  EXPECT_FALSE(Culture::SetCurrent("xx-YY"));
  EXPECT_EQ(Culture::Current().name, "de-DE");
  EXPECT_TRUE(Culture::SetCurrent("en-US"));
}

TEST(Clock, InjectedClockMovesOnlyWhenTold) {
  DateTime start = DateTime::FromCivil(2026, 1, 1, 0, 0, 0);
  engine::Clock::Inject(start);
  engine::Clock::AdvanceInjected(1.5);
  engine::Clock::Move(3600);
  // 1.5 s and 3600 s make 3601.5 s, and the time counts whole seconds, so the half does not show.
  EXPECT_EQ(engine::Clock::Now().seconds - start.seconds, 3601);
  engine::Clock::UseSystem();
  EXPECT_FALSE(engine::Clock::injected());
}

TEST(Clock, AMoveThatWouldLeaveTheCalendarIsRefusedAndChangesNothing) {
  DateTime start = DateTime::FromCivil(2026, 3, 4, 5, 6, 7);
  engine::Clock::Inject(start);
  // A move is added to the current time, so kLastSecond, itself a valid date, overshoots when
  // counted from 2026. NaN needs its own care, as it compares false with both bounds.
  for (double s : {1e300 * 3600.0, -1e300, 1e16, -1e12, double(DateTime::kLastSecond),
                   std::numeric_limits<double>::infinity(), std::nan("")})
    EXPECT_FALSE(engine::Clock::Move(s)) << s;
  EXPECT_EQ(engine::Clock::Now(), start);
  // The edges themselves are dates.
  ASSERT_TRUE(engine::Clock::Move(double(DateTime::kLastSecond - start.seconds)));
  EXPECT_EQ(engine::Clock::Now().ToIso(), "9999-12-31 23:59:59");
  engine::Clock::AdvanceInjected(1e9);  // frame time stops at the last second
  EXPECT_EQ(engine::Clock::Now().ToIso(), "9999-12-31 23:59:59");
  // Going back by the whole calendar from its last second must land on its first. It would miss if
  // the 1e9 seconds cut off above had been kept.
  ASSERT_TRUE(engine::Clock::Move(-double(DateTime::kLastSecond)));
  EXPECT_EQ(engine::Clock::Now().ToIso(), "0001-01-01 00:00:00");
  EXPECT_FALSE(engine::Clock::Move(-1));
  engine::Clock::UseSystem();
}

TEST(DateTime, IsoTextIsReadStrictly) {
  struct Case {
    const char* text;
    const char* iso;  // nullptr: rejected
  } cases[] = {
      {"2026-01-01T10:00:00", "2026-01-01 10:00:00"},
      {"2026-1-5 3:04:05", "2026-01-05 03:04:05"},
      {"2026-02-28", "2026-02-28 00:00:00"},
      {"9999-12-31 23:59:59", "9999-12-31 23:59:59"},
      {"2026-01-01x", nullptr},
      {"2026-02-29", nullptr},
      {"0000-01-01", nullptr},
      {"99999999999-01-01", nullptr},
      {"2026-01-01 99999999999:00:00", nullptr},
      {"+2026-01-01", nullptr},
      {"2026-01-01 10:00", nullptr},
      {"2026-01-01 10:00:00 junk", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto t = DateTime::ParseIso(c.text);
    if (c.iso) {
      ASSERT_TRUE(t) << c.text;
      EXPECT_EQ(t->ToIso(), c.iso);
    } else {
      // The message reads t only when the expectation fails, which is just when t holds a value.
      EXPECT_FALSE(t) << c.text << " read as " << t->ToIso();
    }
  }
}

TEST(AnimationCurve, RunsFromItsFirstToItsLastValue) {
  // Times outside 0 to 1 take the value of the nearer end: -1 gives 0 and 2 gives 1.
  auto c = engine::AnimationCurve::EaseOut(0, 0, 1, 1, 2.f);
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
  EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(2), 1);
  EXPECT_GT(c.Evaluate(0.5f), 0.5f);  // most of the turn is done early
  float prev = 0;
  for (int i = 1; i <= 100; ++i) {
    float v = c.Evaluate(i / 100.f);
    // The curve may stay level but not fall. The small allowance is for float rounding.
    EXPECT_GE(v, prev - 1e-6f);
    prev = v;
  }
}

}  // namespace
