#include "app/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/text_file.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace app {

// Built on the first call and shared by all callers. Its screenshot function starts empty, so test
// it before calling it.
DriverEnvironment& Environment() {
  static DriverEnvironment env;
  return env;
}

namespace {

// The longest `wait` (a day of frames); `frames` takes as many frames.
constexpr int kLongestWaitSeconds = 86400;

// Strips '\r' as well, so a script with Windows line ends reads the same as one without.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  // A blank string has no first character to keep; without this return, substr would throw on
  // npos.
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Everything after the first word of the arguments, spaces kept: the text of commands whose
// last argument is a text ("set-string KEY TEXT"). Empty when there is nothing after the word.
std::string TextAfterFirstWord(const Command& c) {
  // Load has trimmed the front of rest, so the first word's length is also the position of the
  // separator after it. Exactly one separator is skipped: "KEY  two" has a word of 3 and gives "
  // two", with the second space kept.
  size_t word = c.words.empty() ? 0 : c.words[0].size();
  return c.rest.size() > word ? c.rest.substr(word + 1) : "";
}

bool NameMatches(const engine::GameObject* g, const std::string& target) {
  return g->MatchesNameOrPath(target);
}

// Depth-first over every object; stop when fn returns true.
bool Walk(engine::GameObject* g, bool includeHidden,
          const std::function<bool(engine::GameObject*)>& fn) {
  // A destroyed object is passed over together with everything below it.
  if (g->destroyed()) return false;
  // Returning here prunes the whole branch, so testing activeSelf alone is enough: the ancestors
  // on the way down have already passed the same test.
  if (!includeHidden && !g->activeSelf()) return false;
  if (fn(g)) return true;
  for (engine::GameObject* ch : g->children())
    if (Walk(ch, includeHidden, fn)) return true;
  return false;
}

void WalkAll(bool includeHidden, const std::function<bool(engine::GameObject*)>& fn) {
  // A true result ends the search over the remaining roots too, not just over the current tree.
  for (engine::GameObject* r : engine::SceneManager::RootObjects())
    if (Walk(r, includeHidden, fn)) return;
}

// The first object in hierarchy order whose name or path is `nameOrPath`, or nullptr.
engine::GameObject* FirstMatch(bool includeHidden, const std::string& nameOrPath) {
  engine::GameObject* found = nullptr;
  WalkAll(includeHidden, [&](engine::GameObject* g) {
    if (NameMatches(g, nameOrPath)) {
      found = g;
      return true;
    }
    return false;
  });
  return found;
}

// The text an object shows: its Text, an input field's text, or a child caption.
bool TextOf(engine::GameObject* g, std::string& out) {
  // The input field is tried first, so what was typed into it wins over a Text on the same object
  // or on a child. When nothing is found, `out` is left as it was.
  if (auto* f = g->GetComponent<engine::InputField>()) {
    out = f->text();
    return true;
  }
  if (auto* t = g->GetComponent<engine::Text>()) {
    out = t->text;
    return true;
  }
  if (auto* t = g->GetComponentInChildren<engine::Text>(true)) {
    out = t->text;
    return true;
  }
  return false;
}

// Builds one line such as: Play [_Start(1), _Click] (not interactable) "Go".
std::string Describe(engine::GameObject* g) {
  std::string s = g->name();
  if (auto* sel = g->GetComponent<engine::Selectable>()) {
    auto b = sel->Bindings();
    if (!b.empty()) {
      s += " [";
      for (size_t i = 0; i < b.size(); ++i) s += (i ? ", " : "") + b[i];
      s += "]";
    }
    if (!sel->interactable) s += " (not interactable)";
  }
  std::string text;
  // TextOf would also return a child's caption. Asking only for objects with their own text keeps
  // that caption from being printed twice, at the parent and again at the child.
  if (g->GetComponent<engine::Text>() || g->GetComponent<engine::InputField>())
    if (TextOf(g, text)) s += " \"" + text + "\"";
  return s;
}

// Indents two spaces for each level and leaves out hidden branches entirely.
void DumpTree(engine::GameObject* g, int depth, std::ostream& out) {
  if (g->destroyed() || !g->activeSelf()) return;
  out << std::string(depth * 2, ' ') << Describe(g) << "\n";
  for (engine::GameObject* ch : g->children()) DumpTree(ch, depth + 1, out);
}

}  // namespace

