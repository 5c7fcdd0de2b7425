// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/CutCheck.h"

#include <algorithm>
#include <mutex>

#include "engine/cut/SourceReader.h"
#include "engine/cut/WrittenAudio.h"

namespace {

// Samples compared at each end: two MPEG-1 frames, more than one packet of any other codec cut
// exactly.
constexpr int64_t kCompared = 2304;

// How far a written sample may lie from the source's. Lossless audio gives back the same
// numbers; copied MP3 frames decode to the same floats (the exact-cut table's MP3 classes differ
// by nothing, where 1e-6 is allowed); copied Opus packets after the lead-in to float rounding
// (at most 1.3e-6 there). Other lossy codecs are allowed float rounding too.
double toleranceFor(AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_MP3: return 1e-6;
    case AV_CODEC_ID_OPUS: return 2e-6;
    // Noise substitution fills its bands from the decoder's random state, which no seek or copy
    // restores: there a cut decodes within twice the noise's amplitude of the source, elsewhere
    // to the bit. The length is what tells a shifted AAC cut.
    case AV_CODEC_ID_AAC: return 0.1;
    case AV_CODEC_ID_FLAC:
    case AV_CODEC_ID_ALAC:
    case AV_CODEC_ID_WAVPACK: return 0;
    default: break;
    }
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec);
    return descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS) ? 0 : 1e-5;
}

// Copied AAC and Vorbis packets are decoded whole: a damaged packet, which the decoder refuses
// and so plays nothing for, shows only when decoded, and Vorbis packets' lengths only so. MP3
// frames are proven by the frame index, Opus packets decode whatever their bytes, and the
// lossless recut decoded its source already.
WrittenReading readingFor(AVCodecID codec) {
    return codec == AV_CODEC_ID_AAC || codec == AV_CODEC_ID_VORBIS ? WrittenReading::Everything
                                                                   : WrittenReading::Edges;
}

StepError failed(const std::string& what) { return {AVERROR_INVALIDDATA, "the written cut " + what}; }

// The written stretch against the source's samples from played index `at`.
StepError compare(SourceReader& source, int64_t at, const SampleStretch& written, const char* where) {
    SampleStretch wanted;
    if (StepError error = source.read(at, written.frames(), wanted))
        return error;
    if (wanted.frames() != written.frames())
        return failed(std::string("cannot be compared at its ") + where + ": the source decodes short there");
    if (written.largestDifference(wanted) > toleranceFor(source.codec()))
        return failed(std::string("differs from the source at its ") + where);
    return {};
}

std::mutex& checkerGuard() {
    static std::mutex guard;
    return guard;
}

CutChecker& installedChecker() {
    static CutChecker checker;
    return checker;
}

} // namespace

CutVerdict checkCut(const CutCheckRequest& request) {
    CutVerdict verdict;
    SourceReader source;
    if ((verdict.failure = source.open(request.source, request.sourceIndex)))
        return verdict;
    const int rate = source.sampleRate();
    const int64_t length = source.playedSamples();
    if (length < 0) {
        verdict.failure = failed("cannot be checked: the source does not say its length");
        return verdict;
    }
    const int64_t start = request.from.sampleAt(rate, length);
    const int64_t end = std::min(request.to.sampleAt(rate, length), length);
    verdict.asked = std::max<int64_t>(end - start, 0);

    WrittenAudio written;
    if ((verdict.failure = readWrittenAudio(request.written, kCompared, readingFor(source.codec()), written)))
        return verdict;
    verdict.played = written.played;
    if (written.rate != rate) {
        verdict.failure = failed("plays at another sample rate");
        return verdict;
    }
    if (written.played != verdict.asked) {
        verdict.failure = failed("plays " + std::to_string(written.played) + " samples where the span holds " +
                                 std::to_string(verdict.asked));
        return verdict;
    }
    const int64_t compared = std::min(kCompared, verdict.asked);
    if (request.startAsSource &&
        (verdict.failure = compare(source, start, written.head.slice(0, compared), "start")))
        return verdict;
    if (request.endAsSource)
        verdict.failure =
            compare(source, end - compared, written.tail.slice(written.tail.frames() - compared, compared), "end");
    return verdict;
}

void setCutChecker(CutChecker checker) {
    std::lock_guard hold(checkerGuard());
    installedChecker() = std::move(checker);
}

CutVerdict runCutCheck(const CutCheckRequest& request) {
    CutChecker checker;
    {
        std::lock_guard hold(checkerGuard());
        checker = installedChecker();
    }
    return checker ? checker(request) : checkCut(request);
}
