// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3Fade.h"

#include <algorithm>
#include <cmath>

#include "engine/gain/LevelEnvelope.h"
#include "engine/mp3/Mp3GranuleGain.h"

namespace {

// Granules silenced at the end beyond those playing its last samples: the one whose overlap
// reaches into them and the one the synthesis filter still remembers.
constexpr int64_t kEndOverlapGranules = 2;

} // namespace

Mp3Fade::Mp3Fade(const Mp3CutPlan& plan, int samplesPerFrame, int64_t fadeIn, int64_t fadeOut)
    : delay_(plan.startSkip),
      played_(plan.rawEnd - plan.rawStart),
      granulesPerFrame_(samplesPerFrame / kGranuleSamples),
      fadeIn_(fadeIn),
      fadeOut_(fadeOut) {}

// The fade's level at the granule's middle, in whole steps down.
int Mp3Fade::stepsOfFade(int64_t into, int64_t length) const {
    const double db = fadeLevelDb(double(into), double(length));
    if (!std::isfinite(db))
        return kSilencedGranule;
    return std::min(int(std::lround(-db / kMp3GainStepDb)), kSilencedGranule);
}

int Mp3Fade::stepsDown(int64_t granule) const {
    const int64_t first = granule * kGranuleSamples - delay_; // its first played sample
    const int64_t middle = first + kGranuleSamples / 2;
    int steps = 0;
    if (fadeIn_ > 0) {
        const int64_t lastSilent = (delay_ + kGranuleSamples - 1) / kGranuleSamples;
        steps = granule <= lastSilent ? kSilencedGranule : stepsOfFade(middle, fadeIn_);
    }
    if (fadeOut_ > 0) {
        const int64_t firstSilent = (delay_ + played_ - kGranuleSamples) / kGranuleSamples - kEndOverlapGranules;
        steps = std::max(steps, granule >= firstSilent ? kSilencedGranule : stepsOfFade(played_ - middle, fadeOut_));
    }
    return steps;
}

void Mp3Fade::apply(uint8_t* frame, const Mp3Header& header, int64_t outFrame) const {
    int steps[2] = {0, 0};
    bool any = false;
    for (int g = 0; g < granulesPerFrame_; ++g) {
        steps[g] = stepsDown(outFrame * granulesPerFrame_ + g);
        any = any || steps[g] > 0;
    }
    if (any)
        lowerGranuleGains(frame, header, steps);
}
