// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3SplicePlan.h"

#include <map>
#include "engine/mp3/LameStretch.h"

namespace {

// Decides which frames of a splice are copied from its sources and which are encoded anew. make
// hands the pieces to a Planner, whose run fills the plan step by step: choosePhase sets the
// output's delay and the pieces that may be copied, layOut gives output frames their source
// frames, keepLongNeighbours takes some copies away again, and collectRuns gathers the frames left
// without one into runs. Each step reads what the earlier ones left in plan_, copied_ and shift_,
// so their order is fixed.
constexpr int64_t kDecoderDelay = 529;
// Raw samples kept between a seam and the nearest copied frame on either side: the transform's
// overlap and the synthesis filter reach about this far.
constexpr int64_t kSeamMargin = 576;
constexpr int64_t kMostInHeader = 4095; // the LAME header's delay and padding fields: 12 bits

// In C++ the remainder takes the sign of a, so it is lifted into 0 to n - 1: -100 over 1152 gives
// 1052.
int64_t floorMod(int64_t a, int64_t n) { return ((a % n) + n) % n; }

class Planner {
public:
    Planner(const Mp3SplicePlan::Sources& sources, Mp3SplicePlan& plan) : sources_(sources), plan_(plan) {}

    StepError run() {
        N_ = plan_.samplesPerFrame = sources_[0]->index().samplesPerFrame();
        for (const Mp3SplicePiece& piece : plan_.pieces)
            plan_.played += piece.length();
        choosePhase();
        layOut();
        if (StepError error = keepLongNeighbours())
            return error;
        collectRuns();
        plan_.endSkip = int64_t(plan_.frames.size()) * N_ - plan_.startSkip - plan_.played;
        // The header's delay leaves out the decoder's 529 samples and its padding includes them,
        // so startSkip may be at most 4624 and endSkip at most 3566.
        if (plan_.startSkip - kDecoderDelay > kMostInHeader || plan_.endSkip + kDecoderDelay > kMostInHeader ||
            plan_.endSkip < 0)
            return {AVERROR_INVALIDDATA, "the joined file's delay or padding does not fit its LAME header"};
        return {};
    }

private:
    const Mp3SpliceSource& sourceOf(size_t k) const { return *sources_[size_t(plan_.pieces[k].source)]; }
    int64_t skipOf(size_t k) const { return sourceOf(k).index().startSkip(); }

    // The phase class with the most samples is copied (the first on a tie); the output's delay
    // lines it up with the output's frame grid.
    void choosePhase() {
        const size_t count = plan_.pieces.size();
        std::vector<int64_t> phase(count);
        std::map<int64_t, int64_t> lengthOf;
        std::vector<int64_t> order;
        for (size_t k = 0; k < count; ++k) {
            const Mp3SplicePiece& p = plan_.pieces[k];
            // Where the piece's source frames fall against the played samples. With a skip of
            // 1105, start 5000 and at 0, the phase is 6105 mod 1152 = 345; pieces of equal phase
            // fit one frame grid.
            phase[k] = floorMod(skipOf(k) + p.start - p.at, N_);
            if (!lengthOf.count(phase[k]))
                order.push_back(phase[k]);
            lengthOf[phase[k]] += p.length();
        }
        int64_t chosen = order.front();
        for (int64_t candidate : order)
            if (lengthOf[candidate] > lengthOf[chosen])
                chosen = candidate;
        copied_.assign(count, false);
        for (size_t k = 0; k < count; ++k)
            copied_[k] = phase[k] == chosen;
        const Mp3SplicePiece& first = plan_.pieces[0];
        // Keeping the first file's own delay makes its shift 0, which eligible needs to copy from
        // the very first frame. Otherwise the delay is the smallest one of the chosen phase that
        // is not below kDecodedDelay.
        if (copied_[0] && first.start == 0 && skipOf(0) >= kDecoderDelay)
            plan_.startSkip = skipOf(0);
        else
            plan_.startSkip = LameStretch::kDecodedDelay + floorMod(chosen - LameStretch::kDecodedDelay, N_);
        // The division below is exact, as both sides share the chosen phase. With equal skips,
        // start 11520 and at 2304, the shift is 8: output frame 10 copies source frame 18.
        shift_.assign(count, 0);
        for (size_t k = 0; k < count; ++k)
            if (copied_[k])
                shift_[k] = (skipOf(k) + plan_.pieces[k].start - plan_.pieces[k].at - plan_.startSkip) / N_;
    }

    // Output frame F copies source frame F + shift of a copied piece whose samples it lies well
    // inside (or which runs from its file's start or to its end).
    bool eligible(int64_t F, size_t k) const {
        const Mp3SplicePiece& p = plan_.pieces[k];
        const Mp3SpliceSource& s = sourceOf(k);
        const int64_t j = F + shift_[k];
        if (j < 0 || j >= s.frameCount())
            return false;
        // At the start of the first file or the end of the last there is no seam to keep away
        // from, so the margin is waived on that side only.
        const bool fromStart = p.at == 0 && p.start == 0 && shift_[k] == 0;
        const bool toEnd = k + 1 == plan_.pieces.size() && p.end == s.playedSamples();
        const bool lower = fromStart || plan_.playedAt(F) - kSeamMargin >= p.at;
        const bool upper = toEnd || plan_.playedAt(F + 1) + kSeamMargin <= p.at + p.length();
        return lower && upper;
    }

