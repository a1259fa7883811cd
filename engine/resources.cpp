/*
 * Keeps one registry for textures and one for clips, each a pair of maps: finished items and
 * makers still to run. Registering under a name erases it from the other map, so a name sits in at
 * most one of them. The first load takes the maker out, runs it and stores the result through the
 * matching Add function, so made items are treated just like added ones.
 */
#include "engine/resources.h"

#include <map>
#include <set>

namespace engine {
namespace {
template <class T>
struct Registry {
  std::map<std::string, std::shared_ptr<T>> made;
  std::map<std::string, std::function<std::shared_ptr<T>()>> makers;

  // Does not keep a newly made item; the caller must add it. The maker leaves the map before it
  // runs, so it can register or load other names, and loading its own name finds nothing instead
  // of recursing.
  std::shared_ptr<T> Load(const std::string& name) {
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto m = makers.find(name);
    if (m == makers.end()) return nullptr;
    auto make = std::move(m->second);
    makers.erase(m);
    std::shared_ptr<T> item = make ? make() : nullptr;
    return item;
  }
  std::vector<std::string> Names() const {
    std::set<std::string> all;
    for (auto& [k, v] : made) all.insert(k);
    for (auto& [k, v] : makers) all.insert(k);
    return {all.begin(), all.end()};
  }
};
Registry<Texture>& Textures() {
  static Registry<Texture> r;
  return r;
}
Registry<AudioClip>& Clips() {
  static Registry<AudioClip> r;
  return r;
}
}  // namespace

void Resources::AddTexture(const std::string& name, std::shared_ptr<Texture> tex) {
  if (tex && tex->name.empty()) tex->name = name;
  // Loaded by name and drawn: the renderer's copy is the one that counts.
  if (tex) tex->releaseAfterUpload = true;
  Textures().makers.erase(name);
  Textures().made[name] = std::move(tex);
}
void Resources::AddClip(const std::string& name, std::shared_ptr<AudioClip> clip) {
  if (clip && clip->name.empty()) clip->name = name;
  Clips().makers.erase(name);
  Clips().made[name] = std::move(clip);
}
void Resources::AddTextureMaker(const std::string& name,
                                std::function<std::shared_ptr<Texture>()> make) {
  Textures().made.erase(name);
  Textures().makers[name] = std::move(make);
}
void Resources::AddClipMaker(const std::string& name,
                             std::function<std::shared_ptr<AudioClip>()> make) {
  Clips().made.erase(name);
  Clips().makers[name] = std::move(make);
}
std::shared_ptr<Texture> Resources::LoadTexture(const std::string& name) {
  // Only a name whose maker is still waiting gets past this line. If that maker returns nullptr,
  // the null is stored: later loads return it without another try, and HasTexture stays true.
  if (Textures().made.count(name) || !Textures().makers.count(name)) return Textures().Load(name);
  auto tex = Textures().Load(name);
  AddTexture(name, tex);
  return tex;
}
std::shared_ptr<AudioClip> Resources::LoadClip(const std::string& name) {
  if (Clips().made.count(name) || !Clips().makers.count(name)) return Clips().Load(name);
  auto clip = Clips().Load(name);
  AddClip(name, clip);
  return clip;
}
bool Resources::HasTexture(const std::string& name) {
  return Textures().made.count(name) || Textures().makers.count(name);
}
bool Resources::HasClip(const std::string& name) {
  return Clips().made.count(name) || Clips().makers.count(name);
}
std::vector<std::string> Resources::TextureNames() {
  return Textures().Names();
}
std::vector<std::string> Resources::ClipNames() {
  return Clips().Names();
}

}  // namespace engine
