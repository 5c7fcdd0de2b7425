#pragma once
// A copied MP3 cut that decodes to exactly the marked samples. The audio frames stay byte
// copies; the cut starts with as many frames before the start as the first kept frame's bit
// reservoir needs, and the muxer's LAME header tells a gapless decoder how many samples to drop
// at each end: the first packet's skip-samples side data gives the delay, the last packet's the
// end padding (the MP3 muxer of FFmpeg reads both there).

#include <deque>
#include <functional>
#include <optional>
#include "FFmpegPtr.h"
#include "Mp3CbrLayout.h"
#include "StepError.h"

class Mp3ExactCut {
public:
    using Write = std::function<StepError(AVPacket*)>;

    // Whether a copy from input stream `in` to output can be cut to the sample: MP3 read by the
    // MP3 demuxer, whose time stamps count the samples of the decoded frames, into an MP3 file.
    static bool appliesTo(const AVFormatContext* input, const AVStream* in, const AVFormatContext* output);
    // Seconds to seek before the start so the frames the first kept frame leans on are read.
    static double prerollSeconds(const AVStream* in);

    // The cut keeps stream-time samples [startSeconds, startSeconds + spanSeconds); reading
    // starts at readFrom (the seek target).
    Mp3ExactCut(const AVStream* in, double startSeconds, double spanSeconds, double readFrom);

    // Frames take their time from their byte position (after a byte seek, the demuxer's time
    // stamps count from the seek).
    void useLayout(const Mp3CbrLayout& layout) { layout_ = layout; }

    // Takes the next packet of the stream (in order); write gets every packet the cut keeps.
    // done is set once the span is complete.
    StepError take(const AVPacket* packet, bool& done, const Write& write);
    // Writes the last kept packet with the end padding.
    StepError finish(const Write& write);

    bool wroteAny() const { return started_; }

private:
    struct Held {
        ff::PacketPtr packet;
        int64_t pts = 0;      // samples
        int samples = 0;
        int mainDataBegin = 0;
        int mainDataRoom = 0;
    };

    bool hold(const AVPacket* packet, Held& out);
    StepError start(Held& first, const Write& write);
    StepError writeHeld(const Write& write, int64_t endPadding);
    static int64_t sourceEndDiscard(const AVPacket* packet);

    std::optional<Mp3CbrLayout> layout_;
    AVRational timeBase_;
    int sampleRate_ = 0;
    int64_t start_ = 0; // samples, stream time
    int64_t end_ = 0;
    int64_t nextPts_;         // where a frame without time stamp starts, samples
    std::deque<Held> before_; // frames just before the start, oldest first
    Held held_;               // kept, not yet written: the last one gets the end padding
    bool holding_ = false;
    bool started_ = false;
    bool wroteFirst_ = false;
    int64_t startSkip_ = 0;   // samples the decoder drops from the first written frame
};
