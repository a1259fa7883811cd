// Numbers written as text in files, scripts and on the command line. Loaders and parsers call
// these; they call only the standard library and read the same whatever the process locale is.
#pragma once
#include <string_view>

namespace engine {

// Reads a whole decimal number with an optional sign ("42", "-7", "+3"); false for any other
// text or a value outside long long.
bool ParseWholeNumber(std::string_view text, long long& out);

// Reads a whole decimal number without a sign ("0" .. "18446744073709551615"); false for any
// other text or a value that does not fit.
bool ParseUnsignedNumber(std::string_view text, unsigned long long& out);

// Reads a decimal number: optional sign, digits with an optional '.' fraction, optional
// exponent ("2", "-0.5", ".25", "1e-3"). No hex, "inf" or "nan"; false too when the value is
// too large for a double. A value too small to tell from zero reads as 0.
bool ParseDecimalNumber(std::string_view text, double& out);

}  // namespace engine
