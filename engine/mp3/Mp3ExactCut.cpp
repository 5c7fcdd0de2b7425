// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3ExactCut.h"

#include "engine/mp3/Mp3Fade.h"

#include <algorithm>
#include <cstring>
extern "C" {
#include <libavutil/intreadwrite.h>
}

// Cuts an MP3 to exact samples without encoding it again. A plan turns the played range into whole
// frames plus the samples to skip at both ends; write() then sends a made-up silent lead frame,
// followed by the copied frames, each as a packet through the caller's function. The lead frame
// carries the bit reservoir that the first copied frame reads from frames no longer there. Gain
// steps and a fade, where set, are laid on the copied frames just before they are written.
std::optional<Mp3CutPlan> planMp3Cut(const Mp3FrameIndex& index, int64_t start, int64_t end) {
    if (start < 0 || end <= start || end > index.playedSamples())
        return std::nullopt;
    const int spf = index.samplesPerFrame();
    Mp3CutPlan plan;
    // Played positions do not count the samples skipped at the file's start; raw ones do, and the
    // frame grid lies on raw samples.
    plan.rawStart = start + index.startSkip();
    plan.rawEnd = end + index.startSkip();
    plan.firstFrame = mp3FirstFrameNeeded(plan.rawStart, spf);
    // rawEnd is exclusive, hence the - 1: with 1152 samples a frame, a rawEnd of 2304 ends in
    // frame 1, not 2.
    plan.lastFrame = (plan.rawEnd - 1) / spf;
    // The extra spf is the lead frame, which comes before firstFrame in the output. With rawStart
    // 11105 and firstFrame 8, the skip is 1152 + 11105 - 9216 = 3041.
    plan.startSkip = spf + plan.rawStart - plan.firstFrame * spf;
    // With rawEnd 21105 the last frame is 18, which ends at 21888, so 783 samples are cut from its
    // end.
    plan.endSkip = (plan.lastFrame + 1) * spf - plan.rawEnd;
    return plan;
}

StepError readMp3FrameBytes(AVIOContext* source, const Mp3IndexedFrame& frame, std::vector<uint8_t>& bytes) {
    bytes.resize(size_t(frame.bytes));
    // Frames read in file order usually follow one another, so the seek is left out when the
    // source already stands at the frame.
    if (avio_tell(source) != frame.offset) {
        const int64_t at = avio_seek(source, frame.offset, SEEK_SET);
        if (at < 0)
            return stepFailure(int(at), "cannot read the file");
    }
    const int got = avio_read(source, bytes.data(), frame.bytes);
    // A short read fails too, as end of file; bytes already has its full size by then, so its
    // content is of use only on success.
    if (got != frame.bytes)
        return stepFailure(got < 0 ? got : AVERROR_EOF, "cannot read the file");
    return {};
}

StepError readMp3Reservoir(AVIOContext* source, const Mp3FrameIndex& index, int64_t k, int count,
                           std::vector<uint8_t>& bytes) {
    const Mp3FrameList& frames = index.frames();
    std::vector<uint8_t> frame;
    bytes.clear();
    // The reservoir is the tail of the main data of the frames before, newest last.
    for (int64_t before = k - 1; before >= 0 && int(bytes.size()) < count; --before) {
        if (StepError error = readMp3FrameBytes(source, frames[size_t(before)], frame))
            return error;
        const std::optional<Mp3Header> header = readMp3Header(frame.data());
        // A frame without a readable header gets an offset equal to its size and so adds nothing.
        const int offset = header ? header->mainDataOffset() : int(frame.size());
        if (offset < int(frame.size()))
            bytes.insert(bytes.begin(), frame.begin() + offset, frame.end());
    }
    // The walk takes whole frames and may overshoot, and the surplus is the oldest data, at the
    // front: for a count of 300, two frames of 200 bytes each lose the first 100. When the file
    // begins too soon, fewer than count bytes come back.
    if (int(bytes.size()) > count)
        bytes.erase(bytes.begin(), bytes.end() - count);
    return {};
}

StepError makeMp3LeadFrame(AVIOContext* source, const Mp3FrameIndex& index, int64_t firstFrame,
                           std::vector<uint8_t>& bytes) {
    const Mp3FrameList& frames = index.frames();
    std::vector<uint8_t> frame;
    if (StepError error = readMp3FrameBytes(source, frames[size_t(firstFrame)], frame))
        return error;
    const std::optional<Mp3Header> header = readMp3Header(frame.data());
    const std::optional<Mp3Frame> parsed = readMp3Frame(frame.data(), int(frame.size()));
    if (!header || !parsed)
        return {AVERROR_INVALIDDATA, "a frame of the file is damaged"};
    std::vector<uint8_t> reservoir;
    // mainDataBegin is how many bytes before its own main data the frame starts reading; these are
    // the bytes the lead frame has to supply.
    if (StepError error = readMp3Reservoir(source, index, firstFrame, parsed->mainDataBegin, reservoir))
        return error;
    // The smallest bit rate whose frame holds the reservoir after an all-zero side information:
    // every granule then reads no bits and decodes to silence.
    for (int rate = 1; rate <= 14; ++rate) {
        // Index 0 means free format and 15 is forbidden, so 1 to 14 are the rates with a defined
        // frame size.
        const std::optional<Mp3Header> lead = withBitRateIndex(*header, rate);
        if (!lead || lead->bytes - lead->mainDataOffset() < int(reservoir.size()))
            continue;
        bytes.assign(size_t(lead->bytes), 0);
        AV_WB32(bytes.data(), lead->word);
        // Placed at the very end, because the next frame counts its reservoir back from there; the
        // bytes between the side information and the reservoir stay zero.
        std::copy(reservoir.begin(), reservoir.end(), bytes.end() - std::ptrdiff_t(reservoir.size()));
        return {};
    }
    return {AVERROR_INVALIDDATA, "the bit reservoir does not fit one frame"};
}

