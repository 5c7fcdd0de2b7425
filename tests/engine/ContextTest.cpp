// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/ConversionContext.h"

// Pins the context's initial state: index -1, counters and flags zero, paths unset up to output
// slot 9999, and a second call returning the same pointer.
TEST(ConversionContext, StartsEmptyAndStaysTheSameInstance) {
    ConversionContext* ctx = conversionContext();
    EXPECT_EQ(ctx->currentIndex.load(), -1);
    EXPECT_EQ(ctx->fileProgress.load(), 0);
    EXPECT_EQ(ctx->abortRequested.load(), 0);
    EXPECT_EQ(ctx->probePath, "");
    EXPECT_EQ(ctx->mp3HoldsAac + ctx->mp3HoldsMp2 + ctx->mp3HoldsPcm + ctx->mp3HoldsFlac, 0);
    EXPECT_EQ(ctx->inputCount, 0);
    EXPECT_EQ(ctx->outputPaths[9999], nullptr);
    EXPECT_EQ(conversionContext(), ctx);
}
