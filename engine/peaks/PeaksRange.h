// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The peaks of one stretch of a stream at a fine resolution, down to single samples: what the
// strip draws when it is zoomed in further than the whole file's peaks reach. Positions are
// those of PeaksInput (sample 0 is the first sample a gapless decoder plays), so the stretch
// lines up with the whole file's peaks.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/peaks/Peaks.h"
#include "engine/peaks/PeaksInput.h"

struct RangePeaks {
    int64_t firstSample = 0; // where bucket 0 starts
    Peaks peaks;             // buckets of peaks.format.samplesPerBucket samples, in order

    int64_t endSample() const { return firstSample + peaks.bucketCount() * peaks.format.samplesPerBucket; }
};

// One file kept open for stretch after stretch, so a seek can use what earlier ones learnt. An
// MP3 file's frames are indexed once, at the first use, and every seek then goes straight to
// the frame's bytes.
class RangeDecoder {
public:
    explicit RangeDecoder(std::string path) : path_(std::move(path)) {}

    // Opens the file and indexes an MP3 file's frames, as the first stretch would; done ahead,
    // it spares the first stretch that wait.
    StepError prepare();
    // Whether seeks go by an MP3 file's frame index (after prepare or a decode).
    bool seeksByFrames() const { return frames_ != nullptr; }

    // Decodes samples [first, first + count) into buckets of `samplesPerBucket` (bucket k holds
    // samples first + k * samplesPerBucket onwards). The buckets stop where the stream does; a
    // stretch the stream skips reads as silence. Nothing is kept once `cancel` is set.
    StepError decode(int64_t first, int64_t count, int samplesPerBucket, const std::atomic<bool>& cancel,
                     RangePeaks& out);

private:
    StepError settleBefore(int64_t first, const std::atomic<bool>& cancel, bool& more);
    StepError openAtStart();

    std::string path_;
    std::unique_ptr<PeaksInput> input_;
    std::shared_ptr<const Mp3FrameIndex> frames_;
    bool indexed_ = false; // frames_ was looked for (it stays null for a file without an index)
};
