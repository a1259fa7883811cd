// The game's generated art and sound. The app calls RegisterGeneratedContent once at start-up;
// game code then loads textures and clips by name through engine::Resources. Nothing is read
// from disk: every pixel and sample is synthesised here, the same on every run.
#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/render.h"

namespace content {

// Registers every generated texture and clip with engine::Resources. Names already registered
// are left as they are, so calling it again adds nothing and costs next to nothing.
void RegisterGeneratedContent();

// Names of the generated textures, in the order they are made.
std::vector<std::string> GeneratedTextureNames();
// Names of the generated clips, in the order they are made.
std::vector<std::string> GeneratedClipNames();
// True for the clips made on their first load rather than at start-up: a mission's loops (the
// ambience beds and the combat music), which the menus never play.
bool MadeOnFirstLoad(std::string_view clipName);
// Lets Resources go of those clips once made, so that a mission's loops leave memory with the
// mission (what still plays one keeps its copy until it stops); the next load makes them again,
// the same as before.
void ForgetMadeOnFirstLoad();
// True for textures made to repeat seamlessly in both directions.
bool IsTileable(std::string_view textureName);

// Enemy outfit "tietu/yifu_0n" for n = 2..8; n outside that range gives the nearest one.
engine::Texture MakeOutfitTexture(int n);
// Any generated texture by its resource name; a 0x0 texture for a name not generated here.
engine::Texture MakeTexture(std::string_view name);
// How a sky dome looks. `horizon` is its colour on the horizon exactly, so fogged ground meets
// it with no seam; it deepens to `zenith` overhead, clouds cover about `cloudCover` (0..1) of
// it, and a glow stands round the sun, `sunU` across the texture and `sunElevation` radians
// above the horizon.
struct SkyLook {
  glm::vec3 horizon{0.62f, 0.7f, 0.78f}, zenith{0.4f, 0.56f, 0.8f};
  float cloudCover = 0.4f;
  float sunU = 0.f, sunElevation = 0.8f;
};
// A sky dome's texture for a sphere's UVs: u once round the horizon, v from the top pole (0)
// to the bottom one (1), the horizon at v = 0.5; below it, the horizon colour. Clamped at the
// edges; its pixels go once the render device holds them.
engine::Texture MakeSkyDome(const SkyLook& look);
// Any generated clip by its resource name; an empty clip for a name not generated here.
engine::AudioClip MakeClip(std::string_view name);
// The looping menu music: a whole number of bars, continuous across the loop point.
engine::AudioClip MakeMenuMusic();
// The mission's quiet combat loop, continuous across the loop point like the menu's.
engine::AudioClip MakeCombatMusic();

}  // namespace content
