#include "scenes/content/content.h"

#include <future>
#include <memory>

#include "engine/resources.h"

namespace content {

void RegisterGeneratedContent() {
  // The music is the one big piece: make it beside the textures instead of after them.
  std::future<engine::AudioClip> music;
  if (!engine::Resources::LoadClip("music/menu"))
    music = std::async(std::launch::async, MakeMenuMusic);

  // A name already present is kept: a second call is a cheap no-op, and anything a test or
  // scene registered on purpose is not replaced.
  for (const std::string& name : GeneratedTextureNames())
    if (!engine::Resources::LoadTexture(name))
      engine::Resources::AddTexture(name, std::make_shared<engine::Texture>(MakeTexture(name)));
  for (const std::string& name : GeneratedClipNames()) {
    if (engine::Resources::LoadClip(name)) continue;
    auto clip =
        std::make_shared<engine::AudioClip>(name == "music/menu" ? music.get() : MakeClip(name));
    engine::Resources::AddClip(name, std::move(clip));
  }
}

}  // namespace content
