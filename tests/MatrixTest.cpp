/*
 * One empty test that needs only PaperEffect.h to compile.
 */
#include <gtest/gtest.h>

#include "effect/PaperEffect.h"

TEST(PlaceholderM, Builds) { SUCCEED(); }
