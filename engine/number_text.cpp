#include "engine/number_text.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace engine {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether `text` is a plain decimal number as ParseDecimalNumber reads it.
bool IsDecimalSyntax(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == t.size();
}

}  // namespace

bool ParseWholeNumber(std::string_view text, long long& out) {
  // from_chars takes a '-' but not a '+'.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  long long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return false;
  out = v;
  return true;
}

bool ParseUnsignedNumber(std::string_view text, unsigned long long& out) {
  if (text.empty() || !IsDigit(text.front())) return false;
  unsigned long long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return false;
  out = v;
  return true;
}

bool ParseDecimalNumber(std::string_view text, double& out) {
  if (!IsDecimalSyntax(text)) return false;
  // The classic locale reads '.' as the decimal point whatever the process locale says
  // (floating-point from_chars is missing from some standard libraries the game is built with).
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  double v = 0;
  in >> v;
  if (in.fail()) {
    // A value below the smallest double is a failed read too; it is zero in all but name.
    bool tiny = std::fabs(v) < 1.0 && text.find_first_of("eE") != std::string_view::npos;
    if (!tiny) return false;
    v = 0;
  }
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace engine
