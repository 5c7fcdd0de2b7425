// SPDX-License-Identifier: GPL-3.0-or-later
// What the check before "done" costs: the cut of FILE from START for SPAN seconds made in-process
// ROUNDS times (each cut makes its check, as every run does), then the check alone ROUNDS times on
// the written file. Prints the medians, wall and CPU, and the check's share of the in-process cut;
// bench/run.sh sets the check against the whole splicer-cli cut. Usage: check_cost FILE START
// SPAN OUTPUT [ROUNDS]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}
#include "engine/ConversionContext.h"
#include "engine/cut/CutCheck.h"
#include "engine/mp3/Mp3FrameIndex.h"
#include "engine/cut/Transcoder.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Time {
    double wall = 0, cpu = 0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Work>
Time timed(Work work) {
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    work();
    return {std::chrono::duration<double>(Clock::now() - start).count(), cpuSeconds() - cpu};
}

Time medians(const std::vector<Time>& times) {
    std::vector<double> wall, cpu;
    for (const Time& t : times) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    return {median(wall), median(cpu)};
}

bool cut(const std::string& input, const std::string& output, double start, double span) {
    static std::string outputPath; // the run record's path outlives the run
    outputPath = output;
    ConversionContext* ctx = conversionContext();
    ctx->inputCount = ctx->jobCount = 1;
    ctx->inputPaths[0] = input;
    ctx->outputPaths[0] = outputPath.c_str();
    ctx->startSeconds[0] = start;
    ctx->endSeconds[0] = start + span;
    ctx->spanSeconds[0] = span;
    ctx->cutFrom[0] = MarkTime::fromMs(std::llround(start * 1000));
    ctx->cutTo[0] = MarkTime::fromMs(std::llround((start + span) * 1000));
    ctx->isJoin = ctx->reEncode = 0;
    ctx->currentIndex = -1;
    ctx->abortRequested = 0;
    runConversion(ctx);
    return ctx->fileStatus[0].load() == kStatusConverted;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: check_cost FILE START SPAN OUTPUT [ROUNDS]\n");
        return 2;
    }
    const std::string input = argv[1], output = argv[4];
    const double start = std::atof(argv[2]), span = std::atof(argv[3]);
    const int rounds = argc > 5 ? std::max(1, std::atoi(argv[5])) : 15;
    av_log_set_level(AV_LOG_ERROR);
    // An MP3 cut hands its check the frame index it was cut by.
    std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(input);
    const CutCheckRequest request{output, input, MarkTime::fromMs(std::llround(start * 1000)),
                                  MarkTime::fromMs(std::llround((start + span) * 1000)),
                                  index ? std::make_shared<const Mp3FrameIndex>(std::move(*index)) : nullptr};
    std::vector<Time> cuts, checks;
    bool ok = true;
    for (int r = 0; r < rounds; ++r)
        cuts.push_back(timed([&] { ok = cut(input, output, start, span) && ok; }));
    for (int r = 0; r < rounds; ++r)
        checks.push_back(timed([&] { ok = checkCut(request).passed() && ok; }));
    if (!ok) {
        std::fprintf(stderr, "check_cost: the cut failed or did not pass its check\n");
        return 1;
    }
    const Time cutTime = medians(cuts), checkTime = medians(checks);
    // The last line is for bench/run.sh: the check's wall and CPU seconds.
    std::printf("in-process cut (its check included): %.4f s (cpu %.4f s); the check alone: %.4f s (cpu %.4f s)\n",
                cutTime.wall, cutTime.cpu, checkTime.wall, checkTime.cpu);
    std::printf("%.6f %.6f\n", checkTime.wall, checkTime.cpu);
    return 0;
}
