// Named textures and sound clips. Content code registers them at start-up; game code loads
// them by name ("tietu/yifu_02").
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/render.h"

namespace engine {

struct Resources {
  // Registers under `name`, replacing what was there; an unnamed texture or clip takes the name.
  // A registered texture's pixels may be dropped once a render device holds them.
  static void AddTexture(const std::string& name, std::shared_ptr<Texture> tex);
  static void AddClip(const std::string& name, std::shared_ptr<AudioClip> clip);
  // Registers how to make what goes under `name`: it is made on its first load, then kept as
  // if added. Adding under the name drops the maker. Loads run makers on the calling thread.
  static void AddTextureMaker(const std::string& name,
                              std::function<std::shared_ptr<Texture>()> make);
  static void AddClipMaker(const std::string& name,
                           std::function<std::shared_ptr<AudioClip>()> make);
  // nullptr when nothing is registered under the name.
  static std::shared_ptr<Texture> LoadTexture(const std::string& name);
  static std::shared_ptr<AudioClip> LoadClip(const std::string& name);
  // Whether something is registered under the name, made or still to be made; makes nothing.
  static bool HasTexture(const std::string& name);
  static bool HasClip(const std::string& name);
  // Every registered name (makers' too), sorted.
  static std::vector<std::string> TextureNames();
  static std::vector<std::string> ClipNames();
};

}  // namespace engine
