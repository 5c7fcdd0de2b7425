// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/LevelledJoin.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>

#include "engine/ConversionContext.h"
#include "engine/loudness/AudiobookChecks.h"
#include "engine/loudness/LimitedLoudness.h"
#include "engine/loudness/LoudnessMeter.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
// Measures of the limited samples: the first takes the gain most of the way, as the limiter
// takes a share of what a gain adds; the second corrects what the raised gain took on top.
constexpr int kLimitedPasses = 2;

std::string decibels(double value, const char* format = "%.1f") {
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Runs work on a thread of its own while this one calls tick as it goes and stop on a cancel
// of the run (work then fails).
StepError runWatching(const ConversionContext& ctx, const std::function<StepError()>& work,
                      const std::function<void()>& stop, const std::function<void()>& tick) {
    StepError error;
    std::atomic<bool> done{false};
    std::thread working;
    try {
        working = std::thread([&] {
            error = work();
            done = true;
        });
    } catch (const std::system_error&) {
        return work(); // no thread to be had: measured here, without progress
    }
    while (!done) {
        if (ctx.abortRequested.load())
            stop();
        tick();
        std::this_thread::sleep_for(kPollInterval);
    }
    working.join();
    return error;
}

// How much louder the input measures once the resampler has mixed it to the output's channels.
// Two or more channels mixed to one lose 3 dB of integrated loudness whatever they hold (the
// same signal on both adds up to twice the amplitude at half the power of a pair; unrelated
// ones add their powers, at half); one channel spread over two keeps it. The plain RMS level
// of a down-mix depends on how alike the channels are, and is left to the measure.
double mixChangeDb(const LoudnessTarget& target, int inputChannels, int outputChannels) {
    if (target.measure() != LoudnessTarget::Measure::Integrated)
        return 0;
    return inputChannels >= 2 && outputChannels == 1 ? -3.0103 : 0;
}

// The gain after a measure of the limited samples: raised by what the limiter took.
StepError correctForLimiting(RunState& run, int i, InputLevel& level, double mixDb,
                             const std::function<void(double)>& progress) {
    const LoudnessTarget& target = run.ctx.loudness;
    std::atomic<bool> stop{false};
    std::atomic<double> read{0};
    LimitedLevels limited;
    StepError error = runWatching(
        run.ctx,
        [&] {
            return measureLimited(run.ctx.inputPaths[i], level.gainDb, target.limiterCeilingDb(), stop, read, limited);
        },
        [&] { stop = true; }, [&] { progress(read.load()); });
    if (error)
        return error;
    const double measured =
        (target.measure() == LoudnessTarget::Measure::AudiobookRms ? limited.rmsDb : limited.integratedLufs) + mixDb;
    if (std::isfinite(measured))
        level.gainDb += target.level() - measured;
    return {};
}

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

} // namespace

bool levelsLoudness(const ConversionContext& ctx) { return ctx.isJoin && ctx.reEncode && ctx.loudness.on(); }

// The first measure fills half of the input's share of the progress, the passes over the
// limited samples (when the limiter will act) the other half.
InputLevel measureInputLevel(RunState& run, int i, int inputChannels) {
    InputLevel level;
    LoudnessMeter meter(run.ctx.inputPaths[i]);
    const double before = run.measuredSeconds;
    const double position = run.encoder ? run.encoder->position() : 0;
    auto progress = [&](double share) {
        run.measuredSeconds = before + share;
        run.progress(i, position);
    };
    level.error = runWatching(
        run.ctx, [&] { return meter.measure(); }, [&] { meter.cancel(); }, [&] { progress(meter.secondsRead() / 2); });
    if (level.error)
        return level;
    const double seconds = meter.secondsRead();
    level.figures = meter.figures();
    if (std::isnan(level.figures.integratedLufs))
        level.error = {AVERROR(ENOMEM), "out of memory measuring the loudness"};
    const int outputChannels = run.encoder ? run.encoder->context()->ch_layout.nb_channels : inputChannels;
    const double mixDb = mixChangeDb(run.ctx.loudness, inputChannels, outputChannels);
    level.gainDb = run.ctx.loudness.gainDbFor(level.figures);
    if (level.gainDb != 0)
        level.gainDb -= mixDb;
    const double ceiling = run.ctx.loudness.limiterCeilingDb();
    for (int pass = 0; !level.error && pass < kLimitedPasses && level.figures.truePeakDbtp + level.gainDb > ceiling;
         ++pass) {
        level.error = correctForLimiting(run, i, level, mixDb, [&](double read) {
            progress(seconds / 2 + seconds / 2 * (pass + std::min(read / std::max(seconds, 1e-9), 1.0)) / kLimitedPasses);
        });
    }
    progress(seconds);
    return level;
}

std::string inputLevelLine(const ConversionContext& ctx, int i, const InputLevel& level, double limitedDb) {
    const bool rms = ctx.loudness.measure() == LoudnessTarget::Measure::AudiobookRms;
    std::string line = fileName(ctx.inputPaths[i]) + ": " +
                       (rms ? "RMS " + decibels(level.figures.rmsDb) + " dB"
                            : decibels(level.figures.integratedLufs) + " LUFS") +
                       ", gain " + decibels(level.gainDb, "%+.1f") + " dB";
    if (limitedDb < -0.05)
        line += ", peaks limited by up to " + decibels(-limitedDb) + " dB";
    return line;
}

StepError checkLevelledOutput(RunState& run, std::string& note) {
    const ConversionContext& ctx = run.ctx;
    LoudnessMeter meter(ctx.outputPaths[0] ? ctx.outputPaths[0] : "");
    if (StepError error = runWatching(ctx, [&] { return meter.measure(); }, [&] { meter.cancel(); }, [] {}))
        return {error.code, "cannot measure the joined file: " + error.reason};
    const LoudnessFigures f = meter.figures();
    note += "\njoined file: " + decibels(f.integratedLufs) + " LUFS, true peak " + decibels(f.truePeakDbtp) + " dBTP";
    if (ctx.loudness.checksAudiobook())
        for (const AudiobookCheck& check : audiobookChecks(f))
            note += "\n" + audiobookCheckLine(check);
    if (!(f.truePeakDbtp <= ctx.loudness.ceilingDb()))
        return {AVERROR(ERANGE), "the joined file's true peak is " + decibels(f.truePeakDbtp, "%.2f") +
                                     " dBTP, over the ceiling of " + decibels(ctx.loudness.ceilingDb(), "%.0f") +
                                     " dBTP"};
    return {};
}
