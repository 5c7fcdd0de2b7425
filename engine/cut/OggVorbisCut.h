// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A copied cut of Ogg Vorbis that plays exactly the marked samples. The packets stay byte copies,
// from the one before the packet whose samples hold the start: a Vorbis packet decodes to the
// overlap of its window with the one before, so with both the first kept samples decode as in
// the source. The Ogg layout then tells players to drop the lead-in before the mark: the first
// audio page holds just those two packets, and its granule position, the end of the second
// counted from the start mark, is smaller than what they decode to. libvorbis drops that
// difference from the output of the packet that completes the first page (the first packet
// yields none), so the page must end right after the second. FFmpeg 5.1 gives the lead-in time
// stamps before 0 and drops nothing; our own decode paths drop it (PlayedWindow). The last
// page's granule ends the audio at the end mark.
//
// FFmpeg's Ogg muxer writes the pages: it builds the comment header from the output's tags as
// for any other Ogg output, takes each page's granule from the end of its last packet, and ends
// the page it is filling when sent no packet, which is all this layout needs.

#include "engine/ogg/OggPacketRun.h"

class OggVorbisCut {
public:
    using Write = OggPacketRun::Write;

    // Vorbis read by the Ogg demuxer from its first sample, copied alone into an Ogg file.
    static bool appliesTo(const AVFormatContext* input, const AVStream* in, const AVFormatContext* output);

    // The cut keeps the decoded samples of stream in between the two marks; output is the file
    // its packets go to, whose first audio page the cut ends.
    OggVorbisCut(const AVStream* in, MarkTime from, MarkTime to, AVFormatContext* output);

    // Seconds to seek before the start so that the packet before the one holding it is read.
    double prerollSeconds() const { return 2.0 * kLongestPacket / rate_; }

    // Takes the next packet of the stream; write gets every kept packet. Done once the packet
    // holding the end is taken, or once the span cannot be laid out.
    StepResult take(const AVPacket* packet, const Write& write);
    // Writes the held last packet, its duration cut to end at the mark.
    StepError finish(const Write& write) { return exact() ? run_.finish(endingFirstPage(write)) : StepError{}; }

    // Whether the packets written lay out the span; otherwise the cut is to be made again. They
    // cannot where the span ends in the packet that holds its start (the first audio page would
    // be the last, whose granule cuts the end instead), where the packet before that one was not
    // read, or where a packet is stated to last longer than any Vorbis packet can (a damaged
    // granule, which the cut would carry over as the truth).
    bool exact() const { return run_.begun() && !refused_; }
    int64_t samplesPlayed() const { return run_.samplesPlayed(); }
    int sampleRate() const { return rate_; }

private:
    // Samples a Vorbis packet decodes to at most: a quarter of each of two longest blocks (8192).
    static constexpr int64_t kLongestPacket = 4096;

    StepResult place(const AVPacket* packet, const Write& write);
    Write endingFirstPage(const Write& write);
    StepError endPage();

    AVFormatContext* output_;
    int rate_;
    OggPacketRun run_;
    ff::PacketPtr before_; // the last packet read wholly before the start
    bool refused_ = false;
    int written_ = 0;
};
