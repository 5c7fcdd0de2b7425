// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Mp3CutCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/DecodeLoop.h"
#include "engine/InputState.h"
#include "engine/OpenInput.h"

namespace {

// Frames decoded before a compared position: more than any bit reservoir, overlap and
// synthesis filter reach back over, so the decoder's state there is the full decode's.
constexpr int64_t kSettleFrames = 12;
// Samples compared at each end (per channel).
constexpr int64_t kComparedSamples = 2304;
// The same decoder fed the same bytes gives the same floats; this only allows for nothing.
constexpr float kTolerance = 1e-6f;

StepError mismatch(const char* what) {
    return {AVERROR_BUG, std::string("the written cut does not hold the marked span (") + what + ")"};
}

// Decoded audio, interleaved, and the channel count.
struct Pcm {
    int channels = 0;
    std::vector<float> samples;
    int64_t frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
};

// Appends a decoded frame to out; a frame unlike the ones before is a mismatch.
StepResult append(const AVFrame* frame, Pcm& out) {
    const int channels = frame->ch_layout.nb_channels;
    if (frame->format != AV_SAMPLE_FMT_FLTP || (out.channels && out.channels != channels))
        return mismatch("sample format");
    out.channels = channels;
    for (int s = 0; s < frame->nb_samples; ++s)
        for (int c = 0; c < channels; ++c)
            out.samples.push_back(reinterpret_cast<const float*>(frame->extended_data[c])[s]);
    return {};
}

// Sends one packet (null to drain) and appends what the decoder gives.
StepError decodeInto(AVCodecContext* decoder, const AVPacket* packet, Pcm& out) {
    ff::FramePtr frame = ff::makeFrame();
    if (!frame)
        return {AVERROR(ENOMEM), "out of memory"};
    return decodePacket(decoder, packet, frame.get(), [&](const AVFrame* f) { return append(f, out); }).error;
}

// Every sample of frames [from, to] of an indexed file, as a decoder makes them without any skip.
StepError decodeFrames(AVIOContext* io, const Mp3FrameIndex& index, int64_t from, int64_t to, Pcm& out) {
    ff::CodecContextPtr decoder;
    if (StepError error = openDecoder(decoder, avcodec_find_decoder(AV_CODEC_ID_MP3), nullptr))
        return error;
    ff::PacketPtr packet = ff::makePacket();
    std::vector<uint8_t> bytes;
    for (int64_t k = from; k <= to; ++k) {
        if (StepError error = readMp3FrameBytes(io, index.frames()[size_t(k)], bytes))
            return error;
        if (!packet || av_new_packet(packet.get(), int(bytes.size())) < 0)
            return {AVERROR(ENOMEM), "out of memory"};
        std::copy(bytes.begin(), bytes.end(), packet->data);
        StepError error = decodeInto(decoder.get(), packet.get(), out);
        av_packet_unref(packet.get());
        if (error)
            return error;
    }
    return decodeInto(decoder.get(), nullptr, out);
}

// Samples [rawFrom, rawFrom + count) of the indexed file's decode (no skip applied).
StepError decodeRaw(AVIOContext* io, const Mp3FrameIndex& index, int64_t rawFrom, int64_t count, Pcm& out) {
    const int spf = index.samplesPerFrame();
    const int64_t first = std::max<int64_t>(0, rawFrom / spf - kSettleFrames);
    const int64_t last = std::min<int64_t>(int64_t(index.frames().size()) - 1, (rawFrom + count - 1) / spf);
    Pcm all;
    if (StepError error = decodeFrames(io, index, first, last, all))
        return error;
    const int64_t skip = rawFrom - first * spf;
    if (all.frames() < skip + count)
        return mismatch("the source decodes short");
    out.channels = all.channels;
    out.samples.assign(all.samples.begin() + skip * all.channels, all.samples.begin() + (skip + count) * all.channels);
    return {};
}

// The first count samples of the file as a player decodes it (header and skips honoured).
StepError decodeAsPlayed(const std::string& path, int64_t count, Pcm& out) {
    InputState input;
    if (StepError error = openBestAudio(input, path))
        return {error.code, "the written cut: " + error.reason};
    if (input.selectedDecoder()->codec_id != AV_CODEC_ID_MP3)
        return mismatch("codec");
    FrameReader reader(input.inputFormat.get(), input.selectedAudioStream, input.selectedDecoder());
    ff::FramePtr frame = ff::makeFrame();
    if (!frame)
        return {AVERROR(ENOMEM), "out of memory"};
    while (out.frames() < count) {
        const FrameReader::Result next = reader.next(frame.get());
        if (next.status == FrameReader::Status::Failed)
            return next.error;
        if (next.status == FrameReader::Status::End)
            break;
        StepResult appended = append(frame.get(), out);
        av_frame_unref(frame.get());
        if (appended.error)
            return appended.error;
    }
    if (out.frames() < count)
        return mismatch("the cut decodes short");
    out.samples.resize(size_t(count * out.channels));
    return {};
}

bool same(const Pcm& a, const Pcm& b) {
    if (a.channels != b.channels || a.samples.size() != b.samples.size())
        return false;
    for (size_t k = 0; k < a.samples.size(); ++k) {
        if (!(std::fabs(a.samples[k] - b.samples[k]) <= kTolerance))
            return false;
    }
    return true;
}

} // namespace

StepError checkMp3Cut(const std::string& outputPath, const Mp3FrameIndex& source, AVIOContext* sourceIo,
                      const Mp3CutPlan& plan) {
    const int64_t span = plan.rawEnd - plan.rawStart;
    ff::IoContextPtr outputIo = ff::openReadFile(outputPath);
    std::optional<Mp3FrameIndex> output = outputIo ? Mp3FrameIndex::scan(outputIo.get()) : std::nullopt;
    if (!output || !output->hasLameHeader() || output->playedSamples() != span)
        return mismatch("length");
    const int64_t compared = std::min(span, kComparedSamples);
    Pcm wanted, got;
    if (StepError error = decodeRaw(sourceIo, source, plan.rawStart, compared, wanted))
        return error;
    if (StepError error = decodeAsPlayed(outputPath, compared, got))
        return error;
    if (!same(wanted, got))
        return mismatch("start");
    wanted = {};
    got = {};
    const int64_t outputEnd = output->decodedSamples() - output->endSkip();
    if (StepError error = decodeRaw(sourceIo, source, plan.rawEnd - compared, compared, wanted))
        return error;
    if (StepError error = decodeRaw(outputIo.get(), *output, outputEnd - compared, compared, got))
        return error;
    return same(wanted, got) ? StepError{} : mismatch("end");
}
