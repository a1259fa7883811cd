/*
 * Keeps calendar time as whole seconds since 0001-01-01 and converts it to and from civil fields,
 * ISO text and the layouts of several cultures. Clock::Now reads the system's local time unless a
 * start was injected; the held value then changes only through Inject, Move and AdvanceInjected.
 * The injected clock and the chosen culture are process-wide state without locking. FormatGeneral
 * and ParseGeneral tokenize the same pattern strings, so a layout is described once for both
 * directions.
 */
#include "engine/clock.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Days from 0001-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February therefore
  // belong to the year before.
  y -= m <= 2;
  // An era is 400 years, or 146097 days. Subtracting 399 from a negative year makes the truncating
  // division round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months run from March = 0 to February = 11, and (153 * month + 2) / 5 gives the days before
  // each: 31 for April, 61 for May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The two shifts net to -306, the days from 0000-03-01 to 0001-01-01, so 0001-01-01 comes out as
  // 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468 + 719162;  // shift epoch to 0001-01-01
}

// The inverse of DaysFromCivil, by the same March-based years. Day 0 becomes 306 after the shift,
// which gives month index 10 and day 1, so 0001-01-01.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468 - 719162;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 cannot run into the next year
  // on a leap day.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  // The month must be 1..12; both parsers test it earlier in the same condition, before this call.
  return days[m - 1];
}

struct ClockState {
  bool injected = false;
  double injectedSeconds = 0;  // fractional seconds since 0001-01-01
};
ClockState& CS() {
  static ClockState s;
  return s;
}

// Null until a culture is first asked for or set; afterwards it points into the static list in
// Culture::All.
const Culture* currentCulture = nullptr;

std::string Pad(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
  // Checks no ranges itself; the parsers validate the fields before they call it.
  return {DaysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 +
          second};
}

static int64_t FloorDiv(int64_t a, int64_t b) {
  // Rounds down where plain division rounds toward zero: -1 second over 86400 gives day -1, not 0,
  // so the time of day taken from it stays non-negative.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int DateTime::year() const {
  int y, m, d;
  CivilFromDays(FloorDiv(seconds, 86400), y, m, d);
  return y;
}
int DateTime::month() const {
  int y, m, d;
  CivilFromDays(FloorDiv(seconds, 86400), y, m, d);
  return m;
}
int DateTime::day() const {
  int y, m, d;
  CivilFromDays(FloorDiv(seconds, 86400), y, m, d);
  return d;
}
int DateTime::hour() const {
  // The seconds left within the day, then whole hours: 3725 gives hour 1, and the same scheme
  // below gives minute 2 and second 5.
  return int((seconds - FloorDiv(seconds, 86400) * 86400) / 3600);
}
int DateTime::minute() const {
  return int((seconds - FloorDiv(seconds, 3600) * 3600) / 60);
}
int DateTime::second() const {
  return int(seconds - FloorDiv(seconds, 60) * 60);
}

std::string DateTime::ToIso() const {
  return Pad(year(), 4) + "-" + Pad(month(), 2) + "-" + Pad(day(), 2) + " " + Pad(hour(), 2) + ":" +
         Pad(minute(), 2) + ":" + Pad(second(), 2);
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // Reads a date with an optional time, and a failure at any point gives nullopt. Single digits
  // are accepted, so "2024-3-5" is midnight of that day and "2024-03-05T7:08:09" is valid too.
  size_t pos = 0;
  // 1 to `maxDigits` digits; no sign, no blanks.
  auto number = [&](size_t maxDigits, int& out) {
    // The digit limit keeps the value small and makes a longer run fail at the next literal:
    // "20245-" stops after 2024 and finds '5' instead of '-'.
    size_t start = pos;
    out = 0;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
      out = out * 10 + (text[pos++] - '0');
    return pos > start;
  };
  auto literal = [&](char c) { return pos < text.size() && text[pos++] == c; };
  int y, mo, d, h = 0, mi = 0, s = 0;
  if (!number(4, y) || !literal('-') || !number(2, mo) || !literal('-') || !number(2, d))
    return std::nullopt;
  if (pos < text.size()) {
    size_t gap = pos;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) ++pos;
    // At least one blank or 'T' must separate date and time, and nothing may follow the seconds.
    if (pos == gap || !number(2, h) || !literal(':') || !number(2, mi) || !literal(':') ||
        !number(2, s) || pos != text.size())
      return std::nullopt;
  }
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h < 0 ||
      h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
    return std::nullopt;
  return FromCivil(y, mo, d, h, mi, s);
}

