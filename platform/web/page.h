// Calls from the game into the page around it (platform/web/page/page.js). The web backend and
// the web main call these; the page never calls back through them.
#pragma once
#include <string>

#include "engine/prefs.h"

namespace platform::web::page {

// The game has its window: hide the loading screen.
void Started();
// End of a frame in scene `sceneName`: the page pushes pending save writes to IndexedDB.
void FrameDone(const std::string& sceneName);
// A script run ended: `status` is "passed" or the failure line ("FILE:LINE: ...").
void Finished(const std::string& status);
// Opens an http(s) link in a new tab without giving it this page; false if refused.
bool OpenLink(const std::string& url);
// The last line the game wrote to stderr that starts with `prefix`, or "".
std::string LastErrorLine(const std::string& prefix);
// Whether the page keeps the save folder in the browser's storage, and why not (no path).
engine::WriteHealth SaveHealth();

}  // namespace platform::web::page
