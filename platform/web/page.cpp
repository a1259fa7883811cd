#include "platform/web/page.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// Each bridge does nothing where the page did not set up window.outpostPage (a bare run).
EM_JS(void, outpost_page_started, (), {
  if (window.outpostPage) window.outpostPage.started();
});
EM_JS(void, outpost_page_frame_done, (const char* scene), {
  if (window.outpostPage) window.outpostPage.frameDone(UTF8ToString(scene));
});
EM_JS(void, outpost_page_finished, (const char* status), {
  if (window.outpostPage) window.outpostPage.finished(UTF8ToString(status));
});
EM_JS(int, outpost_page_open_link, (const char* url),
      { return window.outpostPage && window.outpostPage.openLink(UTF8ToString(url)) ? 1 : 0; });
// The caller owns the returned buffer and must free it. lengthBytesUTF8 leaves out the terminating
// zero, hence the extra byte: a 5-byte line gets 6.
EM_JS(char*, outpost_page_last_error, (const char* prefix), {
  var line = window.outpostPage ? window.outpostPage.lastErrorLine(UTF8ToString(prefix)) : "";
  var size = lengthBytesUTF8(line) + 1;
  var out = _malloc(size);
  stringToUTF8(line, out, size);
  return out;
});

// Null while the page keeps the save, else why not (malloc'd).
EM_JS(char*, outpost_page_save_problem, (), {
  var health =
      window.outpostPage && window.outpostPage.saveHealth ? window.outpostPage.saveHealth() : null;
  if (!health || health.saving) return 0;
  var reason = String(health.reason || "the browser's storage refused the save");
  var size = lengthBytesUTF8(reason) + 1;
  var out = _malloc(size);
  stringToUTF8(reason, out, size);
  return out;
});

}  // namespace

namespace platform::web::page {

void Started() {
  outpost_page_started();
}

void FrameDone(const std::string& sceneName) {
  outpost_page_frame_done(sceneName.c_str());
}

void Finished(const std::string& status) {
  outpost_page_finished(status.c_str());
}

bool OpenLink(const std::string& url) {
  return outpost_page_open_link(url.c_str()) != 0;
}

std::string LastErrorLine(const std::string& prefix) {
  char* line = outpost_page_last_error(prefix.c_str());
  std::string out = line ? line : "";
  std::free(line);
  return out;
}

engine::WriteHealth SaveHealth() {
  char* reason = outpost_page_save_problem();
  if (!reason) return {};
  engine::WriteHealth health{false, reason, ""};
  std::free(reason);
  return health;
}

}  // namespace platform::web::page
