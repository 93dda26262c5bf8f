#include "params/parameters.h"

#include <gtest/gtest.h>

TEST(Params, placeholder) { EXPECT_EQ(Mini::kParamCount, 8u); }
