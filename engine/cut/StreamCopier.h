// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stream copy of a cut: the input's audio packets go to the output unchanged, with time stamps
// moved to start at 0 and run on across inputs.

#include <cmath>
#include <deque>
#include <limits>
#include <vector>
#include "engine/ffmpeg/InputState.h"
#include "engine/MarkTime.h"

// The packets a cut keeps, in the time base of the stream that sets it: those that hold any of
// [from, to), and `lead` packets more before them and `tail` more after them.
struct CopySpan {
    AVRational timeBase{1, 1};
    int64_t from = std::numeric_limits<int64_t>::min();
    int64_t to = std::numeric_limits<int64_t>::max();
    int lead = 0;
    int tail = 0;

    // The packets of stream holding the samples between two marks (a recording `length` samples
    // long): from the one holding the start mark's sample to the one holding the end mark's last.
    static CopySpan ofMarks(const AVStream* stream, MarkTime start, MarkTime end, int64_t length, int lead, int tail);
    static CopySpan nothing() {
        CopySpan span;
        span.from = span.to = 0;
        return span;
    }
};

class StreamCopier {
public:
    // At the first input: one output stream per audio stream.
    StepError setUp(InputState& input, AVFormatContext* output);
    // Later inputs send their audio streams, in order, to the streams made at the first input.
    void mapInput(InputState& input);
    // Starts an input whose packets are all kept (a join), or only those of span (a cut).
    void startInput(const CopySpan& span = {});

    // Writes one packet of the input unless it lies outside the span; done once the packets
    // after the span are all written.
    StepResult copyPacket(InputState& input, AVPacket* packet);
    // Writes one packet of the input whatever its time (the caller chose it).
    StepError copyWhole(InputState& input, AVPacket* packet);

    double position() const { return position_; }
    // Input stream time (seconds) from the start of the first packet of this input that a cut
    // wrote to the end of the last; NaN before the first.
    double keptFrom() const { return keptFrom_; }
    double keptTo() const { return keptTo_; }
    int64_t packetsOfInput() const { return packetsOfInput_; }
    // Whether this input had packets at or past the span's end: a cut that ends before its
    // end mark did not run out of audio.
    bool reachedSpanEnd() const { return spanEnded_; }

private:
    struct OutputTrack {
        int64_t runEnd = 0;             // where the next input's packets begin, output time base
        int64_t lastDts = AV_NOPTS_VALUE;
        int64_t inputFirst = 0;         // time stamp of this input's first packet, or 0
        int64_t inputOffset = 0;        // subtracted from this input's time stamps
        bool seenInInput = false;
    };
    int trackOf(const InputState& input, const AVPacket* packet) const;
    void fillTimes(const AVStream* in, AVPacket* packet);
    StepError hold(const AVPacket* packet);
    StepError writeHeld(InputState& input);
    StepError writeKept(InputState& input, AVPacket* packet, int t);
    void placePacket(const InputState& input, AVPacket* packet, int t);
    StepError writePacket(AVPacket* packet, int t);

    AVFormatContext* output_ = nullptr;
    std::vector<OutputTrack> tracks_;
    CopySpan span_;
    std::deque<ff::PacketPtr> held_; // the latest packets before the span, for its lead
    int tailLeft_ = 0;               // packets after the span still to write
    bool spanEnded_ = false;
    std::vector<int64_t> nextTime_;  // per input stream: where its next packet starts, its time base
    double position_ = 0;
    double keptFrom_ = NAN, keptTo_ = NAN;
    int64_t packetsOfInput_ = 0;
};
