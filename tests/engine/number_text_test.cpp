// Number text from files, scripts and the command line: what reads, what does not, and that
// the process locale changes neither.
#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>

namespace {

// A number too small for a double, 1e-400, reads as 0, while one too large, 1e400, is refused.
// Spaces around the number are refused as well.
TEST(NumberText, DecimalNumbersReadPlainDecimalsOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"2", true, 2},      {"-0.5", true, -0.5}, {".25", true, 0.25},  {"1.", true, 1},
      {"+3", true, 3},     {"1e-3", true, 1e-3}, {"3e38", true, 3e38}, {"1e-400", true, 0},
      {"1e400", false, 0}, {"inf", false, 0},    {"nan", false, 0},    {"0x10", false, 0},
      {"", false, 0},      {".", false, 0},      {"1e", false, 0},     {"+-1", false, 0},
      {" 1", false, 0},    {"1 ", false, 0},     {"1,5", false, 0},    {"--1", false, 0},
  };
  for (const Case& c : cases) {
    // No row that reads has the value -7, so finding it afterwards proves that a failed read wrote
    // nothing.
    double v = -7;
    EXPECT_EQ(engine::ParseDecimalNumber(c.text, v), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -7) << c.text << ": a failed read leaves the value";
  }
}

// A locale whose decimal point is a comma, as German settings give.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(NumberText, TheProcessLocaleDoesNotChangeWhatReads) {
  // The new locale owns the facet and frees it. The old global locale is put back before the
  // expectations, so a failure cannot leave the comma in place for later tests.
  std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  double v = 0;
  bool ok = engine::ParseDecimalNumber("1.5", v);
  std::locale::global(before);
  EXPECT_TRUE(ok);
  EXPECT_DOUBLE_EQ(v, 1.5);
}

TEST(NumberText, WholeNumbersRefuseOverflowAndStrayText) {
  long long w = 0;
  EXPECT_TRUE(engine::ParseWholeNumber("-9223372036854775808", w));
  // The lowest value has no positive counterpart, so a reader that builds the number first and
  // then negates it would overflow here.
  EXPECT_EQ(w, INT64_MIN);
  EXPECT_TRUE(engine::ParseWholeNumber("+42", w));
  EXPECT_EQ(w, 42);
  for (const char* bad : {"9223372036854775808", "1.0", "12a", "", "+", "+-1", " 1", "0x1"})
    EXPECT_FALSE(engine::ParseWholeNumber(bad, w)) << bad;

  unsigned long long u = 0;
  EXPECT_TRUE(engine::ParseUnsignedNumber("18446744073709551615", u));
  EXPECT_EQ(u, UINT64_MAX);
  // The first two are one and two past the limit and would wrap to 0 and 1. A plus sign, allowed
  // for signed numbers, is refused here.
  for (const char* bad : {"18446744073709551616", "18446744073709551617", "-1", "+1", "", "1e3"})
    EXPECT_FALSE(engine::ParseUnsignedNumber(bad, u)) << bad;
}

}  // namespace
