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

void RegisterGeneratedContent() {
  // A name already present is kept: a second call is a cheap no-op, and anything a test or
  // scene registered on purpose is not replaced.
  std::vector<std::string> clips, effects;
  for (const std::string& name : GeneratedClipNames())
    if (!engine::Resources::LoadClip(name)) clips.push_back(name);

  // Start-up time: the music and the effects are made on two helper threads while this one
  // makes the textures. Every generator is a pure function, so the result is the same.
  // The helpers touch no shared state; everything is registered here once they are done.
  std::future<engine::AudioClip> music;
  for (const std::string& name : clips) {
    if (name == "music/menu")
      music = Background(MakeMenuMusic);
    else
      effects.push_back(name);
  }
  std::future<std::vector<engine::AudioClip>> madeEffects;
  if (!effects.empty())
    madeEffects = Background([effects] {
      std::vector<engine::AudioClip> out;
      for (const std::string& name : effects) out.push_back(MakeClip(name));
      return out;
    });

  for (const std::string& name : GeneratedTextureNames())
    if (!engine::Resources::LoadTexture(name))
      engine::Resources::AddTexture(name, std::make_shared<engine::Texture>(MakeTexture(name)));
  if (madeEffects.valid())
    for (engine::AudioClip& clip : madeEffects.get()) {
      std::string name = clip.name;
      engine::Resources::AddClip(name, std::make_shared<engine::AudioClip>(std::move(clip)));
    }
  if (music.valid())
    engine::Resources::AddClip("music/menu", std::make_shared<engine::AudioClip>(music.get()));
}

}  // namespace content