// Both ends must be plain MP3 files, and the time base positive, since timestamps are rescaled to
// it.
bool Mp3ExactCut::appliesTo(const AVFormatContext* input, const AVStream* in, const AVFormatContext* output) {
    return input->iformat && std::strcmp(input->iformat->name, "mp3") == 0 && output->oformat &&
           std::strcmp(output->oformat->name, "mp3") == 0 && in->codecpar->codec_id == AV_CODEC_ID_MP3 &&
           in->time_base.num > 0 && in->time_base.den > 0;
}

Mp3ExactCut::Mp3ExactCut(const Mp3FrameIndex& index, AVIOContext* source, AVRational timeBase, int streamIndex)
    : index_(index), source_(source), timeBase_(timeBase), streamIndex_(streamIndex) {}

StepError Mp3ExactCut::write(const Mp3CutPlan& plan, const std::atomic<uint8_t>& cancel, const Write& write,
                             const Progress& progress) {
    std::vector<uint8_t> bytes;
    if (StepError error = makeMp3LeadFrame(source_, index_, plan.firstFrame, bytes))
        return error;
    // The lead is output frame 0 and already carries the start skip, as the muxer reads the delay
    // from the first packet with skip data.
    if (StepError error = writeFrame(bytes, 0, &plan.startSkip, nullptr, write))
        return error;
    const double frameSeconds = double(index_.samplesPerFrame()) / index_.sampleRate();
    // A cancel ends the loop with no error and without the packet that carries the end skip, so
    // the caller has to look at the flag itself.
    for (int64_t k = plan.firstFrame; k <= plan.lastFrame && !cancel.load(); ++k) {
        if (StepError error = readMp3FrameBytes(source_, index_.frames()[size_t(k)], bytes))
            return error;
        // Counted from 1, after the lead frame; the fade and the timestamps both go by this
        // number.
        const int64_t outFrame = 1 + k - plan.firstFrame;
        // Changes the bytes in place and never their number, so the frame keeps its size and later
        // frames still find their reservoir.
        if (fade_ || gainSteps_ != 0)
            levelFrame(bytes, outFrame);
        const bool last = k == plan.lastFrame;
        if (StepError error = writeFrame(bytes, outFrame, last ? &plan.startSkip : nullptr,
                                         last ? &plan.endSkip : nullptr, write))
            return error;
        // Seconds of copied audio before this frame, so the last report stays one frame short of
        // the whole.
        progress(double(k - plan.firstFrame) * frameSeconds);
    }
    return {};
}

// The index lists only whole frames; one too short for its side information would not be one,
// and is copied as it is.
void Mp3ExactCut::levelFrame(std::vector<uint8_t>& bytes, int64_t outFrame) {
    const std::optional<Mp3Header> header = bytes.size() >= 4 ? readMp3Header(bytes.data()) : std::nullopt;
    if (!header || header->bytes != int(bytes.size()) || header->bytes < header->mainDataOffset())
        return;
    if (gainSteps_ != 0)
        changeGranuleGains(bytes.data(), *header, gainSteps_, gainTally_);
    if (fade_)
        fade_->apply(bytes.data(), *header, outFrame);
}

// The muxer takes the delay from the first packet with skip data and the padding from the last
// packet; a packet without skip data resets the padding, so the last one carries both.
StepError writeMp3Packet(const std::vector<uint8_t>& bytes, const Mp3PacketPlace& place, int64_t outFrame,
                         const int64_t* skip, const int64_t* endSkip,
                         const std::function<StepError(AVPacket*)>& write) {
    ff::PacketPtr packet = ff::makePacket();
    if (!packet || av_new_packet(packet.get(), int(bytes.size())) < 0)
        return {AVERROR(ENOMEM), "out of memory"};
    std::memcpy(packet->data, bytes.data(), bytes.size());
    const AVRational samples{1, place.sampleRate};
    // Rescaled from the sample count since the start instead of adding up durations, so rounding
    // does not build up. At 44100 Hz with a time base of 1/14112000, frame 3 is sample 3456, which
    // gives 1105920.
    packet->pts = packet->dts = av_rescale_q(outFrame * place.samplesPerFrame, samples, place.timeBase);
    packet->duration = av_rescale_q(place.samplesPerFrame, samples, place.timeBase);
    packet->stream_index = place.streamIndex;
    if (skip) {
        // FFmpeg's layout of 10 bytes: samples to skip at the start and at the end, 32 bits each
        // in little-endian order, then one reason byte for each.
        uint8_t* data = av_packet_new_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, 10);
        if (!data)
            return {AVERROR(ENOMEM), "out of memory"};
        AV_WL32(data, uint32_t(*skip));
        AV_WL32(data + 4, uint32_t(endSkip ? *endSkip : 0));
        data[8] = data[9] = 0;
    }
    return write(packet.get());
}

StepError Mp3ExactCut::writeFrame(const std::vector<uint8_t>& bytes, int64_t outFrame, const int64_t* skip,
                                  const int64_t* endSkip, const Write& write) {
    const Mp3PacketPlace place{index_.samplesPerFrame(), index_.sampleRate(), timeBase_, streamIndex_};
    return writeMp3Packet(bytes, place, outFrame, skip, endSkip, write);
}
