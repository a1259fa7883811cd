// Local date-time and the culture that writes and parses it. Game code reads Clock::Now and
// the current Culture; the app injects a clock for automation and picks the culture.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A local date and time to whole seconds, counted from 0001-01-01 00:00:00.
struct DateTime {
  int64_t seconds = 0;
  // 9999-12-31 23:59:59, the last second the calendar here writes and reads.
  static constexpr int64_t kLastSecond = 315537897599;
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);
  int year() const;
  int month() const;
  int day() const;
  int hour() const;
  int minute() const;
  int second() const;
  // "yyyy-MM-dd HH:mm:ss", whatever the culture; for logs and the command line.
  std::string ToIso() const;
  // Reads "yyyy-M-d" or "yyyy-M-d HH:mm:ss" (a 'T' may stand for the space), years 1..9999;
  // nothing for any other text or a date that does not exist.
  static std::optional<DateTime> ParseIso(std::string_view text);
  bool operator==(const DateTime&) const = default;
  auto operator<=>(const DateTime&) const = default;
};

struct Clock {
  // The current local date-time, from the system or the injected clock.
  static DateTime Now();
  // Replaces the system clock by one that starts at `start` and moves only with frames
  // (AdvanceInjected) and Move.
  static void Inject(DateTime start);
  // Back to the system clock.
  static void UseSystem();
  static bool injected();
  // Moves the injected clock by `seconds` (may be negative); no effect on the system clock.
  // False, and the clock stays put, when the move is not finite or would leave the years
  // 1..9999.
  static bool Move(double seconds);
  // Frame loop only: the injected clock follows real frame time (stopping at 9999-12-31).
  static void AdvanceInjected(double seconds);
};

// How one culture writes its general date-time pattern: short date, a space, long time.
struct Culture {
  std::string name;       // "en-US"
  std::string shortDate;  // .NET-style pattern, e.g. "M/d/yyyy"
  std::string longTime;   // e.g. "h:mm:ss tt"
  std::string am, pm;     // designators for "tt"

  // The general pattern text of `t`.
  std::string FormatGeneral(DateTime t) const;
  // Parses text in this culture's general pattern; nullopt when it does not fit.
  std::optional<DateTime> ParseGeneral(std::string_view text) const;

  // The culture in use; "en-US" until set.
  static const Culture& Current();
  // Selects a culture by name ("de-DE", "de_DE", "de_DE.UTF-8"); false if unknown.
  static bool SetCurrent(std::string_view name);
  static const std::vector<Culture>& All();
};

}  // namespace engine
