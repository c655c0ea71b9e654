/*
 * Fails as soon as a tree node is not exactly 64 bytes.
 */
#include <gtest/gtest.h>

#include "model/node.h"

TEST(NodeLayout, FileHeaderIsCompact) { EXPECT_EQ(sizeof(s_flinfo), 64u); }
