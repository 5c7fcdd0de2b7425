#pragma once
// Where the frames of a constant-bit-rate MP3 file lie. Frame k starts at a known byte, so a cut
// can seek straight to it and give each frame its exact time from its byte position, instead of
// reading every frame before the cut (FFmpeg's exact seek) or trusting an estimate that can land
// seconds off (its table-of-contents seek).

#include <cstdint>
#include <optional>

struct AVFormatContext;
struct AVIOContext;

struct Mp3CbrLayout {
    int64_t firstFrame = 0; // byte of the first audio frame (after tags and an Info frame)
    double frameBytes = 0;  // average length of a frame
    int samples = 0;        // per frame
    int sampleRate = 0;

    // The frame whose first byte is at pos, or -1 when no frame of the layout starts there.
    int64_t frameAt(int64_t pos) const;
    int64_t positionOf(int64_t frame) const;
};

// The layout of the file behind pb when it is a constant-bit-rate MP3: an "Info" header, or no
// header and frames of one bit rate. Moves pb.
std::optional<Mp3CbrLayout> readMp3CbrLayout(AVIOContext* pb);

// Seeks the MP3 demuxer to the start of the frame holding `sample` (stream time, samples), once
// the frame found there proves the layout right; false (and nothing to rely on) otherwise.
bool seekMp3Cbr(AVFormatContext* format, int stream, const Mp3CbrLayout& layout, int64_t sample);
