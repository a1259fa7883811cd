#include "app/settings.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string_view>
#include <variant>

#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/text_file.h"

namespace app {

namespace {

using menus::ChoiceSetting;
using menus::NumberSetting;
using menus::SettingChoice;
using menus::SettingRow;
using menus::SwitchSetting;
using menus::TextSetting;

// Any section may hold any key; the row says how its value reads.
const SettingRow* FindRow(const std::string& key) {
  for (const SettingRow& row : menus::kSettingRows)
    if (key == row.key) return &row;
  return nullptr;
}

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The carriage return is in the set because getline removes only the line feed, so a file with
// CRLF endings leaves one on every line. For " a b \r" the first kept index is 1 and the last is
// 3, which gives the three characters "a b". A line of blanks gives "".
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The cast is needed because isalnum is undefined for negative values, which a plain char can hold
// for bytes above 127.
bool IsBareKey(const std::string& k) {
  if (k.empty()) return false;
  for (char c : k)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

// A basic TOML string after the opening quote: escapes \" \\ \n \t; returns the index just
// past the closing quote, or npos when the string does not close.
size_t ParseQuoted(const std::string& s, size_t i, std::string& out, std::string& why) {
  // Appends to `out`, so the caller passes it empty. For the text "a\"b" with its quotes, i starts
  // at 1, the escape at 2 and 3 adds one quote, and the closing quote at 5 makes the result 6.
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') return i + 1;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character has nothing to escape; this leaves the loop and ends as an
    // unclosed string.
    if (++i >= s.size()) break;
    switch (s[i]) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      default:
        why = std::string("unknown escape \\") + s[i];
        return std::string::npos;
    }
  }
  if (why.empty()) why = "the string does not end with a quote";
  return std::string::npos;
}

// The classic locale keeps the decimal point a dot and adds no digit grouping, whatever the global
// locale is. The stream's default precision keeps six significant digits, so 0.7f is written as
// 0.7 and 1.2345678f as 1.23457.
std::string Number(float v) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << v;
  return out.str();
}

// "\"auto\", \"on\" or \"off\"": the words a choice may take.
std::string WordsText(std::span<const SettingChoice> choices) {
  std::string out;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) out += i + 1 == choices.size() ? " or " : ", ";
    out += std::string("\"") + choices[i].word + "\"";
  }
  return out;
}

// The value of a string line, after `key =`: a quoted string, then nothing or a comment.
std::optional<std::string> QuotedValue(const std::string& value, std::string& why) {
  if (value.empty() || value[0] != '"') return std::nullopt;
  std::string str;
  size_t end = ParseQuoted(value, 1, str, why);
  if (end == std::string::npos) return std::nullopt;
  std::string after = Trim(value.substr(end));
  if (!after.empty() && after[0] != '#') {
    why = "unexpected text after the value";
    return std::nullopt;
  }
  return str;
}

}  // namespace

std::optional<Settings> ParseSettings(const std::string& text, const std::string& fileName,
                                      std::string& error) {
  Settings out;
  // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of line 1.
  const bool bom = text.rfind("\xEF\xBB\xBF", 0) == 0;
  std::istringstream in(bom ? text.substr(3) : text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    error = fileName + ":" + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      std::string rest = close == std::string::npos ? "" : Trim(line.substr(close + 1));
      if (close == std::string::npos || !IsBareKey(Trim(line.substr(1, close - 1))) ||
          !(rest.empty() || rest[0] == '#'))
        return fail("a section header must look like [name]");
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) return fail("expected key = \"text\"");
    std::string key = Trim(line.substr(0, eq));
    if (!IsBareKey(key)) return fail("\"" + key + "\" is not a valid key");
    std::string value = Trim(line.substr(eq + 1));
    // A bare value (number or word) ends at a comment.
    const std::string bare = Trim(value.substr(0, value.find('#')));
    const SettingRow* row = FindRow(key);
    if (!row) {
      // An unknown key may come from a newer version: say so, keep going, whatever its kind.
      std::string why;
      if (value.empty() || (value[0] == '"' && !QuotedValue(value, why)))
        return fail(why.empty() ? "the value of " + key + " is missing" : why);
      engine::Log::Warning(fileName + ":" + std::to_string(lineNo) + ": unknown setting " + key +
                           " ignored");
      continue;
    }
    std::string why;
    const std::optional<std::string> problem = std::visit(
        Overloaded{
            [&](const TextSetting& v) -> std::optional<std::string> {
              std::optional<std::string> str = QuotedValue(value, why);
              if (!str)
                return why.empty() ? "the value of " + key + " must be a quoted string" : why;
              out.*v.member = *str;
              return std::nullopt;
            },
            [&](const NumberSetting& v) -> std::optional<std::string> {
              double number = 0;
              if (!engine::ParseDecimalNumber(bare, number) ||
                  !(number >= v.min && number <= v.max))
                return "the value of " + key + " must be a number from " + Number(v.min) + " to " +
                       Number(v.max);
              out.*v.member = float(number);
              return std::nullopt;
            },
            [&](const SwitchSetting& v) -> std::optional<std::string> {
              if (bare != "true" && bare != "false")
                return "the value of " + key + " must be true or false";
              out.*v.member = bare == "true";
              return std::nullopt;
            },
            [&](const ChoiceSetting& v) -> std::optional<std::string> {
              const std::string words = "the value of " + key + " must be " + WordsText(v.choices);
              std::optional<std::string> str = QuotedValue(value, why);
              if (!str) return value.empty() || value[0] != '"' || why.empty() ? words : why;
              for (const SettingChoice& c : v.choices)
                if (*str == c.word) {
                  v.set(out, c.value);
                  return std::nullopt;
                }
              return words;
            },
        },
        row->value);
    if (problem) return fail(*problem);
  }
  return out;
}

