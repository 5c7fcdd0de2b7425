// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/Mp3SpliceRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include "engine/ConversionContext.h"
#include "engine/cut/RunOutcome.h"
#include "engine/mp3/Mp3ExactCut.h"
#include "engine/mp3/Mp3SeamFrames.h"
#include "engine/mp3/Mp3SpliceMeasure.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

using Sources = Mp3SplicePlan::Sources;

std::string fileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Sources keep the order of the inputs, so sources[i] is input i. The result of open is stored
// before it is tested, so after a failure the last entry is null and the list must not be used.
// Every later header is held against the first file's, as the joined frames share one stream.
StepError openSources(const ConversionContext& ctx, Sources& sources) {
    for (int i = 0; i < ctx.inputCount; ++i) {
        StepError error;
        sources.push_back(Mp3SpliceSource::open(ctx.inputPaths[i], error));
        if (!sources.back())
            return {error.code, fileName(ctx.inputPaths[i]) + ": " + error.reason};
        const Mp3Header& first = sources.front()->index().firstHeader();
        if (!sources.back()->index().firstHeader().sameStreamAs(first))
            return {AVERROR_INVALIDDATA, fileName(ctx.inputPaths[i]) +
                                             ": another MPEG version, sample rate or channel count than the first file"};
    }
    return {};
}

// The kept spans of the one input, or every input whole.
StepError piecesOf(const ConversionContext& ctx, const Sources& sources, std::vector<Mp3SplicePiece>& pieces) {
    // Running position in the output, in samples: pieces 1000 and 500 long are placed at 0 and
    // 1000. An empty piece does not move it, so dropping such pieces later leaves the other
    // positions right.
    int64_t at = 0;
    const auto add = [&](int source, int64_t start, int64_t end) {
        pieces.push_back({source, start, end, at});
        at += end - start;
    };
    if (ctx.keptSpans.empty()) {
        for (size_t s = 0; s < sources.size(); ++s)
            add(int(s), 0, sources[s]->playedSamples());
    } else {
        const int rate = sources[0]->index().sampleRate();
        const int64_t played = sources[0]->playedSamples();
        for (const MarkSpan& span : ctx.keptSpans) {
            // A mark past the end of the audio is pulled back to it. A span wholly beyond the end
            // thus becomes empty and is dropped below instead of failing the run, as long as
            // another span holds samples.
            const int64_t start = std::clamp<int64_t>(span.start.sampleAt(rate, played), 0, played);
            const int64_t end = std::clamp<int64_t>(span.end.sampleAt(rate, played), 0, played);
            if (end > start)
                add(0, start, end);
        }
    }
    // A join may add empty pieces for inputs with no played samples; one piece with samples is
    // enough to go on.
    for (const Mp3SplicePiece& piece : pieces)
        if (piece.length() > 0)
            return {};
    return {AVERROR_INVALIDDATA, "no audio could be read in the chosen spans"};
}

// The encoder settings for the seam frames follow the first source. Constant bit rate is kept only
// when every source is constant at the first one's rate: a 128 and a 192 kbit/s file, each
// constant, still give variable bit rate.
LameSettings settingsOf(const Sources& sources) {
    const Mp3Header& first = sources[0]->index().firstHeader();
    LameSettings settings;
    settings.sampleRate = first.sampleRate;
    settings.channels = first.mono ? 1 : 2;
    settings.crc = first.crc;
    settings.bitRate = first.bitRate;
    for (const auto& source : sources)
        settings.vbr = settings.vbr || !source->constantBitRate() ||
                       source->index().firstHeader().bitRate != first.bitRate;
    settings.vbrQuality = lameVbrQualityFor(sources[0]->averageBitRate(), first.mpeg1);
    return settings;
}