    void layOut() {
        int64_t frames = (plan_.startSkip + plan_.played + N_ - 1) / N_;
        const size_t last = plan_.pieces.size() - 1;
        // The last file's closing frames are kept even past the last played sample; they then
        // count towards endSkip.
        if (copied_[last] && plan_.pieces[last].end == sourceOf(last).playedSamples())
            frames = std::max(frames, sourceOf(last).frameCount() - shift_[last]);
        plan_.frames.assign(size_t(frames), {});
        for (int64_t F = 0; F < frames; ++F)
            for (size_t k = 0; k < plan_.pieces.size(); ++k)
                if (copied_[k] && eligible(F, k)) {
                    plan_.frames[size_t(F)] = {int(k), F + shift_[k]};
                    break;
                }
        // A copy must follow the frame before it in its own source: anything else breaks the
        // reservoir and the transform's overlap.
        for (int64_t F = 1; F < frames; ++F) {
            // The walk sees its own changes: at a break only the first frame after it becomes new,
            // and the next one, now behind a new frame, stays a copy.
            Mp3SpliceFrame& f = plan_.frames[size_t(F)];
            const Mp3SpliceFrame& before = plan_.frames[size_t(F - 1)];
            if (f.copied() && before.copied() &&
                (plan_.pieces[size_t(before.piece)].source != plan_.pieces[size_t(f.piece)].source ||
                 before.sourceFrame + 1 != f.sourceFrame))
                f = {};
        }
    }

    // New frames are encoded with long blocks only: a copy beside them must show a long window
    // there, or it becomes new too.
    StepError keepLongNeighbours() {
        const int64_t frames = int64_t(plan_.frames.size());
        // Dropping a copy puts a new frame beside its neighbours, so the passes repeat until one
        // changes nothing. Copies are only ever removed, so this ends.
        for (bool changed = true; changed;) {
            changed = false;
            for (int64_t F = 0; F < frames; ++F) {
                Mp3SpliceFrame& f = plan_.frames[size_t(F)];
                if (!f.copied())
                    continue;
                const bool newAfter = F + 1 < frames && !plan_.frames[size_t(F + 1)].copied();
                const bool newBefore = F > 0 && !plan_.frames[size_t(F - 1)].copied();
                if (!newAfter && !newBefore)
                    continue;
                Mp3SideInfo side;
                if (StepError error = sourceOf(size_t(f.piece)).sideInfo(f.sourceFrame, side))
                    return error;
                if ((newAfter && !side.endsLong) || (newBefore && !side.startsLong)) {
                    f = {};
                    changed = true;
                }
            }
        }
        return {};
    }

    void collectRuns() {
        const int64_t frames = int64_t(plan_.frames.size());
        for (int64_t F = 0; F < frames;) {
            if (plan_.frames[size_t(F)].copied()) {
                ++F;
                continue;
            }
            Mp3SeamRun run;
            run.first = F;
            while (F < frames && !plan_.frames[size_t(F)].copied())
                ++F;
            run.end = F;
            // Marks a run in which a piece outside the chosen phase begins. A piece of that phase
            // does not set it, even when it is too short to give a copy.
            for (size_t k = 0; k < plan_.pieces.size(); ++k)
                run.wholePiece = run.wholePiece || (!copied_[k] && plan_.pieces[k].at >= plan_.playedAt(run.first) &&
                                                    plan_.pieces[k].at < plan_.playedAt(run.end));
            plan_.runs.push_back(run);
        }
    }

    const Mp3SplicePlan::Sources& sources_;
    Mp3SplicePlan& plan_;
    int N_ = 1152;
    std::vector<bool> copied_;
    // Source frame number minus output frame number; it has a meaning only where copied_ is true.
    std::vector<int64_t> shift_;
};

} // namespace

std::optional<Mp3SplicePlan> Mp3SplicePlan::make(const Sources& sources, std::vector<Mp3SplicePiece> pieces,
                                                 StepError& error) {
    Mp3SplicePlan plan;
    plan.pieces = std::move(pieces);
    // The planner takes pieces[0] and order.front() unchecked, so an empty list must stop here.
    if (plan.pieces.empty()) {
        error = {AVERROR_INVALIDDATA, "nothing to write"};
        return std::nullopt;
    }
    Planner planner(sources, plan);
    if ((error = planner.run()))
        return std::nullopt;
    return plan;
}

int64_t Mp3SplicePlan::copiedFrames() const {
    int64_t count = 0;
    for (const Mp3SpliceFrame& frame : frames)
        count += frame.copied() ? 1 : 0;
    return count;
}
