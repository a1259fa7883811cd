#include "kit/kit_assets.h"

#include <map>

#include "engine/resources.h"

namespace kit {

std::shared_ptr<const engine::AudioClip> KitClip(const std::string& name) {
  if (auto c = engine::Resources::LoadClip(name)) return c;
  // One silent stand-in per name, so a missing sound still marks what it marks (heads).
  static std::map<std::string, std::shared_ptr<engine::AudioClip>> silent;
  auto& c = silent[name];
  if (!c) {
    c = std::make_shared<engine::AudioClip>();
    c->name = name;
  }
  return c;
}

std::shared_ptr<engine::Texture> KitTexture(const std::string& name) {
  return engine::Resources::LoadTexture(name);
}

}  // namespace kit
