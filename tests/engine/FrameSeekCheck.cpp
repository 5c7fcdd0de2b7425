// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/FrameSeekCheck.h"

#include <atomic>
#include <gtest/gtest.h>

void expectFramesAsDecodedFromTheStart(PeaksInput& input, const InterleavedAudio& whole, int64_t step) {
    const std::atomic<bool> cancel{false};
    int wrong = 0;
    for (int64_t sought = 0; sought < int64_t(whole.frames()); sought += step) {
        ASSERT_FALSE(input.seekBefore(sought));
        ASSERT_TRUE(input.nextFrame(cancel)) << "after a seek to " << sought;
        const AVFrame* frame = input.frame();
        ASSERT_EQ(frame->format, AV_SAMPLE_FMT_FLTP);
        const int64_t start = input.frameStart();
        ASSERT_LE(start, sought);
        ASSERT_GT(start + frame->nb_samples, sought);
        ASSERT_LE(start + frame->nb_samples, int64_t(whole.frames()));
        for (int i = 0; i < frame->nb_samples; ++i)
            for (int ch = 0; ch < whole.channels; ++ch)
                if (reinterpret_cast<const float*>(frame->extended_data[ch])[i] !=
                        whole.samples[size_t((start + i) * whole.channels + ch)] &&
                    wrong++ < 3)
                    ADD_FAILURE() << "sample " << start + i << " channel " << ch << " after a seek to " << sought;
    }
    EXPECT_EQ(wrong, 0);
}