engine::GameObject* Driver::FindObject(const std::string& nameOrPath) {
  return FirstMatch(false, nameOrPath);
}

// Shown objects are searched first, so a hidden object that comes earlier in the hierarchy does
// not mask a shown one of the same name. The second walk, over everything, runs only when no shown
// object matches.
engine::GameObject* Driver::FindObjectIncludingHidden(const std::string& nameOrPath) {
  if (auto* active = FindObject(nameOrPath); active && active->activeInHierarchy()) return active;
  return FirstMatch(true, nameOrPath);
}

engine::Selectable* Driver::FindClickable(const std::string& target) {
  engine::Selectable* found = nullptr;
  WalkAll(false, [&](engine::GameObject* g) {
    // Goes through all components because one object may carry several widgets. A disabled or
    // non-interactable one is skipped and the walk goes on, so a later widget with the same name
    // can still be the match.
    for (auto& c : g->components()) {
      auto* sel = dynamic_cast<engine::Selectable*>(c.get());
      if (!sel || !sel->enabled() || !sel->interactable) continue;
      bool match = NameMatches(g, target);
      if (!match)
        for (auto& b : sel->Bindings())
          if (b == target) match = true;
      if (match) {
        found = sel;
        return true;
      }
    }
    return false;
  });
  return found;
}

// When this returns false the run has already ended with a message, so the caller should simply
// return Done.
bool Driver::ParseInt(const std::string& text, long long& out) {
  if (engine::ParseWholeNumber(text, out)) return true;
  Fail("expected an integer, found \"" + text + "\"");
  return false;
}

bool Driver::ParseFloat(const std::string& text, double& out) {
  // Script numbers are seconds, hours, damage and stats: far inside this, and a value beyond
  // it would overflow whatever it is turned into.
  constexpr double kLargest = 1e12;
  // The comparison is also false for NaN and infinity, so neither gets through. On a false return,
  // `out` may already hold the rejected value.
  if (engine::ParseDecimalNumber(text, out) && std::fabs(out) <= kLargest) return true;
  Fail("expected a number from -1e12 to 1e12, found \"" + text + "\"");
  return false;
}

bool Driver::Load(const std::string& path) {
  path_ = path;
  const engine::FileText file = engine::ReadTextFile(path);
  if (!file.ok()) {
    std::fprintf(stderr, "%s; no script run\n", file.error.c_str());
    return false;
  }
  std::istringstream in(file.text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    Command c;
    c.line = n;
    size_t sp = t.find(' ');
    c.name = t.substr(0, sp);
    c.rest = sp == std::string::npos ? "" : Trim(t.substr(sp + 1));
    std::istringstream ws(c.rest);
    for (std::string w; ws >> w;) c.words.push_back(w);
    lines_.push_back(std::move(c));
  }
  for (auto& c : lines_) {
    if (!commands_.count(c.name)) {
      std::fprintf(stderr, "%s:%d: unknown command \"%s\"\n", path.c_str(), c.line, c.name.c_str());
      finished_ = failed_ = true;
      return true;
    }
  }
  return true;
}

// Registering a name a second time replaces the earlier command.
void Driver::Register(const std::string& name, const std::string& usage, CommandFn fn) {
  commands_[name] = {usage, std::move(fn)};
}

// Only the first failure is printed and kept. Fail does not leave the calling command, which must
// return by itself. A failure after Finish still turns the exit status to 1, while Finish after a
// failure does nothing.
void Driver::Fail(const std::string& message) {
  if (failed_) return;
  std::fprintf(stderr, "%s:%d: %s\n", path_.c_str(), currentLine(), message.c_str());
  failed_ = finished_ = true;
}

void Driver::Finish() {
  if (finished_) return;
  finished_ = true;
  std::printf("%s:%d: quit, script passed\n", path_.c_str(), currentLine());
}

