// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the bytes become a file that is probed as the add step does, and when the
// probe accepts it, cut twice as the command line would: a packet copy and an MP3 re-encode of
// a short span. The same file then goes through the steps of the strip's peaks loader: the
// cache entry's waveform data read from the bytes, and the peaks built as the loader builds them
// (sketch, then ranges on two workers), and the zoomed strip's stretches decoded one after another
// on one reading (an MP3 by its frame index). Any crash, sanitizer report, leak, hang or memory past
// the limit (a length claimed by a damaged header) is a finding.

#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/log.h>
}
#include "engine/ConversionContext.h"
#include "engine/probe/MediaProbe.h"
#include "engine/peaks/PeaksBuilder.h"
#include "engine/peaks/PeaksRange.h"
#include "engine/cut/Transcoder.h"
#include "engine/peaks/WaveformDataFile.h"

namespace {

std::filesystem::path workDir;

bool writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void runCut(ConversionContext* ctx, const std::string& input, const std::string& output, bool reEncode,
            double start, double span) {
    static std::string outputPath; // the run record's path outlives the run
    outputPath = output;
    ctx->inputCount = 1;
    ctx->jobCount = 1;
    ctx->inputPaths[0] = input;
    ctx->outputPaths[0] = outputPath.c_str();
    ctx->startSeconds[0] = start;
    ctx->endSeconds[0] = start + span;
    ctx->spanSeconds[0] = span;
    ctx->cutFrom[0] = MarkTime::fromMs(std::llround(start * 1000));
    ctx->cutTo[0] = MarkTime::fromMs(std::llround((start + span) * 1000));
    ctx->isJoin = 0;
    ctx->reEncode = reEncode;
    ctx->audioCodecId = AV_CODEC_ID_MP3;
    ctx->audioBitRate = 128000;
    ctx->audioChannels = ctx->audioChannels == 1 ? 1 : 2;
    ctx->abortRequested = 0;
    ctx->currentIndex = -1;
    runConversion(ctx);
    std::filesystem::remove(output);
}

// What the strip's loader does with a file: its cache entry read back, or the peaks built.
void buildPeaks(const std::filesystem::path& input, const uint8_t* data, size_t size) {
    std::string error;
    (void)readWaveformDat({reinterpret_cast<const char*>(data), size}, error);
    PeaksBuilder builder(input.string());
    if (builder.open())
        return;
    builder.prepare(builder.defaultSamplesPerBucket());
    builder.sketch(16);
    builder.build(2, 0.05); // short ranges: many seeks and range edges in a small file
}

// Stretches near the start, further in and far past the end, sample by sample.
void decodeStretches(const std::filesystem::path& input) {
    RangeDecoder decoder(input.string());
    const std::atomic<bool> running{false};
    RangePeaks range;
    for (int64_t first : {int64_t(100), int64_t(4000), int64_t(1) << 30})
        if (decoder.decode(first, 3000, 1, running, range))
            return;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    workDir = std::filesystem::temp_directory_path() / ("splicer-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(workDir);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(workDir, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path input = workDir / "input.mp3";
    if (!writeFile(input, data, size))
        return 0;
    ConversionContext* ctx = conversionContext();
    ctx->probePath = input.string();
    const bool usable = probeMedia(ctx) == 0 && ctx->probedDuration >= 0 && ctx->probedStartOffset >= 0;
    if (usable) {
        // A span in the middle, as a user would mark it, short enough to keep the runs quick.
        const double seconds = double(ctx->probedDuration) / 1e6;
        const double start = seconds / 3, span = std::min(0.5, seconds / 3);
        const bool mislabelled = ctx->mp3HoldsAac || ctx->mp3HoldsMp2 || ctx->mp3HoldsPcm || ctx->mp3HoldsFlac;
        runCut(ctx, input.string(), (workDir / "copy.mp3").string(), mislabelled, start, span);
        runCut(ctx, input.string(), (workDir / "encoded.mp3").string(), true, start, span);
    }
    buildPeaks(input, data, size);
    decodeStretches(input);
    std::filesystem::remove(input);
    return 0;
}
