#include <gtest/gtest.h>

#include "engine/base/Exceptions.h"

TEST(Exceptions, CarryTheirMessage) {
    Engine::InvalidOperationException error("boom");
    EXPECT_EQ(error.Message(), "boom");
}
