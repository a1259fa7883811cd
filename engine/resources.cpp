#include "engine/resources.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<Texture>>& Textures() {
  static std::map<std::string, std::shared_ptr<Texture>> m;
  return m;
}
std::map<std::string, std::shared_ptr<AudioClip>>& Clips() {
  static std::map<std::string, std::shared_ptr<AudioClip>> m;
  return m;
}
}  // namespace

void Resources::AddTexture(const std::string& name, std::shared_ptr<Texture> tex) {
  if (tex && tex->name.empty()) tex->name = name;
  // Loaded by name and drawn: the renderer's copy is the one that counts.
  if (tex) tex->releaseAfterUpload = true;
  Textures()[name] = std::move(tex);
}
void Resources::AddClip(const std::string& name, std::shared_ptr<AudioClip> clip) {
  if (clip && clip->name.empty()) clip->name = name;
  Clips()[name] = std::move(clip);
}
std::shared_ptr<Texture> Resources::LoadTexture(const std::string& name) {
  auto it = Textures().find(name);
  return it == Textures().end() ? nullptr : it->second;
}
std::shared_ptr<AudioClip> Resources::LoadClip(const std::string& name) {
  auto it = Clips().find(name);
  return it == Clips().end() ? nullptr : it->second;
}
std::vector<std::string> Resources::TextureNames() {
  std::vector<std::string> out;
  for (auto& [k, v] : Textures()) out.push_back(k);
  return out;
}
std::vector<std::string> Resources::ClipNames() {
  std::vector<std::string> out;
  for (auto& [k, v] : Clips()) out.push_back(k);
  return out;
}

}  // namespace engine
