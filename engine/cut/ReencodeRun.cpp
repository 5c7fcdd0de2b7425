// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/ReencodeRun.h"

#include <algorithm>
#include <cmath>
#include "engine/ConversionContext.h"
#include "engine/cut/InputAudio.h"
#include "engine/cut/LevelledJoin.h"
#include "engine/cut/RunOutcome.h"

namespace {

// Seconds decoded before a re-encoded cut's start, so that its first frame decodes cleanly.
constexpr double kDecoderPreroll = 0.5;

// The order matters: the encoder opens into the muxer that create() made, and the header needs the
// encoder's stream to be there. reencodeInput calls this for input 0 only, so all inputs of a join
// share one encoder and one header.
StepError startEncodedOutput(RunState& run, const InputState& first) {
    if (StepError error = run.output.create())
        return error;
    run.encoder = std::make_unique<AudioEncoder>();
    if (StepError error = run.encoder->open(run.ctx, run.output.format()))
        return error;
    return run.writeHeader(first);
}

// gainDb is applied through the limiter when the join evens loudness; limitedDb says how far
// the limiter went under it.
InputResult decodeAndEncode(RunState& run, int i, InputState& input, double readFrom, double gainDb,
                            double& limitedDb) {
    // Reported as the input's problem rather than the run's, so a join goes on to its next input.
    if (input.selectedAudioStream < 0)
        return {{}, {AVERROR_STREAM_NOT_FOUND, "the file holds no audio"}};
    ConversionContext& ctx = run.ctx;
    AudioEncoder& encoder = *run.encoder;
    InputAudio audio(&ctx, input.selectedDecoder(), encoder);
    if (StepError error = audio.setUp())
        return {error, {}};
    if (levelsLoudness(ctx)) {
        if (StepError error = audio.setLevel(gainDb, ctx.loudness.limiterCeilingDb()))
            return {error, {}};
    }
    const double span = ctx.spanSeconds[i];
    // A cut is limited in samples at the encoder's rate: a span of 2.5 s at 44100 Hz gives 110250.
    // The start is already in stream time here, as seekToStart() shifted it. A join sets no window
    // and takes each input whole.
    if (!ctx.isJoin) {
        const int64_t limit = span > 0 ? std::llround(span * encoder.context()->sample_rate) : 0;
        audio.setWindow(std::max(ctx.startSeconds[i], 0.0), limit, readFrom);
    }
    InputResult result = readPackets(input, ctx, [&](const AVPacket* packet) -> StepResult {
        // An empty span ends the loop at its first packet, before anything is decoded.
        if (!ctx.isJoin && (span <= 0 || audio.limitReached()))
            return StepResult::finished();
        run.progress(i, encoder.position());
        if (packet->stream_index != input.selectedAudioStream)
            return {};
        return audio.decodePacket(packet);
    });
    if (result.runError)
        return result;
    // Flushed even after a read problem, so that audio decoded before the bad spot still reaches
    // the output.
    result.runError = audio.flush();
    limitedDb = audio.deepestLimitingDb();
    ctx.position = encoder.position();
    // A read problem found earlier is kept, being more exact than the report that no audio came
    // out.
    if (!result.inputProblem)
        result.inputProblem = emptyResult(audio.samplesWritten() > 0, ctx.isJoin || span > 0, run.cancelled());
    return result;
}

// The written file measured against the ceiling before the join is called done; the note tells
// each input's gain (and the audiobook checks).
RunStep finishLevelledJoin(RunState& run, int i) {
    // Runs once the last input is already marked converted, so a failed check overwrites that
    // status with a failure.
    std::string note = "loudness evened to " + run.ctx.loudness.describe() + ":\n" + run.levelNote;
    if (StepError error = checkLevelledOutput(run, note)) {
        run.failed(i, error);
        return RunStep::EndRun;
    }
    run.outcome.note(note);
    return RunStep::Next;
}

} // namespace

RunStep reencodeInput(RunState& run, int i) {
    InputState input;
    if (StepError error = run.openInput(i, input))
        return run.endRun(i, error);
    if (i == 0) {
        if (StepError error = startEncodedOutput(run, input))
            return run.endRun(i, error);
    }
    InputLevel level;
    if (levelsLoudness(run.ctx)) {
        const AVCodecContext* decoder = input.selectedDecoder();
        level = measureInputLevel(run, i, decoder ? decoder->ch_layout.nb_channels : 0);
        // Tested before level.error, so that a cancel during the measurement is not published as a
        // failure; inputRead() then closes the output and leaves this input's status alone.
        if (run.cancelled())
            return run.inputRead(i, {});
        if (level.error)
            return run.endRun(i, level.error);
    }
    const double readFrom = run.seekToStart(i, input, kDecoderPreroll);
    double limitedDb = 0;
    const InputResult read = decodeAndEncode(run, i, input, readFrom, level.gainDb, limitedDb);
    if (read.runError)
        return run.endRun(i, read.runError);
    // Added before the last input is closed off, because finishLevelledJoin() puts the whole of
    // levelNote into its note.
    if (levelsLoudness(run.ctx))
        run.levelNote += (run.levelNote.empty() ? "" : "\n") + inputLevelLine(run.ctx, i, level, limitedDb);
    const RunStep step = run.inputRead(i, read.inputProblem);
    // The check needs a closed file, which inputRead() has produced only after the last input. It
    // is skipped if that input failed or the run was cancelled.
    if (levelsLoudness(run.ctx) && i == run.ctx.inputCount - 1 && step == RunStep::Next && !run.cancelled() &&
        run.ctx.fileStatus[i].load() == kStatusConverted)
        return finishLevelledJoin(run, i);
    return step;
}
