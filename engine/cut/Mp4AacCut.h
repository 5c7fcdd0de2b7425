// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A copied cut of AAC-LC in MP4 that plays exactly the marked samples. The packets stay byte
// copies, from the one before the packet holding the start (the decoder's warm-up: an AAC frame
// overlaps the one before it, so the first kept frame decodes as in the source only after it)
// to the one holding the end. The file's edit list skips the warm-up, the source's priming and
// the offset into the first kept packet, and plays exactly the span; an iTunSMPB item says the
// same for players that read that instead. The sample tables keep whole packets.
//
// HE-AAC (SBR, PS) is not cut this way: its decoder state reaches further back than one frame
// (delta-coded envelopes, filter bank delay) and its packets decode to twice the core rate, so
// such a cut keeps whole packets and says so.

#include <functional>
#include <string>
#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/MarkTime.h"
#include "engine/cut/Mp4GaplessEdit.h"
#include "engine/ffmpeg/StepError.h"

class Mp4AacCut {
public:
    using Write = std::function<StepError(AVPacket*)>;

    // AAC-LC read by the MP4 demuxer, stamped in samples, copied into an MP4 or M4A file.
    static bool appliesTo(const AVFormatContext* input, const AVStream* in, const AVFormatContext* output);
    // The cut keeps the played samples of stream `in` of input between the two marks.
    Mp4AacCut(const AVFormatContext* input, const AVStream* in, MarkTime from, MarkTime to);

    // Finds the first packet to keep in the demuxer's index and seeks the input to it, and sets
    // the output's movie time scale to the sample rate so that the edit is whole samples. On a
    // failure the input has not moved.
    StepError plan(AVFormatContext* input, AVFormatContext* output);

    // Takes the next packet of the input; write gets every kept packet, stamped so that the
    // first sample played is at 0 (the muxer writes the edit's media time from the first
    // stamp). Done once the packet holding the end is written.
    StepResult take(const AVPacket* packet, const Write& write);

    // Writes the edit list and iTunSMPB into the finished file at path.
    StepError finishFile(const std::string& path) const;

    int64_t samplesPlayed() const { return end_ - start_; }
    int sampleRate() const { return rate_; }

private:
    Mp4Gapless gapless() const;

    int streamIndex_;
    int rate_;
    int64_t start_ = 0, end_ = 0; // stream time (samples) of the first sample kept and one past the last
    int64_t first_ = 0;           // stream time of the first packet kept (the warm-up)
    int64_t packetsWritten_ = 0;
    bool reachedEnd_ = false;
};