namespace {

// A string as a basic TOML string, quotes included.
std::string Quoted(const std::string& v) {
  // Writes the same four escapes that ParseQuoted reads. A quote or backslash gets a backslash in
  // front and is then added by the last line of the loop, while a newline or tab is replaced whole
  // and skips that line.
  std::string out = "\"";
  for (char c : v) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '\t') {
      out += "\\t";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string SettingsText(const Settings& s) {
  std::string out =
      "# outpost settings: addresses the menus open in the system browser, and controls.\n"
      "# Lines are key = \"text\" or key = number; lines starting with # are comments.\n"
      "# The settings panel rewrites this file when a setting changes.\n";
  const char* section = nullptr;
  for (const SettingRow& row : menus::kSettingRows) {
    if (!section || std::string_view(section) != row.section) {
      section = row.section;
      out += std::string("\n[") + section + "]\n";
    }
    for (std::string_view comment = row.comment; !comment.empty();) {
      const size_t end = comment.find('\n');
      out += "# " + std::string(comment.substr(0, end)) + "\n";
      comment = end == std::string_view::npos ? "" : comment.substr(end + 1);
    }
    out +=
        std::string(row.key) + " = " +
        std::visit(
            Overloaded{
                [&](const TextSetting& v) { return Quoted(s.*v.member); },
                [&](const NumberSetting& v) { return Number(s.*v.member); },
                [&](const SwitchSetting& v) { return std::string(s.*v.member ? "true" : "false"); },
                [&](const ChoiceSetting& v) {
                  const int now = v.get(s);
                  for (const SettingChoice& c : v.choices)
                    if (c.value == now) return Quoted(c.word);
                  // A value no word stands for is written as the default.
                  for (const SettingChoice& c : v.choices)
                    if (c.value == v.fallback) return Quoted(c.word);
                  return Quoted(v.choices.front().word);
                },
            },
            row.value) +
        "\n";
  }
  return out;
}

// Uses a default-constructed Settings, so the member initialisers are the one place that holds the
// defaults.
std::string DefaultSettingsText() {
  return SettingsText(Settings{});
}

bool SaveSettings(const std::string& dataDir, const Settings& settings) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(dataDir) / kSettingsFileName;
  // Written beside the file and renamed over it, so a crash or a full disk half-way leaves the
  // old file whole.
  fs::path temp = path;
  // Staying in the same directory keeps both names on one file system, which rename needs.
  temp += ".tmp";
  {
    const std::string text = SettingsText(settings);
    std::FILE* out = std::fopen(temp.string().c_str(), "wb");
    // Each step runs only if the one before it worked, so a failed open never reaches fwrite. The
    // flush hands stdio's buffer to the kernel; fsync works on the descriptor and would not see
    // bytes still in that buffer.
    bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size() &&
                   std::fflush(out) == 0;
    // On disk before the rename, so a power cut cannot leave an empty file in its place.
    if (written) written = ::fsync(::fileno(out)) == 0;
    // Closes the file even after a failed write, so the handle is not leaked, and treats an error
    // on closing as a failed save.
    if (out && std::fclose(out) != 0) written = false;
    if (!written) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      engine::Log::Warning(path.string() + ": cannot write the settings");
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    engine::Log::Warning(path.string() + ": cannot replace the settings file");
    return false;
  }
  return true;
}

Settings LoadSettings(const std::string& dataDir) {
  std::string path = (std::filesystem::path(dataDir) / kSettingsFileName).string();
  Settings result;
  bool unreadable = false;  // something is there but did not read as settings
  const engine::FileText file = engine::ReadTextFile(path);
  if (file.problem == engine::FileProblem::Missing) {
    if (!SaveSettings(dataDir, result))
      engine::Log::Warning(path + ": cannot write the default settings; using the defaults");
  } else if (file.problem == engine::FileProblem::NotAFile) {
    // A folder or a device is not the player's file: it is left where it is.
    engine::Log::Warning(file.error + "; using the default settings");
  } else if (!file.ok()) {
    // Too large or failing to read: kept aside on the first save rather than written over.
    engine::Log::Warning(file.error + "; using the default settings");
    unreadable = file.problem == engine::FileProblem::TooLarge;
  } else {
    std::string error;
    if (auto parsed = ParseSettings(file.text, path, error)) {
      result = *parsed;
    } else {
      engine::Log::Warning(error + "; using the default settings");
      unreadable = true;
    }
  }
  SetCurrentSettings(result);
  // The settings panel saves through this. A file that did not parse is kept beside the new
  // one (settings.toml.bad) the first time, so the player's own lines are not lost.
  menus::SetSettingsSaver([dataDir, path, unreadable](const Settings& s) mutable {
    if (unreadable) {
      std::error_code ec;
      std::filesystem::rename(path, path + ".bad", ec);
      if (ec) {
        engine::Log::Warning(path + ": cannot keep the unreadable file aside; settings not saved");
        return false;
      }
      engine::Log::Warning(path + ": could not be read; kept as " + path + ".bad");
      unreadable = false;
    }
    return SaveSettings(dataDir, s);
  });
  return result;
}

}  // namespace app
