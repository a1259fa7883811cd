#include "app/settings.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/text_file.h"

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
    {"touch_layout", &Settings::touchLayout},
};

// Number keys, with the range a value must lie in.
struct NumberField {
  const char* key;
  float Settings::*member;
  float min, max;
};
const NumberField kNumberFields[] = {
    {"look_sensitivity", &Settings::lookSensitivity, 0.1f, 20.f},
    {"look_sensitivity_vertical", &Settings::lookSensitivityVertical, 0.1f, 20.f},
    {"aim_sensitivity", &Settings::aimSensitivity, 0.1f, 2.f},
    {"music_volume", &Settings::musicVolume, 0.f, 1.f},
    {"effects_volume", &Settings::effectsVolume, 0.f, 1.f},
    {"render_scale", &Settings::renderScale, 0.f, 1.f},
};

// Switches, written true or false.
struct BoolField {
  const char* key;
  bool Settings::*member;
};
const BoolField kBoolFields[] = {
    {"invert_look", &Settings::invertLook},
    {"show_frame_rate", &Settings::showFrameRate},
    {"mission_won", &Settings::missionWon},
};

const BoolField* FindBoolField(const std::string& key) {
  for (const BoolField& f : kBoolFields)
    if (key == f.key) return &f;
  return nullptr;
}

// The words of touch_controls, in the order of menus::TouchControls.
const char* const kTouchControlsWords[] = {"auto", "on", "off"};
constexpr const char* kTouchControlsKey = "touch_controls";

// The words of frame_rate_cap and the cap each stands for.
struct FrameRateWord {
  const char* word;
  int cap;
};
const FrameRateWord kFrameRateWords[] = {{"display", 0}, {"60", 60}, {"30", 30}};
constexpr const char* kFrameRateCapKey = "frame_rate_cap";

const char* FrameRateWordOf(int cap) {
  for (const FrameRateWord& w : kFrameRateWords)
    if (w.cap == cap) return w.word;
  return kFrameRateWords[0].word;
}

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
  out.imbue(std::locale::classic());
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
      double v = 0;
      if (!engine::ParseDecimalNumber(number, v) || !(v >= nf->min && v <= nf->max))
        return fail("the value of " + key + " must be a number from " + Number(nf->min) + " to " +
                    Number(nf->max));
      out.*nf->member = float(v);
      continue;
    }
    if (const BoolField* bf = FindBoolField(key)) {
      std::string word = Trim(value.substr(0, value.find('#')));
      if (word != "true" && word != "false")
        return fail("the value of " + key + " must be true or false");
      out.*bf->member = word == "true";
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
    if (key == kTouchControlsKey) {
      int found = -1;
      for (int i = 0; i < int(std::size(kTouchControlsWords)); ++i)
        if (str == kTouchControlsWords[i]) found = i;
      if (found < 0) return fail("the value of " + key + " must be \"auto\", \"on\" or \"off\"");
      out.touchControls = static_cast<menus::TouchControls>(found);
      known = true;
    }
    if (key == kFrameRateCapKey) {
      const FrameRateWord* found = nullptr;
      for (const FrameRateWord& w : kFrameRateWords)
        if (str == w.word) found = &w;
      if (!found) return fail("the value of " + key + " must be \"display\", \"60\" or \"30\"");
      out.frameRateCap = found->cap;
      known = true;
    }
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

namespace {

// A string as a basic TOML string, quotes included.
std::string Quoted(const std::string& v) {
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
  return "# outpost settings: addresses the menus open in the system browser, and controls.\n"
         "# Lines are key = \"text\" or key = number; lines starting with # are comments.\n"
         "# The settings panel rewrites this file when a setting changes.\n"
         "\n"
         "[links]\n"
         "privacy_policy_url = " +
         Quoted(s.privacyPolicyUrl) + "\nstore_page_url = " + Quoted(s.storePageUrl) +
         "\n"
         "\n"
         "[controls]\n"
         "# How fast the mission camera turns with the mouse, a stick or the look pad (0.1 to "
         "20),\n"
         "# sideways and up and down.\n"
         "look_sensitivity = " +
         Number(s.lookSensitivity) +
         "\nlook_sensitivity_vertical = " + Number(s.lookSensitivityVertical) +
         "\n"
         "# Share of that kept while aiming down sights (0.1 to 2).\n"
         "aim_sensitivity = " +
         Number(s.aimSensitivity) + "\ninvert_look = " + (s.invertLook ? "true" : "false") +
         "\n"
         "# On-screen touch controls in a mission: \"auto\" (on a touch screen), \"on\" or "
         "\"off\".\n" +
         kTouchControlsKey + " = " +
         Quoted(kTouchControlsWords[static_cast<int>(s.touchControls)]) +
         "\n"
         "# Where the touch controls sit, as the layout editor (pause panel) saves it; \"\" for "
         "the\n# stock layout.\n"
         "touch_layout = " +
         Quoted(s.touchLayout) +
         "\n"
         "\n"
         "[sound]\n"
         "# Volume of the menu music and of the sound effects (0 to 1).\n"
         "music_volume = " +
         Number(s.musicVolume) + "\neffects_volume = " + Number(s.effectsVolume) +
         "\n"
         "\n"
         "[display]\n"
         "# Most frames a second: \"display\" (the screen's refresh), \"60\" or \"30\".\n" +
         kFrameRateCapKey + " = " + Quoted(FrameRateWordOf(s.frameRateCap)) +
         "\n"
         "# Draws the frame rate in the bottom-left corner.\n"
         "show_frame_rate = " +
         (s.showFrameRate ? "true" : "false") +
         "\n"
         "# Share of the window the 3D view is drawn at (0.5 to 1), or 0 to let it follow the\n"
         "# frame time so the frame rate holds.\n"
         "render_scale = " +
         Number(s.renderScale) +
         "\n"
         "[progress]\n"
         "# A mission was won: the first mission's card of the controls no longer shows.\n"
         "mission_won = " +
         (s.missionWon ? "true" : "false") + "\n";
}

std::string DefaultSettingsText() {
  return SettingsText(Settings{});
}

bool SaveSettings(const std::string& dataDir, const Settings& settings) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(dataDir) / kSettingsFileName;
  // Written beside the file and renamed over it, so a crash or a full disk half-way leaves the
  // old file whole.
  fs::path temp = path;
  temp += ".tmp";
  {
    const std::string text = SettingsText(settings);
    std::FILE* out = std::fopen(temp.string().c_str(), "wb");
    bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size() &&
                   std::fflush(out) == 0;
    // On disk before the rename, so a power cut cannot leave an empty file in its place.
    if (written) written = ::fsync(::fileno(out)) == 0;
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
