// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the engine tests: fixture paths, scratch folders, filling the context the way the
// driver does, and inspecting outputs with the ffmpeg and ffprobe command lines.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "engine/ConversionContext.h"

// A file name as a test name ("wav-named.MP3" gives "wav_named_MP3").
std::string testNameOf(const std::string& fileName);

// Path of a generated media fixture.
std::string mediaFile(const std::string& name);

// A fresh folder for a test's outputs, removed with its contents at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

struct EngineJob {
    std::vector<std::string> inputs;
    std::string output;
    bool join = false;
    bool reEncode = false;
    double startSeconds = 0; // cut window of every input
    double spanSeconds = 0;
    int32_t joinTotalSeconds = 0;
    int32_t bitRate = 128000;
    int32_t sampleRate = 44100;
    int32_t channels = 2;
    int32_t id3v2Version = 0; // of an MP3 output; 0 keeps the source's
    bool losslessJoin = false; // a join of lossless files as they are
};

// Writes a run into the context as the driver does before it starts the engine.
void fillContext(ConversionContext* ctx, const EngineJob& plan);
std::vector<int> statusesOf(const ConversionContext* ctx, int count);

// Standard output of a command line (stderr discarded).
std::string commandOutput(const std::string& command);
// ffprobe -v error <args> <path>, its standard output.
std::string probeText(const std::string& args, const std::string& path);
// The value of a file's tag (container or stream tags, the key's case ignored); "" without one.
std::string tagOf(const std::string& path, const std::string& key);
bool fileExists(const std::string& path);

// The first audio stream of a file decoded by the ffmpeg command line, mixed to one channel.
struct DecodedAudio {
    int rate = 0;
    std::vector<float> samples;
    double seconds() const { return rate ? double(samples.size()) / rate : 0; }
};
DecodedAudio decodeAudio(const std::string& path, const std::string& outputOptions = "");

// Offset into whole at which part[partStart, partStart+length) fits best (least squares),
// searched over whole offsets from-to, expressed as whole index minus part index.
long bestLag(const DecodedAudio& whole, const DecodedAudio& part, size_t partStart, size_t length, long from,
             long to);
// Mean square difference at that lag.
double lagError(const DecodedAudio& whole, const DecodedAudio& part, size_t partStart, size_t length, long lag);

// Every channel of the first audio stream decoded by the ffmpeg command line (which plays a file
// gaplessly: skip samples and pre-skip honoured), interleaved. An MP4 file's packets are all
// decoded and its audio track's edit list applied here, as the standard means it: FFmpeg 5.1
// applies an edit's start but not its end.
struct InterleavedAudio {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};
InterleavedAudio decodeAllChannels(const std::string& path);
// An Ogg Vorbis file as libvorbisfile plays it (granule positions honoured at both ends), through
// oggdec's 16-bit output.
InterleavedAudio decodeWithOggdec(const std::string& path);
// The first audio stream as our own decode paths read it (FrameReader: the container's played
// window applied), every channel as float.
InterleavedAudio decodeThroughEngine(const std::string& path);

// How an MP4 file's iTunSMPB item disagrees with its audio track's single edit: its priming is
// the edit's media time, its length the edit's duration, and priming, length and padding add
// up to every sample the packets decode to. Empty when they agree.
std::string iTunesGaplessMismatch(const std::string& path);

// A generated file kept in the media folder across test processes: made once by command, in
// which {in} and {out} stand for the quoted input and output paths. Empty on failure.
std::string madeMedia(const std::string& name, const std::string& command, const std::string& input);
