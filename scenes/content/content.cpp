#include "scenes/content/content.h"

#include <future>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/resources.h"

namespace content {
namespace {

// Runs `f` on a helper thread, or later on this one where no thread can be started.
template <class F>
auto Background(F f) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A build without threads cannot even try: the attempt would abort, not throw.
  return std::async(std::launch::deferred, f);
#else
  try {
    return std::async(std::launch::async, f);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, f);
  }
#endif
}

}  // namespace

bool MadeOnFirstLoad(std::string_view clipName) {
  // The biggest clips (1.3 to 1.9 MB each), and a mission plays one bed of the three: made by
  // the mission's load, 5 to 8 ms each, instead of being held from the start.
  return clipName.starts_with("ambience/") || clipName == "music/combat";
}

namespace {

void AddLoopMaker(const std::string& name) {
  engine::Resources::AddClipMaker(
      name, [name] { return std::make_shared<engine::AudioClip>(MakeClip(name)); });
}

}  // namespace

void ForgetMadeOnFirstLoad() {
  for (const std::string& name : GeneratedClipNames())
    if (MadeOnFirstLoad(name)) AddLoopMaker(name);
}

void RegisterGeneratedContent() {
  // A name already present is kept: a second call is a cheap no-op, and anything a test or
  // scene registered on purpose is not replaced.
  std::vector<std::string> clips, effects;
  for (const std::string& name : GeneratedClipNames())
    if (!engine::Resources::HasClip(name)) clips.push_back(name);

  // Start-up time: nothing is made here. The menu music and the effects are made on two helper
  // threads, each clip's first load waits for its helper; a mission's loops and the textures
  // are made on their first load, which for textures the renderer does ahead while the boot
  // screen shows. Every generator is a
  // pure function, so the result is the same; the helpers touch no shared state.
  using Clip = std::shared_ptr<engine::AudioClip>;
  for (const std::string& name : clips) {
    if (MadeOnFirstLoad(name)) {
      AddLoopMaker(name);
      continue;
    }
    if (name != "music/menu") {
      effects.push_back(name);
      continue;
    }
    // The helper hands over the clip itself: copying it out of the future held the 3 MB track
    // twice until the maker went.
    std::shared_future<Clip> music =
        Background([] { return std::make_shared<engine::AudioClip>(MakeMenuMusic()); }).share();
    engine::Resources::AddClipMaker(name, [music] { return music.get(); });
  }
  if (!effects.empty()) {
    std::shared_future<std::vector<Clip>> made =
        Background([effects] {
          std::vector<Clip> out;
          for (const std::string& name : effects)
            out.push_back(std::make_shared<engine::AudioClip>(MakeClip(name)));
          return out;
        }).share();
    for (size_t i = 0; i < effects.size(); ++i)
      engine::Resources::AddClipMaker(effects[i], [made, i] { return made.get()[i]; });
  }

  for (const std::string& name : GeneratedTextureNames())
    if (!engine::Resources::HasTexture(name))
      engine::Resources::AddTextureMaker(
          name, [name] { return std::make_shared<engine::Texture>(MakeTexture(name)); });
}

}  // namespace content
