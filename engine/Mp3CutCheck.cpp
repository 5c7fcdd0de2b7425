// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Mp3CutCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>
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

StepError openMp3Decoder(ff::CodecContextPtr& decoder, const AVCodecParameters* parameters) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MP3);
    decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder)
        return {AVERROR(ENOMEM), "cannot allocate a decoder"};
    if (parameters) {
        int ret = avcodec_parameters_to_context(decoder.get(), parameters);
        if (ret < 0)
            return stepFailure(ret, "cannot set up the decoder");
    }
    int ret = avcodec_open2(decoder.get(), codec, nullptr);
    return ret < 0 ? stepFailure(ret, "cannot open the decoder") : StepError{};
}

// Sends one packet (null to drain) and appends what the decoder gives.
StepError decodeInto(AVCodecContext* decoder, const AVPacket* packet, Pcm& out) {
    int ret = avcodec_send_packet(decoder, packet);
    if (ret < 0 && ret != AVERROR_INVALIDDATA && ret != AVERROR_EOF)
        return stepFailure(ret, "cannot decode the cut");
    ff::FramePtr frame = ff::makeFrame();
    if (!frame)
        return {AVERROR(ENOMEM), "out of memory"};
    while ((ret = avcodec_receive_frame(decoder, frame.get())) >= 0) {
        const int channels = frame->ch_layout.nb_channels;
        if (frame->format != AV_SAMPLE_FMT_FLTP || (out.channels && out.channels != channels))
            return mismatch("sample format");
        out.channels = channels;
        for (int s = 0; s < frame->nb_samples; ++s)
            for (int c = 0; c < channels; ++c)
                out.samples.push_back(reinterpret_cast<const float*>(frame->extended_data[c])[s]);
        av_frame_unref(frame.get());
    }
    return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF ? StepError{} : stepFailure(ret, "cannot decode the cut");
}

// Every sample of frames [from, to] of an indexed file, as a decoder makes them without any skip.
StepError decodeFrames(AVIOContext* io, const Mp3FrameIndex& index, int64_t from, int64_t to, Pcm& out) {
    ff::CodecContextPtr decoder;
    if (StepError error = openMp3Decoder(decoder, nullptr))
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
    ff::OpenedInput opened = ff::openInput(path);
    if (!opened.format)
        return stepFailure(opened.error, "cannot open the written cut");
    AVFormatContext* format = opened.format.get();
    int ret = avformat_find_stream_info(format, nullptr);
    const int stream = ret < 0 ? ret : av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0)
        return stepFailure(stream, "cannot read the written cut");
    ff::CodecContextPtr decoder;
    if (StepError error = openMp3Decoder(decoder, format->streams[stream]->codecpar))
        return error;
    decoder->pkt_timebase = format->streams[stream]->time_base;
    ff::PacketPtr packet = ff::makePacket();
    if (!packet)
        return {AVERROR(ENOMEM), "out of memory"};
    while (out.frames() < count && av_read_frame(format, packet.get()) >= 0) {
        StepError error = packet->stream_index == stream ? decodeInto(decoder.get(), packet.get(), out) : StepError{};
        av_packet_unref(packet.get());
        if (error)
            return error;
    }
    if (out.frames() < count && (ret = avcodec_send_packet(decoder.get(), nullptr)) >= 0)
        decodeInto(decoder.get(), nullptr, out);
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
