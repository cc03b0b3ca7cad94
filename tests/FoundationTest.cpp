/*
 * One empty test that passes once PaperEffect.h compiles beside gtest.
 */
#include <gtest/gtest.h>

#include "effect/PaperEffect.h"

TEST(Placeholder, Builds) { SUCCEED(); }
