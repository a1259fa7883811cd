// The browser's entry: starts the game as the command line would (the page passes the
// arguments), then hands the one-frame function to the browser's main loop. Also exports the
// calls the page makes into the game.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/driver.h"
#include "app/options.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "platform/web/page.h"
#include "platform/web/web_backend.h"

namespace {

app::AppHandle gApp;
std::string gScript;  // the script's path as given, for its failure line

void EndRun() {
  emscripten_cancel_main_loop();
  int status = app::Stop(*gApp);
  gApp.reset();
  if (!gScript.empty()) {
    std::string line = status == 0 ? "passed" : platform::web::page::LastErrorLine(gScript + ":");
    if (line.empty()) line = gScript + ":0: failed with status " + std::to_string(status);
    platform::web::page::Finished(line);
  } else {
    platform::web::page::Finished(status == 0 ? "stopped"
                                              : "stopped with status " + std::to_string(status));
  }
}

// The page keeps the last frames' times in milliseconds, for the figures.
EM_JS(void, outpost_page_frame_time, (double ms), {
  if (window.outpostPage) window.outpostPage.frameTime(ms);
});

void OneFrame() {
  if (!gApp) return;
  // The notice and the menu read it this frame: the page's storage may fail at any time.
  engine::Prefs::SetBackingHealth(platform::web::page::SaveHealth());
  double start = emscripten_get_now();
  bool more = app::Frame(*gApp);
  outpost_page_frame_time(emscripten_get_now() - start);
  if (!more) EndRun();
}

}  // namespace

extern "C" {

// The CSS-pixel rectangle of the first active, interactable widget matching `name` as the
// driver's `click` matches it (else of the first active object of that name with a rect, such
// as a touch button), as JSON ({"x","y","width","height"}), or "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* outpost_widget_rect(const char* name) {
  static std::string out;
  out.clear();
  platform::web::WebBackend* backend = platform::web::WebBackend::Current();
  if (!backend || !name) return out.c_str();
  engine::GameObject* object = nullptr;
  if (engine::Selectable* widget = app::Driver::FindClickable(name))
    object = widget->gameObject();
  else
    object = app::Driver::FindObject(name);
  if (!object || !object->GetComponent<engine::RectTransform>()) return out.c_str();
  engine::ScreenRect r = engine::EventSystem::RectOf(object);
  double k = backend->cssPerPixel();
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "{\"x\":%.2f,\"y\":%.2f,\"width\":%.2f,\"height\":%.2f}",
                r.x * k, r.y * k, r.w * k, r.h * k);
  out = buffer;
  return out.c_str();
}

// The text of the first active label matching `name`, or "" (tests read the HUD with it).
EMSCRIPTEN_KEEPALIVE const char* outpost_label_text(const char* name) {
  static std::string out;
  out.clear();
  engine::GameObject* object = name ? app::Driver::FindObject(name) : nullptr;
  if (auto* text = object ? object->GetComponent<engine::Text>() : nullptr) out = text->text;
  return out.c_str();
}

// A saved integer as the game reads it (0 when never written).
EMSCRIPTEN_KEEPALIVE int outpost_saved_int(const char* key) {
  return key && gApp ? engine::Prefs::GetInt(key) : 0;
}

// Switches text to the font file at `path`; the page calls it once the full font arrived.
EMSCRIPTEN_KEEPALIVE int outpost_use_font(const char* path) {
  platform::web::WebBackend* backend = platform::web::WebBackend::Current();
  return backend && path && backend->UseFont(path) ? 1 : 0;
}

}  // extern "C"

int main(int argc, char** argv) {
  std::string error;
  if (auto options = app::ParseOptions(argc, argv, error)) gScript = options->script;
  int status = 0;
  gApp = app::Start(argc, argv, status);
  if (!gApp) {
    platform::web::page::Finished("stopped at start with status " + std::to_string(status));
    return status;
  }
  // 0: the browser's own rate; the loop never returns here.
  emscripten_set_main_loop(OneFrame, 0, false);
  return 0;
}
