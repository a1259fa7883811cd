#include "app/settings.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace app {

namespace {

struct Field {
  const char* key;
  std::string Settings::*member;
};
// Keys of the file and where each goes; any section may hold them.
const Field kFields[] = {
    {"privacy_policy_url", &Settings::privacyPolicyUrl},
    {"store_page_url", &Settings::storePageUrl},
};

// Number keys, with the range a value must lie in.
struct NumberField {
  const char* key;
  float Settings::*member;
  float min, max;
};
const NumberField kNumberFields[] = {
    {"look_sensitivity", &Settings::lookSensitivity, 0.1f, 20.f},
};

const NumberField* FindNumberField(const std::string& key) {
  for (const NumberField& f : kNumberFields)
    if (key == f.key) return &f;
  return nullptr;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool IsBareKey(const std::string& k) {
  if (k.empty()) return false;
  for (char c : k)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

// A basic TOML string after the opening quote: escapes \" \\ \n \t; returns the index just
// past the closing quote, or npos when the string does not close.
size_t ParseQuoted(const std::string& s, size_t i, std::string& out, std::string& why) {
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') return i + 1;
    if (c != '\\') {
      out += c;
      continue;
    }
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

std::string Number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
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
    if (const NumberField* nf = FindNumberField(key)) {
      std::string number = Trim(value.substr(0, value.find('#')));
      char* end = nullptr;
      float v = std::strtof(number.c_str(), &end);
      if (number.empty() || *end != '\0' || !(v >= nf->min && v <= nf->max))
        return fail("the value of " + key + " must be a number from " + Number(nf->min) + " to " +
                    Number(nf->max));
      out.*nf->member = v;
      continue;
    }
    if (value.empty() || value[0] != '"')
      return fail("the value of " + key + " must be a quoted string");
    std::string str, why;
    size_t end = ParseQuoted(value, 1, str, why);
    if (end == std::string::npos) return fail(why);
    std::string after = Trim(value.substr(end));
    if (!after.empty() && after[0] != '#') return fail("unexpected text after the value");
    bool known = false;
    for (const Field& f : kFields)
      if (key == f.key) {
        out.*f.member = str;
        known = true;
      }
    // An unknown key may come from a newer version: say so, keep going.
    if (!known)
      engine::Log::Warning(fileName + ":" + std::to_string(lineNo) + ": unknown setting " + key +
                           " ignored");
  }
  return out;
}

std::string DefaultSettingsText() {
  Settings d;
  return "# outpost settings: addresses the menus open in the system browser, and controls.\n"
         "# Lines are key = \"text\" or key = number; lines starting with # are comments.\n"
         "\n"
         "[links]\n"
         "privacy_policy_url = \"" +
         d.privacyPolicyUrl +
         "\"\n"
         "store_page_url = \"" +
         d.storePageUrl +
         "\"\n"
         "\n"
         "[controls]\n"
         "# How fast the mission camera turns with the mouse, a stick or the look pad (0.1 to "
         "20).\n"
         "look_sensitivity = " +
         Number(d.lookSensitivity) + "\n";
}

Settings LoadSettings(const std::string& dataDir) {
  std::string path = (std::filesystem::path(dataDir) / kSettingsFileName).string();
  Settings result;
  std::error_code dirError;
  const bool folder = std::filesystem::is_directory(path, dirError);
  std::ifstream in;
  if (!folder) in.open(path, std::ios::binary);
  if (folder) {
    engine::Log::Warning(path + ": is a folder, not a settings file; using the default settings");
  } else if (!in) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      std::ofstream outFile(path, std::ios::binary);
      outFile << DefaultSettingsText();
      if (!outFile)
        engine::Log::Warning(path + ": cannot write the default settings; using the defaults");
    } else {
      engine::Log::Warning(path + ": cannot read the settings; using the defaults");
    }
  } else {
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (auto parsed = ParseSettings(text.str(), path, error))
      result = *parsed;
    else
      engine::Log::Warning(error + "; using the default settings");
  }
  SetCurrentSettings(result);
  return result;
}

}  // namespace app
