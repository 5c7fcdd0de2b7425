// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/RunState.h"

#include <cmath>

#include <algorithm>
#include "engine/ConversionContext.h"
#include "engine/cut/RunOutcome.h"
#include "engine/ffmpeg/StreamStart.h"

// Holds what a run's pipelines share and the steps they have in common. Each input is opened and
// sought, its progress reported, and its end handed to inputRead() or endRun(). inputRead() closes
// the output after the last input or a cancel, endRun() on a failure, and both do so before they
// store that input's status.
RunState::RunState(ConversionContext* context, RunOutcome& runOutcome)
    : ctx(*context), outcome(runOutcome), output(context->outputPaths[0] ? context->outputPaths[0] : "") {}

bool RunState::cancelled() const { return ctx.abortRequested.load(); }

StepError RunState::openInput(int i, InputState& input) const {
    const std::string& path = ctx.inputPaths[i];
    if (StepError error = openInputFile(input, path))
        return error;
    if (StepError error = setUpDecoders(input))
        return error;
    av_dump_format(input.inputFormat.get(), 0, path.c_str(), 0);
    return {};
}

namespace {

// The kept spans as the tags see them: seconds, the last one open when it runs to the end.
std::vector<TagSpan> tagSpansOf(const std::vector<MarkSpan>& kept) {
    std::vector<TagSpan> spans;
    for (const MarkSpan& span : kept) {
        const double start = span.start.seconds(0);
        // Spans of 0 to 10 s and 25 s to the end become start 0 with length 10 and start 25 with
        // length -1.
        spans.push_back({start, span.end.isEnd() ? -1 : span.end.seconds(0) - start, {}});
    }
    return spans;
}

} // namespace

StepError RunState::writeHeader(const InputState& first) {
    const MediaTags source = readMediaTags(first.inputFormat.get(), first.selectedAudioStream, ctx.inputPaths[0]);
    if (!ctx.keptSpans.empty())
        return output.writeHeader(tagsForOutput(source, tagSpansOf(ctx.keptSpans)), ctx.id3v2Version, ctx.inputPaths[0]);
    TagSpan span;
    if (!ctx.isJoin) {
        span.start = std::max(ctx.startSeconds[0], 0.0);
        span.length = ctx.spanSeconds[0] > 0 ? ctx.spanSeconds[0] : -1;
        span.part = ctx.part;
        // A factor of 0.5 gives about -6 dB; zero or less has no logarithm and counts as no gain.
        span.gainDb = ctx.levelFactor > 0 ? 20 * std::log10(ctx.levelFactor) : 0;
    }
    return output.writeHeader(tagsForOutput(source, span), ctx.id3v2Version, ctx.inputPaths[0]);
}

double RunState::seekToStart(int i, InputState& input, double preroll) {
    AVFormatContext* format = input.inputFormat.get();
    ctx.inputStartTime = formatStartSeconds(format);
    if (ctx.isJoin || ctx.startSeconds[i] <= 0)
        return ctx.inputStartTime;
    // Moves the mark into stream time in place, so a second call for the same input needs the
    // original mark put back first. With a mark at 10 s, a stream starting at 0.2 s and a preroll
    // of 0.5 s, the start becomes 10.2 and the target 9.7. The target never falls before the
    // stream's start.
    ctx.startSeconds[i] += ctx.inputStartTime;
    const double target = std::max(ctx.startSeconds[i] - preroll, ctx.inputStartTime);
    // A failed seek leaves reading at the start; the cut window still drops what lies before.
    av_seek_frame(format, -1, static_cast<int64_t>(target * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    return target;
}

void RunState::progress(int i, double position) {
    ctx.position = position;
    int percent = 0;
    if (ctx.isJoin) {
        // Inputs shorter than a second in sum have no total to measure against.
        const double passes = ctx.loudness.on() ? 2 : 1;
        const double done = std::max(position, 0.0) + measuredSeconds;
        // For an evened join of 600 s in total, 300 s measured and 300 s encoded make 600 of 1200,
        // or 50 percent.
        percent = ctx.joinTotalSeconds > 0 ? int(done * 100 / (passes * ctx.joinTotalSeconds))
                                           : i * 100 / ctx.inputCount;
    } else if (ctx.spanSeconds[i] > 0) {
        percent = int(std::max(position, 0.0) * 100 / ctx.spanSeconds[i]);
    }
    ctx.fileProgress.store(std::min(percent, 100));
}

StepError RunState::finishOutput() {
    // Asked before finish(), which clears the header flag. The position is read again afterwards
    // because finishing the encoder can still add audio.
    const bool encoded = encoder && output.hasHeader();
    StepError error = output.finish(encoder.get());
    if (encoded)
        ctx.position = encoder->position();
    return error;
}

void RunState::failed(int i, const StepError& error) { outcome.inputFailed(i, error); }

RunStep RunState::endRun(int i, const StepError& error) {
    // Its own error is dropped in favour of the one that ended the run. If the output was already
    // finished, this second call does nothing.
    finishOutput();
    failed(i, error);
    return RunStep::EndRun;
}

RunStep RunState::inputRead(int i, const StepError& inputProblem) {
    // A cancel also completes the file, but leaves the input's status unset unless the input had a
    // problem.
    if (i == ctx.inputCount - 1 || cancelled()) {
        if (StepError finishError = finishOutput())
            return endRun(i, finishError);
    }
    if (inputProblem)
        failed(i, inputProblem);
    else if (!cancelled())
        ctx.fileStatus[i].store(kStatusConverted);
    return RunStep::Next;
}
