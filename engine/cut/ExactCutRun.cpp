// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/ExactCutRun.h"

#include <algorithm>
#include <memory>
#include <optional>
#include "engine/ConversionContext.h"
#include "engine/cut/CutCheck.h"
#include "engine/cut/CutMethod.h"
#include "engine/cut/LosslessRecut.h"
#include "engine/cut/LosslessSpliceRun.h"
#include "engine/cut/Mp4AacCut.h"
#include "engine/cut/OggOpusCut.h"
#include "engine/cut/OggVorbisCut.h"
#include "engine/cut/RunOutcome.h"
#include "engine/ffmpeg/OpenInput.h"
#include "engine/ffmpeg/StreamStart.h"
#include "engine/mp3/Mp3ExactCut.h"
#include "engine/gain/GainSteps.h"
#include "engine/mp3/Mp3Fade.h"
#include "engine/mp3/Mp3FrameIndex.h"
#include "engine/probe/DataLength.h"

namespace {

using FrameIndex = std::shared_ptr<const Mp3FrameIndex>;

// The written file checked against the span; unfinished is what kept the file from being laid
// out exactly, which leaves the cut to whole packets without a failed check. Lossy audio encoded
// again is checked by its length alone, as its samples are no longer the source's.
ExactCut provenOrRefused(RunState& run, int i, const StepError& unfinished, FrameIndex index = nullptr,
                         bool encodedLossily = false) {
    if (unfinished) {
        av_log(nullptr, AV_LOG_WARNING, "%s; cut again to whole packets\n", unfinished.reason.c_str());
        return ExactCut::byPackets();
    }
    const ConversionContext& ctx = run.ctx;
    const bool scaled = ctx.levelFactor != 1 || encodedLossily;
    const CutVerdict verdict = runCutCheck({run.output.path(), ctx.inputPaths[i], ctx.cutFrom[i], ctx.cutTo[i],
                                            std::move(index), !scaled && ctx.fades.inMs == 0,
                                            !scaled && ctx.fades.outMs == 0});
    if (verdict.passed()) {
        run.ctx.fileStatus[i].store(kStatusConverted);
        return ExactCut::finished(RunStep::Next);
    }
    av_log(nullptr, AV_LOG_WARNING, "%s; cut again to whole packets\n", verdict.failure.reason.c_str());
    return ExactCut::byPackets(verdict.failure.reason);
}

// The output finished after the span was read; a cancelled or failed input is not checked.
// finishFile does what the muxer could not, once the file is closed.
template <typename FinishFile>
ExactCut checkedAfterReading(RunState& run, int i, const InputResult& read, FinishFile finishFile,
                             bool encodedLossily = false) {
    if (read.runError)
        return ExactCut::finished(run.endRun(i, read.runError));
    if (StepError error = run.finishOutput())
        return ExactCut::finished(run.endRun(i, error));
    if (read.inputProblem)
        run.failed(i, read.inputProblem);
    if (read.inputProblem || run.cancelled())
        return ExactCut::finished(RunStep::Next);
    return provenOrRefused(run, i, finishFile(), nullptr, encodedLossily);
}

StepError nothingToFinish() { return {}; }

// The copy of a cut whose packets the cut's own object chooses; an Ogg cut also holds back its
// last packet for finish, and says after the reading whether it laid the span out (an input that
// gave no packet then has no audio in the span).
template <typename Cut>
InputResult copyChosenPackets(RunState& run, int i, InputState& input, Cut& cut) {
    run.copier.startInput();
    const int stream = input.selectedAudioStream;
    const auto write = [&](AVPacket* packet) { return run.copier.copyWhole(input, packet); };
    InputResult result = readPackets(input, run.ctx, [&](const AVPacket* packet) {
        run.progress(i, run.copier.position());
        return packet->stream_index == stream ? cut.take(packet, write) : StepResult{};
    });
    bool audioExpected = true;
    if constexpr (requires { cut.finish(write); }) {
        if (!result.runError && !run.cancelled())
            result.runError = cut.finish(write);
        audioExpected = cut.exact();
    }
    if (result.runError)
        return result;
    run.ctx.position = run.copier.position();
    if (!result.inputProblem)
        result.inputProblem = emptyResult(run.copier.packetsOfInput() > 0, audioExpected, run.cancelled());
    return result;
}

// The cut's fades and gain, over the span [start, end) as its window holds it. A fade-out, or a
// lossy decode that runs on into the encoder's padding, needs the end of a cut to the stream's
// end as the file's played length.
StepError setLevel(LosslessRecut& recut, const ConversionContext& ctx, const InputState& input,
                   const std::string& path, int64_t start, int64_t& end) {
    if (!ctx.fades.any() && ctx.levelFactor == 1)
        return {};
    const int rate = recut.sampleRate();
    if (end >= MarkTime::kUntilTheStreamEnds) {
        const int64_t played = checkedPlayedSamples(input.inputFormat.get(), path, rate);
        if (played < 0 && ctx.fades.outMs > 0)
            return {AVERROR(EINVAL), "the file does not say its length, so its end cannot be faded"};
        end = played < 0 ? end : played;
    }
    recut.setLevel(LevelEnvelope(ctx.levelFactor, end - start, ctx.fades.inSamples(rate), ctx.fades.outSamples(rate)));
    return {};
}

// What a gain on a copied MP3 cut came to: its frames take whole steps of 1.505 dB only.
std::string mp3GainNote(int steps) {
    if (steps == 0)
        return "the gain asked is under half a step of 1.505 dB, the least a copied MP3 changes by, so the "
               "level was left as it was";
    return "the gain laid on the MP3 frames is " + gainStepsDbText(steps) + " dB (" + gainStepsText(steps) +
           " of 1.505 dB)";
}

// What a user should know of a cut encoded again: lossy audio is no copy, and a raise that
// drove samples past full scale clipped them.
std::string recutNote(const LosslessRecut& recut, bool lossy) {
    std::string note;
    if (lossy)
        note = "the audio was encoded again with " + recut.encodingText() + " to lay the fades or the gain on it";
    if (const int64_t clipped = recut.samplesHeldAtFullScale(); clipped > 0)
        note += std::string(note.empty() ? "" : "\n") + "the gain clips: " + std::to_string(clipped) +
                " samples were held at full scale";
    return note;
}

ExactCut cutLossless(RunState& run, int i, InputState& input) {
    const int stream = input.selectedAudioStream;
    LosslessRecut recut;
    if (StepError error = recut.setUp(input, stream, run.output.format()))
        return ExactCut::finished(run.endRun(i, error));
    if (StepError error = run.writeHeader(input))
        return ExactCut::finished(run.endRun(i, error));
    run.seekToStart(i, input, 0);
    const int rate = recut.sampleRate();
    const int64_t origin = std::llround(run.ctx.inputStartTime * rate); // the window is in stream time
    const int64_t start = run.ctx.cutFrom[i].sampleAt(rate, MarkTime::kUntilTheStreamEnds);
    int64_t end = run.ctx.cutTo[i].sampleAt(rate, MarkTime::kUntilTheStreamEnds);
    if (StepError error = setLevel(recut, run.ctx, input, run.ctx.inputPaths[i], start, end))
        return ExactCut::finished(run.endRun(i, error));
    recut.setWindow(origin + start, origin + end);
    InputResult read = recutInput(run, i, input, recut);
    if (!read.runError && !run.cancelled())
        read.runError = recut.finish();
    if (!read.runError && !read.inputProblem)
        read.inputProblem = emptyResult(recut.samplesKept() > 0, true, run.cancelled());
    const bool lossy = !LosslessRecut::isLossless(input.selectedStream()->codecpar->codec_id);
    if (const std::string note = recutNote(recut, lossy); !note.empty())
        run.outcome.note(note);
    return checkedAfterReading(run, i, read, [&] { return recut.finishFile(run.output.path()); }, lossy);
}

// The pre-skip goes into the header, so the first kept packet is found before it is written;
// a start that cannot be placed leaves the cut to whole packets.
ExactCut cutOggOpus(RunState& run, int i, InputState& input) {
    AVFormatContext* format = input.inputFormat.get();
    const int s = input.selectedAudioStream;
    if (StepError error = run.copier.setUp(input, run.output.format()))
        return ExactCut::finished(run.endRun(i, error));
    OggOpusCut cut(format->streams[s], run.ctx.cutFrom[i], run.ctx.cutTo[i]);
    const double origin = formatStartSeconds(format);
    const double start = run.ctx.startSeconds[i];
    const double readFrom = start > 0 ? std::max(start + origin - OggOpusCut::prerollSeconds(), 0.0) : origin;
    if (cut.plan(format, readFrom, run.output.format()->streams[input.streamSlots[s].outIndex]))
        return ExactCut::byPackets();
    // Reading starts again where the plan did (a cut from 0 does not seek later).
    av_seek_frame(format, -1, std::llround(readFrom * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    if (StepError error = run.writeHeader(input))
        return ExactCut::finished(run.endRun(i, error));
    run.seekToStart(i, input, OggOpusCut::prerollSeconds());
    const InputResult read = copyChosenPackets(run, i, input, cut);
    return checkedAfterReading(run, i, read, nothingToFinish);
}

ExactCut cutOggVorbis(RunState& run, int i, InputState& input) {
    OggVorbisCut cut(input.selectedStream(), run.ctx.cutFrom[i], run.ctx.cutTo[i], run.output.format());
    if (StepError error = run.copier.setUp(input, run.output.format()))
        return ExactCut::finished(run.endRun(i, error));
    if (StepError error = run.writeHeader(input))
        return ExactCut::finished(run.endRun(i, error));
    run.seekToStart(i, input, cut.prerollSeconds());
    const InputResult read = copyChosenPackets(run, i, input, cut);
    // A span inside the packet holding its start cannot be laid out at all.
    return checkedAfterReading(run, i, read, [&]() -> StepError {
        if (!cut.exact())
            return {AVERROR_PATCHWELCOME, "the span lies inside one packet"};
        return {};
    });
}

// The first kept packet is found before the header, which carries the edit list's time scale;
// a start that cannot be placed leaves the cut to whole packets. The muxer cannot write the
// edit's end nor iTunSMPB: they go into the finished file.
ExactCut cutMp4Aac(RunState& run, int i, InputState& input) {
    AVFormatContext* format = input.inputFormat.get();
    if (StepError error = run.copier.setUp(input, run.output.format()))
        return ExactCut::finished(run.endRun(i, error));
    Mp4AacCut cut(format, input.selectedStream(), run.ctx.cutFrom[i], run.ctx.cutTo[i]);
    if (StepError refused = cut.plan(format, run.output.format())) {
        av_log(nullptr, AV_LOG_WARNING, "%s; cut to whole packets\n", refused.reason.c_str());
        return ExactCut::byPackets();
    }
    if (StepError error = run.writeHeader(input))
        return ExactCut::finished(run.endRun(i, error));
    run.ctx.inputStartTime = formatStartSeconds(format); // planned to the packet: no seek
    const InputResult read = copyChosenPackets(run, i, input, cut);
    return checkedAfterReading(run, i, read, [&] { return cut.finishFile(run.output.path()); });
}

// The cut's frames come straight from the file by the index; a file the index cannot describe
// (free format, say), or whose audio the copier does not make the output's only stream, is cut by
// whole packets.
ExactCut cutMp3(RunState& run, int i, InputState& input) {
    std::optional<Mp3FrameIndex> scanned = Mp3FrameIndex::scanFile(run.ctx.inputPaths[i]);
    if (!scanned)
        return ExactCut::byPackets();
    const auto frames = std::make_shared<const Mp3FrameIndex>(std::move(*scanned));
    const int s = input.selectedAudioStream;
    if (StepError error = run.copier.setUp(input, run.output.format()))
        return ExactCut::finished(run.endRun(i, error));
    if (input.streamSlots[s].outIndex != 0 || audioStreamCount(run.output.format()) != 1)
        return ExactCut::byPackets();
    if (StepError error = run.writeHeader(input))
        return ExactCut::finished(run.endRun(i, error));
    const int rate = frames->sampleRate();
    const int64_t played = frames->playedSamples();
    const int64_t start = run.ctx.cutFrom[i].sampleAt(rate, played);
    const int64_t end = std::min(run.ctx.cutTo[i].sampleAt(rate, played), played);
    const std::optional<Mp3CutPlan> plan = planMp3Cut(*frames, start, end);
    if (!plan)
        return ExactCut::finished(run.endRun(i, {AVERROR_INVALIDDATA, "no audio could be read in the chosen span"}));
    ff::IoContextPtr source = ff::openReadFile(run.ctx.inputPaths[i]);
    if (!source)
        return ExactCut::finished(run.endRun(i, {AVERROR(EIO), "cannot read the file"}));
    run.copier.startInput();
    Mp3ExactCut cut(*frames, source.get(), input.selectedStream()->time_base, s);
    const Mp3Fade fade(*plan, frames->samplesPerFrame(), run.ctx.fades.inSamples(rate), run.ctx.fades.outSamples(rate));
    if (run.ctx.fades.any())
        cut.setFade(&fade);
    const int steps = nearestGainSteps(run.ctx.levelFactor);
    cut.setGainSteps(steps);
    if (run.ctx.levelFactor != 1)
        run.outcome.note(mp3GainNote(steps));
    const StepError error = cut.write(
        *plan, run.ctx.abortRequested, [&](AVPacket* packet) { return run.copier.copyWhole(input, packet); },
        [&](double seconds) { run.progress(i, seconds); });
    if (StepError failure = error ? error : run.finishOutput())
        return ExactCut::finished(run.endRun(i, failure));
    run.ctx.position = double(end - start) / rate;
    if (run.cancelled())
        return ExactCut::finished(RunStep::Next);
    return provenOrRefused(run, i, {}, frames);
}

// Fades need the frames' gains (MP3) or the decoded samples (lossless audio encoded again);
// a gain, the decoded samples. Other cuts copy packets they cannot change.
StepError levelRefused(const ConversionContext& ctx, CutMethod method) {
    if (ctx.levelFactor != 1 && method != CutMethod::LosslessRecut && method != CutMethod::Mp3)
        return levelNeedsEncoding();
    if (ctx.fades.any() && method != CutMethod::LosslessRecut && method != CutMethod::Mp3)
        return levelNeedsEncoding();
    return {};
}

} // namespace

StepError levelNeedsEncoding() {
    return {AVERROR(ENOSYS), "fades or a gain on this file's audio would need it encoded again"};
}

ExactCut cutExactly(RunState& run, int i) {
    InputState input;
    if (StepError error = run.openInput(i, input))
        return ExactCut::finished(run.endRun(i, error));
    run.copier = StreamCopier();
    if (StepError error = run.output.create())
        return ExactCut::finished(run.endRun(i, error));
    CutMethod method = chooseCutMethod(input, input.selectedAudioStream, run.output.format());
    const int s = input.selectedAudioStream;
    // Fades and a gain are laid on lossy audio other than MP3 by encoding it again in its own
    // codec; the run's note says so.
    if ((run.ctx.levelFactor != 1 || run.ctx.fades.any()) && method != CutMethod::Mp3 && s >= 0 &&
        LosslessRecut::encodesAgain(input.selectedStream(), input.streamSlots[s].decoder.get(), run.output.format()))
        method = CutMethod::LosslessRecut;
    if (StepError refused = levelRefused(run.ctx, method))
        return ExactCut::finished(run.endRun(i, refused));
    switch (method) {
    case CutMethod::Mp3: return cutMp3(run, i, input);
    case CutMethod::LosslessRecut: return cutLossless(run, i, input);
    case CutMethod::OggOpus: return cutOggOpus(run, i, input);
    case CutMethod::OggVorbis: return cutOggVorbis(run, i, input);
    case CutMethod::Mp4Aac: return cutMp4Aac(run, i, input);
    case CutMethod::Packets: break;
    }
    return ExactCut::byPackets();
}
