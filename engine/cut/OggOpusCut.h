// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A copied cut of Ogg Opus that plays exactly the marked samples. The packets stay byte copies;
// the cut starts far enough before the mark for the decoder to settle, the header's pre-skip
// tells players to drop that lead-in, and the last page's granule position ends the audio at
// the mark (FFmpeg's Ogg muxer writes a page's granule as the end of its last packet, and its
// demuxer trims the last packet to the granule of the final page).

#include "engine/ogg/OggPacketRun.h"

class OggOpusCut {
public:
    using Write = OggPacketRun::Write;

    // Opus read by the Ogg demuxer, copied into an Ogg file.
    static bool appliesTo(const AVFormatContext* input, const AVStream* in, const AVFormatContext* output);
    // Seconds to seek before the start: the decoder's settling time and one packet.
    static double prerollSeconds() { return 0.4 + 0.06; }

    // The cut keeps the decoded samples of stream in between the two marks.
    OggOpusCut(const AVStream* in, MarkTime from, MarkTime to);

    // Seeks to readFrom (seconds) and reads ahead to find the first packet to keep, and puts the
    // pre-skip that drops the lead-in into the output stream's header. The caller seeks again
    // to readFrom before the packets are taken.
    StepError plan(AVFormatContext* input, double readFrom, AVStream* out);

    // Takes the next packet of the stream; write gets every kept packet, times from 0. Done once
    // the packet holding the end is taken.
    StepResult take(const AVPacket* packet, const Write& write) { return run_.take(packet, write); }
    // Writes the held last packet, its duration cut to end at the mark.
    StepError finish(const Write& write) { return run_.finish(write); }

    // Whether plan placed the start: the packets then lay out the span.
    bool exact() const { return run_.begun(); }
    int64_t samplesPlayed() const { return run_.samplesPlayed(); }

private:
    int streamIndex_;
    OggPacketRun run_; // stream time in 48 kHz samples
};
