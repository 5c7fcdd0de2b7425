// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The source of a cut as a player plays it, read at any place: the samples at played positions
// (0 is the first sample played), each decoded as in a decode from the file's start. The checks
// of a finished cut compare the written file with these.
//
// A place is found by seeking where the stream's time stamps count whole samples. Where they are
// rounded (a raw AC-3 stream's 90 kHz sums of rounded packet lengths drift by a sample every
// few packets; Matroska counts milliseconds), a seek cannot tell the sample it lands on, and the
// stream is read from its start, counting samples.

#include <memory>
#include <string>

#include "engine/peaks/PeaksInput.h"
#include "engine/cut/SampleStretch.h"

class SourceReader {
public:
    // Opens path; an MP3 file is read by its frame index (the one given, or one made now) where
    // the index describes it, so that every place is found exactly and without reading the file
    // up to it.
    StepError open(const std::string& path, std::shared_ptr<const Mp3FrameIndex> index = nullptr);

    int sampleRate() const { return input_.sampleRate(); }
    int channels() const { return input_.channels(); }
    AVCodecID codec() const { return input_.codec(); }
    // The played length in samples; -1 when the container does not say.
    int64_t playedSamples() const { return played_; }

    // Played samples [from, from + count) into out; fewer where the stream ends, or a gap in it
    // (a damaged packet the decoder refused) interrupts them.
    StepError read(int64_t from, int64_t count, SampleStretch& out);

private:
    StepError readAfterSeek(int64_t seekTo, int64_t from, int64_t count, SampleStretch& out);
    StepError readCounting(int64_t from, int64_t count, SampleStretch& out);

    PeaksInput input_;
    int64_t played_ = -1;
    bool seekable_ = false;  // time stamps place frames to the sample
    int64_t counted_ = -1;   // reading from the start: where the next frame starts; -1 before
    std::atomic<bool> running_{false}; // nothing cancels a check
};