DateTime Clock::Now() {
  auto& s = CS();
  // Drops the fraction, which stays in the state so that small frame steps still add up.
  if (s.injected) return {int64_t(s.injectedSeconds)};
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm counts years from 1900 and months from 0.
  return DateTime::FromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                             tm.tm_sec);
}

namespace {
// The injected clock stays within 0001-01-01 00:00:00 .. 9999-12-31 23:59:59 (and so does
// every date the game writes from it).
double ClampToCalendar(double seconds) {
  return std::clamp(seconds, 0.0, double(DateTime::kLastSecond));
}
}  // namespace

void Clock::Inject(DateTime start) {
  CS().injected = true;
  CS().injectedSeconds = ClampToCalendar(double(start.seconds));
}
void Clock::UseSystem() {
  CS().injected = false;
}
bool Clock::injected() {
  return CS().injected;
}
bool Clock::Move(double seconds) {
  // On the system clock there is nothing to move, and that counts as success.
  if (!CS().injected) return true;
  const double to = CS().injectedSeconds + seconds;
  // The extra second admits fractions within the last valid second, which Now truncates. A refused
  // move leaves the clock unchanged, whereas AdvanceInjected stops at the limit.
  if (!std::isfinite(seconds) || to < 0.0 || to >= double(DateTime::kLastSecond) + 1.0)
    return false;
  CS().injectedSeconds = to;
  return true;
}
void Clock::AdvanceInjected(double seconds) {
  if (CS().injected && std::isfinite(seconds))
    CS().injectedSeconds = ClampToCalendar(CS().injectedSeconds + seconds);
}

// ---- Culture ----

const std::vector<Culture>& Culture::All() {
  // The first entry is the default, and pointers into this list are kept, so it must not change
  // after it is built.
  static const std::vector<Culture> all = {
      {"en-US", "M/d/yyyy", "h:mm:ss tt", "AM", "PM"},
      {"en-GB", "dd/MM/yyyy", "HH:mm:ss", "AM", "PM"},
      {"de-DE", "dd.MM.yyyy", "HH:mm:ss", "", ""},
      {"fr-FR", "dd/MM/yyyy", "HH:mm:ss", "", ""},
      {"ja-JP", "yyyy/MM/dd", "H:mm:ss", "午前", "午後"},
      {"zh-CN", "yyyy/M/d", "H:mm:ss", "上午", "下午"},
      {"ru-RU", "dd.MM.yyyy", "H:mm:ss", "", ""},
      {"invariant", "MM/dd/yyyy", "HH:mm:ss", "AM", "PM"},
  };
  return all;
}

const Culture& Culture::Current() {
  if (!currentCulture) currentCulture = &All().front();
  return *currentCulture;
}

bool Culture::SetCurrent(std::string_view name) {
  // Accepts locale names as the system spells them: "de_DE.UTF-8" loses its encoding here and
  // becomes "de-DE" below.
  std::string n(name.substr(0, name.find('.')));
  for (char& c : n)
    if (c == '_') c = '-';
  if (n == "C" || n == "POSIX" || n.empty()) n = "invariant";
  for (auto& c : All()) {
    // Equal lengths are required before the comparison, which indexes both names together.
    if (c.name.size() != n.size()) continue;
    bool eq = true;
    for (size_t i = 0; i < n.size(); ++i)
      if (std::tolower((unsigned char)c.name[i]) != std::tolower((unsigned char)n[i])) eq = false;
    if (eq) {
      currentCulture = &c;
      return true;
    }
  }
  // An unknown name leaves the current culture as it was.
  return false;
}

namespace {

// Runs of one pattern letter ("yyyy", "M", "tt") or a literal character.
struct Token {
  char letter;  // 0 for a literal
  int count;
  std::string literal;
};

// Splits a pattern into runs and literals: "M/d/yyyy" gives M once, "/", d once, "/", y four
// times.
std::vector<Token> Tokenize(std::string_view p) {
  std::vector<Token> out;
  for (size_t i = 0; i < p.size();) {
    char c = p[i];
    if (std::string_view("yMdhHmst").find(c) != std::string_view::npos) {
      size_t j = i;
      while (j < p.size() && p[j] == c) ++j;
      out.push_back({c, int(j - i), {}});
      i = j;
    } else {
      // Literal bytes (UTF-8 multibyte stays together).
      size_t j = i + 1;
      while (j < p.size() && (static_cast<unsigned char>(p[j]) & 0xC0) == 0x80) ++j;
      out.push_back({0, 0, std::string(p.substr(i, j - i))});
      i = j;
    }
  }
  return out;
}

}  // namespace