// Rounds to whole milliseconds before splitting, so the carry reaches the minutes: sample 2645982
// at 44100 Hz is 59999.59 ms and reads 1:00.000, not 0:60.000. Minutes run on past 59, with no
// hours.
std::string clock(int64_t sample, int rate) {
    const int64_t ms = std::llround(double(sample) * 1000 / rate);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

// "copied 92 % of the frames; encoded again 3:12.400–5:40.100 (off the frame grid), …; seams
// within -40.2 dB of the exact samples".
std::string noteOf(const Mp3SplicePlan& plan, const Mp3SpliceMeasure& measure, int rate) {
    // The percentage is rounded down, so 999 copied frames of 1000 read as 99 %, and 100 % means
    // that no frame was encoded again.
    const int64_t frames = int64_t(plan.frames.size());
    std::string note = "copied " + std::to_string(plan.copiedFrames() * 100 / std::max<int64_t>(1, frames)) +
                       " % of the frames";
    // Stands for no seam measured. A seam with a silent signal has no ratio and is skipped, and
    // the floor of 1e-12 keeps the logarithm finite when the error is zero. An error of 0.001
    // against a signal of 0.1 gives -40 dB; the highest value is the one reported.
    double worst = -200;
    // The measure's seams are read by the same index as the plan's runs, so the two lists must
    // match in order and length.
    for (size_t r = 0; r < plan.runs.size(); ++r) {
        const Mp3SeamRun& run = plan.runs[r];
        note += r == 0 ? "; encoded again " : ", ";
        note += clock(std::max<int64_t>(0, plan.playedAt(run.first)), rate) + "–" +
                clock(std::clamp(plan.playedAt(run.end), int64_t(0), plan.played), rate);
        note += run.wholePiece ? " (off the frame grid)" : " (seam)";
        const Mp3SeamError& seam = measure.seams[r];
        if (seam.signalRms > 0)
            worst = std::max(worst, 20 * std::log10(std::max(seam.errorRms, 1e-12) / seam.signalRms));
    }
    if (!plan.runs.empty() && worst > -200)
        note += "; seam error at most " + std::to_string(std::lround(worst)) + " dB of the signal";
    return note;
}

// Damage the index stepped over: refused next to a seam, where the frames encoded again and the
// reservoir repacked would rest on bytes that are not there; elsewhere the frames around it are
// copied as they are, and the note says where.
StepError damageNearSeams(const Sources& sources, const Mp3SplicePlan& plan, std::string& note) {
    constexpr int64_t kNear = 8; // frames
    for (size_t k = 0; k < plan.pieces.size(); ++k) {
        const Mp3SplicePiece& piece = plan.pieces[k];
        const Mp3SpliceSource& source = *sources[size_t(piece.source)];
        const int64_t skip = source.index().startSkip(), N = plan.samplesPerFrame;
        // Played samples become frame numbers of the source by adding the start skip; end is
        // exclusive, hence the -1. With a skip of 1105 and 1152 samples a frame, the piece [0,
        // 1152) spans frames 0 to 1.
        const int64_t first = (piece.start + skip) / N, last = (piece.end + skip - 1) / N;
        // The very start of the first piece's file and the very end of the last piece's file are
        // no seams, so damage there is only noted.
        const bool seamBefore = k > 0 || piece.start > 0;
        const bool seamAfter = k + 1 < plan.pieces.size() || piece.end < source.playedSamples();
        for (int64_t damaged : source.damageAfter()) {
            // Damage lies between frame damaged and the next one. For a piece of frames 100 to
            // 500, values from 91 to 508 are looked at and the rest have no bearing on it.
            if (damaged + 1 < first - kNear || damaged > last + kNear)
                continue;
            const int rate = source.index().sampleRate();
            const std::string at = clock(std::max<int64_t>(0, (damaged + 1) * N - skip), rate);
            if ((seamBefore && std::llabs(damaged - first) <= kNear) || (seamAfter && std::llabs(damaged - last) <= kNear))
                return {AVERROR_INVALIDDATA, "damaged frames at " + at + " of " + fileName(source.path()) +
                                                 ", next to a seam: it cannot be joined there without re-encoding"};
            note += "; " + fileName(source.path()) + ": damage stepped over at " + at;
        }
    }
    return {};
}

// Carries one whole splice through, for all inputs at once. The sources and the plan are filled by
// execute and then read by write and progress, so neither may run before the plan is made.
class Mp3Splice {
public:
    explicit Mp3Splice(RunState& run) : run_(run), ctx_(run.ctx) {}

    // Plans, encodes the seam frames, writes, closes the file and measures it, in that order. A
    // cancelled run can return an empty error, just as success does, so the caller must ask
    // run.cancelled() afterwards.
    StepError execute() {
        if (StepError error = openSources(ctx_, sources_))
            return error;
        std::vector<Mp3SplicePiece> pieces;
        if (StepError error = piecesOf(ctx_, sources_, pieces))
            return error;
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const auto& p) { return p.length() <= 0; }),
                     pieces.end());
        StepError error;
        std::optional<Mp3SplicePlan> plan = Mp3SplicePlan::make(sources_, std::move(pieces), error);
        if (!plan)
            return error;
        plan_ = std::move(*plan);
        // Held back until the written file has passed its measure; a refused splice reports its
        // error alone.
        std::string damage;
        if ((error = damageNearSeams(sources_, plan_, damage)))
            return error;
        const LameSettings settings = settingsOf(sources_);
        Mp3SeamFrames seams(sources_, plan_, settings);
        if ((error = seams.encode(ctx_.abortRequested, [&](double share) { progress(share * 0.3); })))
            return error;
        if (run_.cancelled() || (error = write(seams)) || run_.cancelled())
            return error;
        // The file must be closed before it is measured, since the measure reads it back from its
        // path.
        if ((error = run_.finishOutput()))
            return error;
        Mp3SpliceMeasure measure;
        if ((error = measureMp3Splice(run_.output.path(), sources_, plan_, settings.channels, ctx_.abortRequested,
                                      measure)) ||
            run_.cancelled())
            return error;
        const int rate = settings.sampleRate;
        if (std::string fault = measure.fault(plan_, rate); !fault.empty())
            return {AVERROR_INVALIDDATA, fault};
        run_.outcome.note(noteOf(plan_, measure, rate) + damage);
        ctx_.position = double(plan_.played) / rate;
        return {};
    }

