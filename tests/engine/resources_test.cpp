/*
 * Checks that a texture maker runs lazily and its result is cached under its name, and that a
 * texture added directly takes the maker's place. Clips are looked up the same way, with null for
 * an unknown name. The registry is reached through static calls, so the entries use their own
 * "test/" names.
 */
#include "engine/resources.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Resources;

TEST(Resources, AMakerRunsOnceOnTheFirstLoadAndAnAddedTextureReplacesIt) {
  int made = 0;
  Resources::AddTextureMaker("test/made", [&] {
    ++made;
    auto t = std::make_shared<engine::Texture>();
    t->width = t->height = 1;
    t->rgba = {1, 2, 3, 4};
    return t;
  });
  EXPECT_TRUE(Resources::HasTexture("test/made"));
  auto names = Resources::TextureNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "test/made"), names.end());
  EXPECT_EQ(made, 0) << "asking and listing make nothing";

  auto first = Resources::LoadTexture("test/made");
  ASSERT_TRUE(first);
  // The maker leaves the name unset, so loading has to fill it in.
  EXPECT_EQ(first->name, "test/made");
  EXPECT_EQ(Resources::LoadTexture("test/made"), first);
  EXPECT_EQ(made, 1);

  Resources::AddTextureMaker("test/replaced", [&] {
    // Shares the counter with the first maker, so made staying at 1 proves this one did not run.
    ++made;
    return std::make_shared<engine::Texture>();
  });
  auto added = std::make_shared<engine::Texture>();
  Resources::AddTexture("test/replaced", added);
  EXPECT_EQ(Resources::LoadTexture("test/replaced"), added);
  EXPECT_EQ(made, 1) << "the replaced maker never runs";

  EXPECT_FALSE(Resources::HasClip("test/none"));
  EXPECT_EQ(Resources::LoadClip("test/none"), nullptr);
  Resources::AddClipMaker("test/clip", [] { return std::make_shared<engine::AudioClip>(); });
  ASSERT_TRUE(Resources::LoadClip("test/clip"));
  EXPECT_EQ(Resources::LoadClip("test/clip")->name, "test/clip");
}

}  // namespace
