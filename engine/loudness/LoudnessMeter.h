// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measures the loudness of one file (EBU R128 with its gating, the loudness range, the true
// and sample peaks, the plain RMS level and the noise floor) through the peaks' reading of it:
// the samples a gapless player plays. A long file is measured in stretches on every core, and
// the stretches' gating blocks combine into exactly the figures of one pass (StretchMeter).

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/ffmpeg/StepError.h"
#include "engine/loudness/LoudnessFigures.h"
#include "engine/loudness/LoudnessHistory.h"
#include "engine/loudness/SampleLevels.h"
#include "engine/loudness/StretchMeter.h"

class Mp3FrameIndex;
class PeaksInput;

struct LoudnessOptions {
    // A mono file counts as if played on both speakers of a stereo pair (3 dB louder than one
    // speaker), as broadcast measures a mono programme.
    bool dualMono = false;
    // How many stretches to measure apart; 0 lets the meter choose (one a core, when the file
    // is long enough for the seeks to pay).
    int stretches = 0;
};

class LoudnessMeter {
public:
    explicit LoudnessMeter(std::string path, LoudnessOptions options = {});

    // Reads the whole file. A file that cannot be opened, a read error or running out of memory
    // midway fails: a figure of part of a file would read as the file's.
    StepError measure();
    // Ends a measure under way (from another thread); it then fails.
    void cancel() { cancelled_ = true; }

    LoudnessFigures figures() const { return loudnessFiguresOf(history_, levels_); }
    // The blocks and peaks, to combine with other files' into an album's figures.
    LoudnessHistory takeHistory() { return std::move(history_); }
    // The demuxer's name ("mp3", "ogg", "flac", "mov,mp4,m4a,3gp,3g2,mj2", ...) and the codec,
    // for whoever writes tags.
    const std::string& formatName() const { return formatName_; }
    AVCodecID codec() const { return codec_; }
    // Seconds of audio read so far by every stretch together (from another thread, for progress).
    double secondsRead() const { return secondsRead_.load(std::memory_order_relaxed); }
    // How many stretches the last measure took.
    int stretchCount() const { return int(plan_.size()); }

private:
    void planStretches(PeaksInput& input);
    StepError measureStretch(PeaksInput& input, size_t index, bool fromStart, SampleLevels& levels);
    StepError measureStretchAlone(size_t index, SampleLevels& levels);

    std::string path_;
    LoudnessOptions options_;
    std::atomic<bool> cancelled_{false};
    std::atomic<double> secondsRead_{0};
    int sampleRate_ = 0;
    std::vector<int> channelTypes_;
    int64_t sliceSamples_ = 1;
    std::shared_ptr<const Mp3FrameIndex> mp3Frames_;
    std::vector<StretchBounds> plan_;
    std::vector<LoudnessHistory> stretchHistories_;
    LoudnessHistory history_;
    SampleLevels levels_{1};
    std::string formatName_;
    AVCodecID codec_ = AV_CODEC_ID_NONE;
};
