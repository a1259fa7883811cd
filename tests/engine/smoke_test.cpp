/*
 * Passes once the test program compiles and links with the world header.
 */
#include <gtest/gtest.h>
#include "engine/world.h"
TEST(Smoke, Builds) { SUCCEED(); }
