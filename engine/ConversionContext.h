// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one process-wide record of a conversion run and of the last media probe.
// Fields that cross threads (worker <-> progress window) are atomics; the rest
// have a single writer at a time and are only touched while no run is active
// or by the worker itself.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/MarkSpan.h"
#include "engine/CutFades.h"
#include "engine/MarkTime.h"
#include "engine/PartLabels.h"
#include "engine/loudness/LoudnessTarget.h"

struct AVFrame;
struct SwrContext;

constexpr int kMaxInputs = 9999;
constexpr int kStatusSlots = 10000;

// Values of a fileStatus byte.
constexpr int8_t kStatusNotProcessed = -1;
constexpr int8_t kStatusConverted = 1;
constexpr int8_t kStatusFailed = 2;

struct ConversionContext {
    AVFrame* decodedFrame = nullptr;      // engine-owned working frame while re-encoding
    int32_t audioCodecId = 0;             // output encoder codec id (the driver stores AV_CODEC_ID_MP3)
    SwrContext* resampler = nullptr;      // engine-owned resampler of the current input, or none
    double inputStartTime = 0;            // start_time of the open input container, seconds
    double position = 0;                  // time stamp of the last audio packet written, seconds
    std::atomic<uint8_t> abortRequested{0};
    uint8_t isJoin = 0;
    uint8_t reEncode = 0;
    uint8_t mp3HoldsAac = 0;
    uint8_t mp3HoldsMp2 = 0;
    uint8_t mp3HoldsPcm = 0;
    uint8_t mp3HoldsFlac = 0;
    std::string probePath;                          // file the probe opens
    std::array<std::string, kMaxInputs> inputPaths; // owned copies, one per input
    std::array<const char*, kStatusSlots> outputPaths{}; // point into the run record's fullPath
    std::array<std::atomic<int8_t>, kStatusSlots> fileStatus{};
    std::array<double, kMaxInputs> startSeconds{};
    std::array<double, kMaxInputs> endSeconds{};
    std::array<double, kMaxInputs> spanSeconds{};
    // A cut's span as marked: the exact cuts turn these into samples, the seconds above serve
    // the progress and the cuts that can only keep whole packets.
    std::array<MarkTime, kMaxInputs> cutFrom{};
    std::array<MarkTime, kMaxInputs> cutTo{};
    // A cut of the one input that keeps these spans, in order, laid end to end (its cutFrom and
    // cutTo then span them all); empty for any other run.
    std::vector<MarkSpan> keptSpans;
    // A join written without lossy encoding: the inputs' lossless audio encoded again as it is.
    uint8_t losslessJoin = 0;
    // In such a join or a cut that keeps spans, lossy audio other than MP3 (AAC, Vorbis, Opus)
    // is encoded again whole in its own codec, as the user agreed; otherwise it is refused.
    uint8_t encodeLossyAgain = 0;
    // Fades laid on a cut's span, and a factor its samples are scaled by (a lossless cut only):
    // the exact cuts that can lay them do, every other way of cutting refuses them.
    CutFades fades;
    double levelFactor = 1;
    int32_t joinTotalSeconds = 0;
    std::atomic<int32_t> fileProgress{0};   // percent of the current input (of the whole output in a join)
    int64_t probedStartOffset = 0;
    int64_t probedDuration = 0;             // microseconds, AV_NOPTS_VALUE when unknown
    int32_t audioBitRate = 0;               // bit/s
    int32_t audioSampleRate = 0;            // Hz
    int32_t audioChannels = 0;
    int32_t id3v2Version = 0;               // ID3v2 version of an MP3 output: 3 or 4; 0 keeps the source's
    PartLabels part;                        // a cut that is one numbered part of a split
    LoudnessTarget loudness;                // a join's inputs evened to it (off by default)
    std::atomic<int32_t> currentIndex{-1};
    std::atomic<int32_t> jobCount{0};
    int32_t inputCount = 0;
};

// The one instance, created on first use and never freed.
ConversionContext* conversionContext();