private:
    // Turns a share of the work into seconds of the output, reported under input 0: a share of 0.3
    // of a 200 s splice is 60 s. Encoding the seams takes the shares up to 0.3, writing the frames
    // those from 0.3 to 0.7.
    void progress(double share) {
        const double seconds = double(plan_.played) / sources_[0]->index().sampleRate();
        run_.progress(0, share * seconds);
    }

    // The frames through the muxer: the first packet gives the delay, the last the padding.
    StepError write(const Mp3SeamFrames& seams) {
        // Input 0 is opened again here for its stream and header; the frames' bytes come from the
        // sources and the seam encoder.
        InputState input;
        if (StepError error = run_.openInput(0, input))
            return error;
        run_.copier = StreamCopier();
        if (StepError error = run_.output.create())
            return error;
        const int s = input.selectedAudioStream;
        if (s < 0 || !Mp3ExactCut::appliesTo(input.inputFormat.get(), input.selectedStream(), run_.output.format()))
            return {AVERROR(EINVAL), "only MP3 can be joined into an MP3 file without being encoded again"};
        if (StepError error = run_.copier.setUp(input, run_.output.format()))
            return error;
        if (StepError error = run_.writeHeader(input))
            return error;
        run_.copier.startInput();
        const Mp3Header& first = sources_[0]->index().firstHeader();
        // Packets are given input 0's time base and stream index, because the copier takes them as
        // packets of that input, whichever source a frame came from.
        const Mp3PacketPlace place{first.samples(), first.sampleRate, input.selectedStream()->time_base, s};
        const auto send = [&](AVPacket* packet) { return run_.copier.copyWhole(input, packet); };
        const int64_t frames = int64_t(plan_.frames.size());
        std::vector<uint8_t> bytes;
        // Index of the seam run that holds frame F or comes next. F only rises, so it only moves
        // forward: with runs [10, 14) and [30, 33) it steps to the second at F = 14. A frame that
        // is not copied must lie in this run.
        size_t run = 0;
        for (int64_t F = 0; F < frames && !run_.cancelled(); ++F) {
            const Mp3SpliceFrame& f = plan_.frames[size_t(F)];
            while (run < plan_.runs.size() && plan_.runs[run].end <= F)
                ++run;
            if (f.copied()) {
                if (StepError error = sources_[size_t(plan_.pieces[size_t(f.piece)].source)]->frame(f.sourceFrame, bytes))
                    return error;
            } else {
                bytes = seams.frame(run, F);
            }
            // A splice of a single frame is first and last at once, so its one packet gets both
            // skips.
            const bool firstOrLast = F == 0 || F == frames - 1;
            if (StepError error = writeMp3Packet(bytes, place, F, firstOrLast ? &plan_.startSkip : nullptr,
                                                 F == frames - 1 ? &plan_.endSkip : nullptr, send))
                return error;
            if (F % 256 == 0)
                progress(0.3 + 0.4 * double(F) / double(frames));
        }
        return {};
    }

    RunState& run_;
    ConversionContext& ctx_;
    Sources sources_;
    Mp3SplicePlan plan_;
};

} // namespace

// The output's format as FFmpeg picks it from the name, the way the splice's check picked it.
bool isMp3Splice(const ConversionContext& ctx) {
    // Without an output path there is no format to pick, and the answer is no.
    const AVOutputFormat* format = ctx.outputPaths[0] ? av_guess_format(nullptr, ctx.outputPaths[0], nullptr) : nullptr;
    return format && std::string_view(format->name) == "mp3";
}

RunStep spliceMp3(RunState& run, int i) {
    if (i > 0) // the splice took every input at the first
        return RunStep::EndRun;
    Mp3Splice splice(run);
    if (StepError error = splice.execute())
        return run.endRun(i, error);
    // A cancel while the frames are written leaves execute with the output still open, so it is
    // closed here before the cancel is tested.
    run.finishOutput();
    if (run.cancelled())
        return RunStep::EndRun;
    // Inputs are not reported one by one here, so all of them are marked converted together, and
    // only once the written file has passed its measure.
    for (int k = 0; k < run.ctx.inputCount; ++k)
        run.ctx.fileStatus[k].store(kStatusConverted);
    run.ctx.currentIndex.store(run.ctx.inputCount); // every input is read
    return RunStep::EndRun;
}