void Driver::EndedEarly(const std::string& how) {
  if (finished_) return;
  // The line running now (a wait, a key press) is the one the game ended in; what comes after
  // it never ran.
  const size_t after = std::min(next_ + 1, lines_.size());
  const size_t left = lines_.size() - after;
  if (left == 0 || (left == 1 && lines_.back().name == "quit")) {
    finished_ = true;
    std::printf("%s:%d: %s; nothing but the closing quit was left, script passed\n", path_.c_str(),
                currentLine(), how.c_str());
    return;
  }
  const Command& skipped = lines_[after];
  Fail(how + " here with " + std::to_string(left) + " command" + (left == 1 ? "" : "s") +
       " not run, from line " + std::to_string(skipped.line) + " (" + skipped.name +
       "); a script that ends the game ends with quit");
}

void Driver::Say(const std::string& message) {
  // The flush after this puts the line out at once even when stdout is a pipe or a file, so it
  // keeps its place among the messages on stderr.
  std::printf("%s\n", message.c_str());
  std::fflush(stdout);
}

std::vector<std::pair<std::string, std::string>> Driver::Usage() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& [k, v] : commands_) out.push_back({k, v.usage});
  return out;
}

void Driver::Step() {
  // A frame runs lines until one needs more frames; a hard cap keeps a script of only
  // instant commands from starving the frame loop.
  for (int guard = 0; guard < 10000 && !finished_; ++guard) {
    // An empty script also ends here and passes, with 0 commands.
    if (next_ >= lines_.size()) {
      finished_ = true;
      std::printf("%s: script passed (%zu commands)\n", path_.c_str(), lines_.size());
      return;
    }
    // This points into lines_, so lines_ must not grow while the script runs: a reallocation would
    // leave the pointer dangling.
    current_ = &lines_[next_];
    StepResult r = commands_[current_->name].fn(*this, *current_);
    // Leaves before next_ moves; current_ still names the line that ended the run.
    if (finished_) return;
    // next_ stays put, so the same Command comes back on the next Step with framesRun one higher.
    // It is 0 on the first call, which is how a command recognises its start.
    if (r == StepResult::Again) {
      ++current_->framesRun;
      return;
    }
    ++next_;
  }
}

// ---- core commands ----

