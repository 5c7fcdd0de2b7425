// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/LosslessSpliceRun.h"

#include <cmath>
#include "engine/ConversionContext.h"
#include "engine/cut/RunOutcome.h"
#include "engine/probe/DataLength.h"

namespace {

using Window = LosslessRecut::Window;

// Input i's windows in stream-time samples: the kept spans of a cut, the whole file in a join.
// Where the file's played length is known it ends the last window, so that every window has a
// length the written file can be held to.
std::vector<Window> windowsOf(const RunState& run, int i, const InputState& input, int rate) {
    const ConversionContext& ctx = run.ctx;
    const int64_t played = checkedPlayedSamples(input.inputFormat.get(), ctx.inputPaths[i], rate);
    const int64_t length = played >= 0 ? played : MarkTime::kUntilTheStreamEnds;
    const int64_t origin = std::llround(ctx.inputStartTime * rate);
    std::vector<Window> windows;
    if (ctx.keptSpans.empty())
        windows.push_back({origin, origin + length});
    for (const MarkSpan& span : ctx.keptSpans)
        windows.push_back({origin + span.start.sampleAt(rate, length), origin + span.end.sampleAt(rate, length)});
    return windows;
}

int64_t samplesIn(const std::vector<Window>& windows) {
    int64_t total = 0;
    for (const Window& window : windows)
        total += window.end - window.start;
    return total;
}

// The first input makes the output: its stream, the encoder and the header with its tags.
StepError startOutput(RunState& run, InputState& input) {
    const int stream = input.selectedAudioStream;
    if (StepError error = run.output.create())
        return error;
    const AVStream* in = input.selectedStream();
    if (stream < 0 || !(LosslessRecut::appliesTo(in, input.selectedDecoder(), run.output.format()) ||
                        (run.ctx.encodeLossyAgain &&
                         LosslessRecut::encodesAgain(in, input.selectedDecoder(), run.output.format()))))
        return {AVERROR(EINVAL), "only lossless audio that the output's format holds can be written without "
                                 "being converted"};
    run.recut = std::make_unique<LosslessRecut>();
    if (StepError error = run.recut->setUp(input, stream, run.output.format()))
        return error;
    return run.writeHeader(input);
}

StepError followOn(RunState& run, InputState& input) {
    if (!run.recut || input.selectedAudioStream < 0)
        return {AVERROR(EINVAL), "the file has no audio to follow on"};
    return run.recut->continueWith(input, input.selectedAudioStream);
}

// A shortfall is a failure here: a file that lacks samples of its spans is never passed off.
StepError shortOf(int64_t kept, int64_t expected, int rate) {
    if (kept >= expected || expected >= MarkTime::kUntilTheStreamEnds / 2)
        return {};
    return {AVERROR_INVALIDDATA, "the file plays " + std::to_string(expected - kept) + " samples (" +
                                     std::to_string(double(expected - kept) / rate) +
                                     " s) fewer than its spans hold: it is damaged or ends early"};
}

InputResult readInput(RunState& run, int i, InputState& input) {
    LosslessRecut& recut = *run.recut;
    run.seekToStart(i, input, 0);
    const std::vector<Window> windows = windowsOf(run, i, input, recut.sampleRate());
    const int64_t asked = samplesIn(windows);
    const bool known = run.spliceSamplesAsked >= 0 && asked < MarkTime::kUntilTheStreamEnds / 2;
    run.spliceSamplesAsked = known ? run.spliceSamplesAsked + asked : -1;
    recut.setWindows(windows);
    const int64_t before = recut.samplesKept();
    InputResult read = recutInput(run, i, input, recut);
    if (read.runError || read.inputProblem || run.cancelled())
        return read;
    read.inputProblem = emptyResult(recut.samplesKept() > before, true, false);
    if (!read.inputProblem)
        read.inputProblem = shortOf(recut.samplesKept() - before, asked, recut.sampleRate());
    return read;
}

// The written file must play exactly the samples its spans hold, or where an input's length
// was not known before it was read, those that went to the encoder.
StepError checkWritten(const std::string& path, const RunState& run) {
    InputState written;
    if (StepError error = openBestAudio(written, path))
        return error;
    const int64_t played =
        checkedPlayedSamples(written.inputFormat.get(), path, written.selectedDecoder()->sample_rate);
    const bool asked = run.spliceSamplesAsked >= 0;
    const int64_t expected = asked ? run.spliceSamplesAsked : run.recut->samplesKept();
    if (played == expected)
        return {};
    return {AVERROR_INVALIDDATA, "the written file plays " + std::to_string(played) + " samples where " +
                                     std::to_string(expected) + (asked ? " were asked for" : " were written")};
}

// After the last input: the encoder's last frames, the trailer, and the check of the file.
StepError finishSplice(RunState& run, const InputState& last) {
    if (StepError error = run.recut->finish())
        return error;
    if (StepError error = run.finishOutput())
        return error;
    if (StepError error = run.recut->finishFile(run.output.path()))
        return error;
    if (!LosslessRecut::isLossless(last.selectedStream()->codecpar->codec_id))
        run.outcome.note("the audio was encoded again whole with " + run.recut->encodingText() +
                         ": its codec is not spliced without it");
    return checkWritten(run.output.path(), run);
}

} // namespace

InputResult recutInput(RunState& run, int i, InputState& input, LosslessRecut& recut) {
    const int stream = input.selectedAudioStream;
    InputResult read = readPackets(input, run.ctx, [&](const AVPacket* packet) {
        run.progress(i, recut.position());
        return packet->stream_index == stream ? recut.take(packet) : StepResult{};
    });
    if (!read.runError && !run.cancelled())
        read.runError = recut.endInput();
    run.ctx.position = recut.position();
    return read;
}

bool isLosslessSplice(const ConversionContext& ctx) { return ctx.losslessJoin || !ctx.keptSpans.empty(); }

RunStep spliceInput(RunState& run, int i) {
    InputState input;
    if (StepError error = run.openInput(i, input))
        return run.endRun(i, error);
    if (StepError error = i == 0 ? startOutput(run, input) : followOn(run, input))
        return run.endRun(i, error);
    const InputResult read = readInput(run, i, input);
    if (read.runError)
        return run.endRun(i, read.runError);
    if (read.inputProblem)
        return run.endRun(i, read.inputProblem);
    if (run.cancelled()) {
        run.finishOutput(); // the run removes it; the file is closed first
        return RunStep::EndRun;
    }
    if (i == run.ctx.inputCount - 1)
        if (StepError error = finishSplice(run, input))
            return run.endRun(i, error);
    return run.inputRead(i, {});
}
