// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A copied MP3 cut that decodes to exactly the marked samples. The audio frames stay byte
// copies, read from the file by the frame index (so no seek can land wrong). The cut starts with
// one lead frame that decodes to silence and carries the bytes of the bit reservoir the first
// copied frame reaches back for; then come the frames the decoder's overlap and synthesis
// filter need before the start. The muxer's LAME header tells a gapless decoder how many samples
// to drop at each end: the first packet's skip-samples side data gives the delay, the last
// packet's the end padding (FFmpeg's MP3 muxer reads both there).
//
// One lead frame, whatever the bit rate, keeps the delay well inside the header's 12 bits (at
// most 3935 samples: the lead frame's 1152, and up to 2783 from the first frame copied to the
// first sample wanted), where keeping the reservoir's own frames would not at low bit rates.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/mp3/Mp3FrameIndex.h"
#include "engine/mp3/Mp3GranuleGain.h"
#include "engine/ffmpeg/StepError.h"

// What a cut of [start, end) (samples a gapless decoder plays of the source) writes.
struct Mp3CutPlan {
    int64_t firstFrame = 0; // the first source frame copied, after the lead frame
    int64_t lastFrame = 0;  // the last one
    int64_t startSkip = 0;  // samples a decoder drops from the output's start, lead frame included
    int64_t endSkip = 0;    // samples it drops from the end of the last frame
    int64_t rawStart = 0;   // the span in the source's decoded samples (before any skip)
    int64_t rawEnd = 0;
};

// The plan of a cut, or nothing for an empty span or one outside the audio.
std::optional<Mp3CutPlan> planMp3Cut(const Mp3FrameIndex& index, int64_t start, int64_t end);

// The bytes of frame k of the indexed file.
StepError readMp3FrameBytes(AVIOContext* source, const Mp3IndexedFrame& frame, std::vector<uint8_t>& bytes);

// The last `count` bytes of main data before frame k (fewer at the file's start), oldest first:
// what frame k's main_data_begin reaches back for.
StepError readMp3Reservoir(AVIOContext* source, const Mp3FrameIndex& index, int64_t k, int count,
                           std::vector<uint8_t>& bytes);

// One frame as a packet of the output stream: frame outFrame of spf samples at rate, its time
// stamps in timeBase. skip (with endSkip) becomes the packet's skip-samples side data, from which
// the MP3 muxer takes the LAME header's delay (first packet with it) and padding (last packet).
struct Mp3PacketPlace {
    int samplesPerFrame = 1152;
    int sampleRate = 44100;
    AVRational timeBase{1, 44100};
    int streamIndex = 0;
};
StepError writeMp3Packet(const std::vector<uint8_t>& bytes, const Mp3PacketPlace& place, int64_t outFrame,
                         const int64_t* skip, const int64_t* endSkip,
                         const std::function<StepError(AVPacket*)>& write);

// A silent frame of the stream's kind whose main data ends with the reservoir the plan's first
// frame reaches back for.
StepError makeMp3LeadFrame(AVIOContext* source, const Mp3FrameIndex& index, int64_t firstFrame,
                           std::vector<uint8_t>& bytes);

class Mp3Fade;

class Mp3ExactCut {
public:
    using Write = std::function<StepError(AVPacket*)>;
    using Progress = std::function<void(double seconds)>;

    // Whether a copy from input stream `in` to output can be cut to the sample: MP3 read by the
    // MP3 demuxer into an MP3 file.
    static bool appliesTo(const AVFormatContext* input, const AVStream* in, const AVFormatContext* output);

    // Packets get time stamps in timeBase (the input stream's) and streamIndex.
    Mp3ExactCut(const Mp3FrameIndex& index, AVIOContext* source, AVRational timeBase, int streamIndex);

    // Lays fades on the frames written (fade outlives the writes).
    void setFade(const Mp3Fade* fade) { fade_ = fade; }
    // Changes the gain of every granule written by whole steps of 1.505 dB (granules at 0 stay
    // silent; the others hold within the field's range).
    void setGainSteps(int steps) { gainSteps_ = steps; }

    // Writes the lead frame and the plan's frames; returns early, writing nothing more, once
    // cancel is set.
    StepError write(const Mp3CutPlan& plan, const std::atomic<uint8_t>& cancel, const Write& write,
                    const Progress& progress);

private:
    void levelFrame(std::vector<uint8_t>& bytes, int64_t outFrame);
    StepError writeFrame(const std::vector<uint8_t>& bytes, int64_t outFrame, const int64_t* skip,
                         const int64_t* endSkip, const Write& write);

    const Mp3FrameIndex& index_;
    AVIOContext* source_;
    AVRational timeBase_;
    int streamIndex_;
    const Mp3Fade* fade_ = nullptr;
    int gainSteps_ = 0;
    GranuleGainTally gainTally_;
};