void RegisterCoreCommands(Driver& d) {
  d.Register("click", "click NAME|a/b|_Binding(arg)", [](Driver& dr, Command& c) {
    // The whole rest is the target, so names with spaces work here, unlike in commands that take a
    // second argument.
    engine::Selectable* s = Driver::FindClickable(c.rest);
    if (!s) {
      std::string hint;
      // Only shapes the message. A shown object without any widget also gets the "not
      // interactable" hint.
      if (auto* g = Driver::FindObjectIncludingHidden(c.rest))
        hint = g->activeInHierarchy() ? " (found it, but not interactable)" : " (found it hidden)";
      dr.Fail("no active, interactable widget matches \"" + c.rest + "\"" + hint);
      return StepResult::Done;
    }
    s->Press();
    return StepResult::Done;
  });
  d.Register("type", "type NAME TEXT", [](Driver& dr, Command& c) {
    std::string name = c.words.empty() ? "" : c.words[0];
    std::string text = TextAfterFirstWord(c);
    engine::GameObject* g = Driver::FindObject(name);
    engine::InputField* f = g ? g->GetComponent<engine::InputField>() : nullptr;
    if (!f) {
      // The second try reaches a field by one of its bindings, which FindObject does not look at.
      engine::Selectable* s = Driver::FindClickable(name);
      f = dynamic_cast<engine::InputField*>(s);
    }
    if (!f || !f->isActiveAndEnabled()) {
      dr.Fail("no active input field \"" + name + "\"");
      return StepResult::Done;
    }
    // The text has to be in place before EndEdit, which closes the edit with whatever the field
    // then holds.
    f->SetTextWithoutNotify(text);
    f->EndEdit();
    return StepResult::Done;
  });
  d.Register("wait", "wait SECONDS (real frame time: 60 frames a second)",
             [](Driver& dr, Command& c) {
               double s = 0;
               if (c.words.size() != 1 || !dr.ParseFloat(c.words[0], s)) {
                 // With one word present, ParseFloat has already reported the problem; only a
                 // wrong word count still needs a message.
                 if (c.words.size() != 1) dr.Fail("usage: wait SECONDS");
                 return StepResult::Done;
               }
               if (s < 0 || s > kLongestWaitSeconds) {
                 dr.Fail("wait takes 0 to 86400 seconds, found " + c.words[0]);
                 return StepResult::Done;
               }
               // Time is counted in steps, not measured. "wait 0.5" gives 30 frames: calls with
               // framesRun 0 to 29 return Again and the call with 30 returns Done. "wait 0" is
               // done on its first call.
               int frames = int(std::lround(s * 60.0));
               return c.framesRun >= frames ? StepResult::Done : StepResult::Again;
             });
  d.Register("frames", "frames N", [](Driver& dr, Command& c) {
    long long n = 0;
    if (c.words.size() != 1 || !dr.ParseInt(c.words[0], n)) {
      if (c.words.size() != 1) dr.Fail("usage: frames N");
      return StepResult::Done;
    }
    if (n < 0 || n > kLongestWaitSeconds * 60) {
      dr.Fail("frames takes 0 to 5184000 frames, found " + c.words[0]);
      return StepResult::Done;
    }
    return c.framesRun >= n ? StepResult::Done : StepResult::Again;
  });
  d.Register("set-int", "set-int KEY V", [](Driver& dr, Command& c) {
    long long v = 0;
    if (c.words.size() != 2) {
      dr.Fail("usage: set-int KEY V");
      return StepResult::Done;
    }
    if (!dr.ParseInt(c.words[1], v)) return StepResult::Done;
    // Checked before the cast below, which would otherwise store a different number without
    // notice.
    if (v < INT32_MIN || v > INT32_MAX) {
      dr.Fail("value out of the 32-bit range: " + c.words[1]);
      return StepResult::Done;
    }
    engine::Prefs::SetInt(c.words[0], int32_t(v));
    return StepResult::Done;
  });
  d.Register("set-string", "set-string KEY TEXT", [](Driver& dr, Command& c) {
    if (c.words.empty()) {
      dr.Fail("usage: set-string KEY TEXT");
      return StepResult::Done;
    }
    // "set-string KEY" with nothing after the key stores an empty text.
    std::string text = TextAfterFirstWord(c);
    engine::Prefs::SetString(c.words[0], text);
    return StepResult::Done;
  });
  d.Register("expect-int", "expect-int KEY V", [](Driver& dr, Command& c) {
    long long v = 0;
    if (c.words.size() != 2) {
      dr.Fail("usage: expect-int KEY V");
      return StepResult::Done;
    }
    if (!dr.ParseInt(c.words[1], v)) return StepResult::Done;
    int32_t got = engine::Prefs::GetInt(c.words[0]);
    // The stored value is widened for the comparison, so a V outside the 32-bit range simply never
    // matches.
    if (got != v)
      dr.Fail("expected " + c.words[0] + " = " + c.words[1] + ", found " + std::to_string(got));
    return StepResult::Done;
  });
  d.Register("expect-string", "expect-string KEY TEXT", [](Driver& dr, Command& c) {
    if (c.words.empty()) {
      dr.Fail("usage: expect-string KEY TEXT");
      return StepResult::Done;
    }
    std::string want = TextAfterFirstWord(c);
    std::string got = engine::Prefs::GetString(c.words[0]);
    if (got != want)
      dr.Fail("expected " + c.words[0] + " = \"" + want + "\", found \"" + got + "\"");
    return StepResult::Done;
  });
  d.Register("expect-missing", "expect-missing KEY (never written)", [](Driver& dr, Command& c) {
    if (engine::Prefs::HasKey(c.rest))
      dr.Fail("expected " + c.rest + " to be missing, but it exists");
    return StepResult::Done;
  });
  d.Register("expect-text", "expect-text NAME TEXT (whole label text)", [](Driver& dr, Command& c) {
    std::string name = c.words.empty() ? "" : c.words[0];
    std::string want = TextAfterFirstWord(c);
    // Hidden labels can be checked too; use expect-shown as well when visibility matters.
    engine::GameObject* g = Driver::FindObjectIncludingHidden(name);
    std::string got;
    if (!g || !TextOf(g, got)) {
      dr.Fail("no label \"" + name + "\"");
      return StepResult::Done;
    }
    if (got != want)
      dr.Fail("expected " + name + " to read \"" + want + "\", found \"" + got + "\"");
    return StepResult::Done;
  });
  d.Register("expect-shown", "expect-shown NAME", [](Driver& dr, Command& c) {
    engine::GameObject* g = Driver::FindObjectIncludingHidden(c.rest);
    if (!g)
      dr.Fail("no object \"" + c.rest + "\"");
    else if (!g->activeInHierarchy())
      dr.Fail("expected " + c.rest + " shown, found it hidden" +
              (g->activeSelf() ? std::string(" (a parent is hidden)") : std::string()));
    return StepResult::Done;
  });
  d.Register("expect-hidden", "expect-hidden NAME", [](Driver& dr, Command& c) {
    engine::GameObject* g = Driver::FindObjectIncludingHidden(c.rest);
    // A missing object fails instead of counting as hidden, so a misspelled name cannot pass.
    if (!g)
      dr.Fail("no object \"" + c.rest + "\"");
    else if (g->activeInHierarchy())
      dr.Fail("expected " + c.rest + " hidden, found it shown");
    return StepResult::Done;
  });
  d.Register("expect-interactable", "expect-interactable NAME true|false",
             [](Driver& dr, Command& c) {
               engine::GameObject* g =
                   c.words.empty() ? nullptr : Driver::FindObjectIncludingHidden(c.words[0]);
               auto* s = g ? g->GetComponent<engine::Selectable>() : nullptr;
               if (!s || c.words.size() != 2) {
                 dr.Fail("usage: expect-interactable NAME true|false (a widget)");
                 return StepResult::Done;
               }
               // Any second word other than "true" or "1" is taken as false.
               bool want = c.words[1] == "true" || c.words[1] == "1";
               if (s->interactable != want)
                 dr.Fail("expected " + c.words[0] + " interactable = " + c.words[1]);
               return StepResult::Done;
             });
  d.Register("expect-scene", "expect-scene NAME (the active scene)", [](Driver& dr, Command& c) {
    std::string got = engine::SceneManager::ActiveSceneName();
    if (got != c.rest) dr.Fail("expected scene " + c.rest + ", found " + got);
    return StepResult::Done;
  });
  d.Register("expect-loaded", "expect-loaded NAME (a loaded scene, additive too)",
             [](Driver& dr, Command& c) {
               if (!engine::SceneManager::IsLoaded(c.rest))
                 dr.Fail("scene " + c.rest + " is not loaded");
               return StepResult::Done;
             });
  d.Register("expect-timescale", "expect-timescale V", [](Driver& dr, Command& c) {
    double v = 0;
    if (!dr.ParseFloat(c.rest, v)) return StepResult::Done;
    // The margin is needed because decimals such as 0.1 have no exact binary form.
    if (std::fabs(engine::Time::timeScale - v) > 1e-6)
      dr.Fail("expected time scale " + c.rest + ", found " +
              std::to_string(engine::Time::timeScale));
    return StepResult::Done;
  });
  d.Register("expect-log", "expect-log TEXT N (exact log lines since start)",
             [](Driver& dr, Command& c) {
               // Splits at the last space because the text may contain spaces: "Wave 2 started 1"
               // looks for "Wave 2 started" once. A count of 0 checks that the line was never
               // logged.
               size_t sp = c.rest.rfind(' ');
               long long n = 0;
               if (sp == std::string::npos) {
                 dr.Fail("usage: expect-log TEXT N");
                 return StepResult::Done;
               }
               if (!dr.ParseInt(c.rest.substr(sp + 1), n)) return StepResult::Done;
               std::string text = c.rest.substr(0, sp);
               int got = engine::Log::Count(text);
               if (got != n)
                 dr.Fail("expected log line \"" + text + "\" " + std::to_string(n) +
                         " times, found " + std::to_string(got));
               return StepResult::Done;
             });
  d.Register("expect-sound", "expect-sound CLIP N (audible plays since start)",
             [](Driver& dr, Command& c) {
               long long n = 0;
               if (c.words.size() != 2 || !dr.ParseInt(c.words[1], n)) {
                 if (c.words.size() != 2) dr.Fail("usage: expect-sound CLIP N");
                 return StepResult::Done;
               }
               int got = 0;
               // Plays that were logged but not audible are left out of the count.
               for (auto& p : engine::Audio::Mixer().playLog())
                 if (p.clip == c.words[0] && p.audible) ++got;
               if (got != n)
                 dr.Fail("expected " + c.words[1] + " audible plays of " + c.words[0] + ", found " +
                         std::to_string(got));
               return StepResult::Done;
             });
  d.Register("clock", "clock +H | clock -H (hours; moves the injected clock)",
             [](Driver& dr, Command& c) {
               double h = 0;
               std::string t = c.rest;
               // Only '+' is removed; a minus stays for ParseFloat. "+1.5" moves the clock by 5400
               // seconds and "-2" by -7200.
               if (!t.empty() && t[0] == '+') t = t.substr(1);
               if (!dr.ParseFloat(t, h)) return StepResult::Done;
               if (!engine::Clock::injected()) {
                 dr.Fail("the clock is not injected");
                 return StepResult::Done;
               }
               if (!engine::Clock::Move(h * 3600.0))
                 dr.Fail("clock " + c.rest + " would move the clock from " +
                         engine::Clock::Now().ToIso() + " outside the years 1 to 9999");
               return StepResult::Done;
             });
  d.Register("load-scene", "load-scene NAME (replacing, at once)", [](Driver& dr, Command& c) {
    // Checked first so that a wrong name ends the script with a message. After the load, the next
    // line runs within the same Step.
    if (!engine::SceneManager::IsRegistered(c.rest)) {
      dr.Fail("no scene named " + c.rest);
      return StepResult::Done;
    }
    engine::SceneManager::LoadImmediately(c.rest);
    return StepResult::Done;
  });
  d.Register("screenshot", "screenshot FILE.png", [](Driver& dr, Command& c) {
    auto& env = Environment();
    // The function is tested first because calling an empty std::function throws. An unset one and
    // a failed write give the same message.
    if (!env.screenshot || !env.screenshot(c.rest)) dr.Fail("could not write screenshot " + c.rest);
    return StepResult::Done;
  });
  d.Register("echo", "echo TEXT (prints it)", [](Driver& dr, Command& c) {
    dr.Say(c.rest);
    return StepResult::Done;
  });
  d.Register("print", "print NAME (prints a label's text)", [](Driver& dr, Command& c) {
    engine::GameObject* g = Driver::FindObjectIncludingHidden(c.rest);
    std::string text;
    // Unlike expect-text, a missing label is printed as "(none)" and the script goes on.
    if (!g || !TextOf(g, text))
      dr.Say(c.rest + ": (none)");
    else
      dr.Say(c.rest + ": " + text);
    return StepResult::Done;
  });
  d.Register("dump", "dump (prints the shown objects and the saved keys)",
             [](Driver& dr, Command&) {
               std::ostringstream out;
               out << "scenes:";
               for (auto& s : engine::SceneManager::LoadedSceneNames()) out << " " << s;
               out << "  (active " << engine::SceneManager::ActiveSceneName() << ")\n";
               for (engine::GameObject* r : engine::SceneManager::RootObjects())
                 DumpTree(r, 1, out);
               out << "saved keys:\n";
               for (auto& e : engine::Prefs::Store().All()) {
                 out << "  " << e.key << "=";
                 // Values are expected to be either an int32_t or a string; std::get would throw
                 // on a third type, so a new one needs its own branch here.
                 if (auto* i = std::get_if<int32_t>(&e.value))
                   out << *i;
                 else
                   out << "\"" << std::get<std::string>(e.value) << "\"";
                 out << "\n";
               }
               dr.Say(out.str());
               return StepResult::Done;
             });
  d.Register("quit", "quit (ends the script, passing)", [](Driver& dr, Command&) {
    dr.Finish();
    return StepResult::Done;
  });
}

// The order of the groups matters only if two share a command name; the later one would then win.
void RegisterAllCommands(Driver& d) {
  RegisterCoreCommands(d);
  RegisterAdsCommands(d);
  RegisterMissionCommands(d);
  RegisterKitCommands(d);
  RegisterBotCommands(d);
  RegisterInputCommands(d);
}

}  // namespace app
