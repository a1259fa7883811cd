// Named sounds and textures the kit uses, loaded from engine::Resources, and the muzzle flash
// built from them. Kit code calls these; a name nobody registered gives a silent clip (still
// named) or no texture, never a failure.
#pragma once
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/render.h"

namespace kit {

// The clip registered under `name`, or a silent clip of that name.
std::shared_ptr<const engine::AudioClip> KitClip(const std::string& name);
// The texture registered under `name`, or nullptr.
std::shared_ptr<engine::Texture> KitTexture(const std::string& name);
// A hidden glowing sphere of `radius` metres named `name` under `parent`, casting no shadow;
// the gun that owns it shows it for the moment of a shot.
engine::GameObject* CreateMuzzleFlash(const std::string& name, engine::GameObject* parent,
                                      float radius);

}  // namespace kit
