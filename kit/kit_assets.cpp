#include "kit/kit_assets.h"

#include <map>

#include "engine/primitives.h"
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

engine::GameObject* CreateMuzzleFlash(const std::string& name, engine::GameObject* parent,
                                      float radius) {
  auto* flash = engine::GameObject::Create(name, parent);
  auto* r = flash->AddComponent<engine::Renderer>();
  r->mesh = engine::primitives::Sphere(radius, 8, 6);
  engine::Material m;
  m.color = glm::vec4(1.f, 0.85f, 0.4f, 1.f);
  m.unlit = true;
  m.emission = 1.f;
  m.mainTexture = KitTexture("fx/muzzle");
  r->materials = {m};
  r->castShadows = false;
  // Lights the walls and floor around it for as long as the flash shows.
  auto* light = flash->AddComponent<engine::PointLight>();
  light->color = {1.f, 0.72f, 0.38f};
  light->intensity = 1.6f;
  light->range = 4.5f;
  flash->SetActive(false);
  return flash;
}

}  // namespace kit
