// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frames a splice encodes again: each run of the plan encoded by LAME from the exact samples
// (fed from a few frames before the run so that its first frame decodes as if the stream had
// always been LAME's, and on to a few after), its frames laid on the output's frame grid, and
// their main data packed anew: each as early as the reservoir allows, and the run's last bytes
// left holding the reservoir the copied frame after it reaches back for. Where the bytes do not
// fit, a frame's bit rate is raised.

#include <atomic>
#include <functional>
#include <vector>
#include "engine/mp3/LameStretch.h"
#include "engine/mp3/Mp3SplicePlan.h"

class Mp3SeamFrames {
public:
    // settings: the stream's kind and rate; short blocks are turned off here.
    Mp3SeamFrames(const Mp3SplicePlan::Sources& sources, const Mp3SplicePlan& plan, LameSettings settings);

    // Encodes every run; progress gets the share done (0 to 1); stops early once cancel is set.
    StepError encode(const std::atomic<uint8_t>& cancel, const std::function<void(double)>& progress);

    // The bytes of output frame F of a run.
    const std::vector<uint8_t>& frame(size_t run, int64_t F) const {
        return frames_[run][size_t(F - plan_.runs[run].first)];
    }

private:
    struct NewFrame;
    StepError encodeAndPack(size_t r);
    StepError encodeRun(size_t r, const LameSettings& settings, std::vector<NewFrame>& out);
    // fits is false when the run's bytes do not fit even at the top bit rate.
    StepError packRun(size_t r, std::vector<NewFrame>& frames, bool& fits);
    bool lowerRate(LameSettings& settings) const;

    const Mp3SplicePlan::Sources& sources_;
    const Mp3SplicePlan& plan_;
    LameSettings settings_;
    Mp3Header first_;
    std::vector<std::vector<std::vector<uint8_t>>> frames_;
};

// The quality LAME's VBR mode is given for a stream of this mean bit rate.
int lameVbrQualityFor(int bitRate, bool mpeg1);