std::string Culture::FormatGeneral(DateTime t) const {
  std::string out;
  auto emit = [&](std::string_view pattern) {
    for (auto& tok : Tokenize(pattern)) {
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
      switch (tok.letter) {
        case 0:
          out += tok.literal;
          break;
        case 'y':
          out += Pad(t.year(), tok.count >= 4 ? 4 : tok.count);
          break;
        case 'M':
          out += Pad(t.month(), tok.count >= 2 ? 2 : 1);
          break;
        case 'd':
          out += Pad(t.day(), tok.count >= 2 ? 2 : 1);
          break;
        case 'h':
          out += Pad(h12, tok.count >= 2 ? 2 : 1);
          break;
        case 'H':
          out += Pad(t.hour(), tok.count >= 2 ? 2 : 1);
          break;
        case 'm':
          out += Pad(t.minute(), tok.count >= 2 ? 2 : 1);
          break;
        case 's':
          out += Pad(t.second(), tok.count >= 2 ? 2 : 1);
          break;
        case 't':
          out += t.hour() < 12 ? am : pm;
          break;
      }
    }
  };
  // Date, one space, time: ParseGeneral joins its pattern the same way, and the two must stay
  // alike. In en-US, 14:07:09 on 5 March 2024 gives "3/5/2024 2:07:09 PM".
  emit(shortDate);
  out += ' ';
  emit(longTime);
  return out;
}

std::optional<DateTime> Culture::ParseGeneral(std::string_view text) const {
  std::string pattern = shortDate + " " + longTime;
  size_t pos = 0;
  // A date field still at -1 fails the range check at the end, while the time fields default to
  // midnight.
  int y = -1, mo = -1, d = -1, h = 0, mi = 0, s = 0;
  int h12 = -1;
  int ampm = -1;
  auto readNumber = [&](int minDigits, int maxDigits, int& outv) {
    size_t start = pos;
    while (pos < text.size() && pos - start < size_t(maxDigits) &&
           std::isdigit(static_cast<unsigned char>(text[pos])))
      ++pos;
    // A doubled pattern letter demands two digits; a single one takes one or two.
    if (pos - start < size_t(minDigits)) return false;
    outv = 0;
    for (size_t i = start; i < pos; ++i) outv = outv * 10 + (text[i] - '0');
    return true;
  };
  for (auto& tok : Tokenize(pattern)) {
    bool ok = true;
    switch (tok.letter) {
      case 0:
        // The position never passes the end of the text, so substr cannot throw; text that is too
        // short simply differs.
        if (text.substr(pos, tok.literal.size()) != tok.literal) return std::nullopt;
        pos += tok.literal.size();
        break;
      case 'y':
        ok = readNumber(4, 4, y);
        break;
      case 'M':
        ok = readNumber(tok.count >= 2 ? 2 : 1, 2, mo);
        break;
      case 'd':
        ok = readNumber(tok.count >= 2 ? 2 : 1, 2, d);
        break;
      case 'h':
        ok = readNumber(tok.count >= 2 ? 2 : 1, 2, h12);
        break;
      case 'H':
        ok = readNumber(tok.count >= 2 ? 2 : 1, 2, h);
        break;
      case 'm':
        ok = readNumber(tok.count >= 2 ? 2 : 1, 2, mi);
        break;
      case 's':
        ok = readNumber(tok.count >= 2 ? 2 : 1, 2, s);
        break;
      case 't':
        // An empty designator would match anywhere, so it is skipped.
        if (!am.empty() && text.substr(pos, am.size()) == am) {
          ampm = 0;
          pos += am.size();
        } else if (!pm.empty() && text.substr(pos, pm.size()) == pm) {
          ampm = 1;
          pos += pm.size();
        } else {
          ok = false;
        }
        break;
    }
    if (!ok) return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  if (h12 >= 0) {
    if (h12 < 1 || h12 > 12 || ampm < 0) return std::nullopt;
    // 12 AM becomes 0, 12 PM stays 12 and 2 PM becomes 14.
    h = (h12 % 12) + (ampm == 1 ? 12 : 0);
  }
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
    return std::nullopt;
  return DateTime::FromCivil(y, mo, d, h, mi, s);
}

}  // namespace engine
