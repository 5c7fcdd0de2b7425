// SPDX-License-Identifier: GPL-3.0-or-later
// Packets without time stamps after a seek: they are placed from the seek target on, so the cut
// window and the span still apply (a demuxer that gives none, as some damaged files do).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/EngineTestSupport.h"
#include "engine/cut/InputAudio.h"
#include "engine/cut/StreamCopier.h"

namespace {

// The input, seeked to `seconds`, and an output with its header written by `setUp`.
struct SeekedRun {
    SeekedRun(const std::string& output, double seconds) {
        EXPECT_FALSE(openInputFile(input, mediaFile("stereo44.wav")));
        EXPECT_FALSE(setUpDecoders(input));
        AVFormatContext* raw = nullptr;
        EXPECT_GE(avformat_alloc_output_context2(&raw, nullptr, nullptr, output.c_str()), 0);
        out.reset(raw);
        path = output;
        EXPECT_GE(av_seek_frame(input.inputFormat.get(), -1, std::llround(seconds * AV_TIME_BASE),
                                AVSEEK_FLAG_BACKWARD),
                  0);
    }
    void writeHeader() {
        ASSERT_GE(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
        ASSERT_GE(avformat_write_header(out.get(), nullptr), 0);
    }
    // The next packet of the input, its time stamps taken away; false at the end.
    bool nextPacket(AVPacket* packet) {
        av_packet_unref(packet);
        if (av_read_frame(input.inputFormat.get(), packet) < 0)
            return false;
        packet->pts = packet->dts = AV_NOPTS_VALUE;
        return true;
    }
    void finish() {
        EXPECT_GE(av_write_trailer(out.get()), 0);
        out.reset();
    }

    InputState input;
    ff::OutputFormatPtr out;
    std::string path;
};

// Where in the source (seconds) the output's audio begins, searched within a second of 4 s;
// a start elsewhere matches nothing there.
double startInSource(const std::string& output) {
    const DecodedAudio source = decodeAudio(mediaFile("stereo44.wav")), out = decodeAudio(output);
    const long lag = bestLag(source, out, 2048, 512, 3 * source.rate, 5 * source.rate);
    EXPECT_LT(lagError(source, out, 2048, 512, lag), 1e-2) << "no match near 4 s"; // MP3 codes the noise loosely
    return double(lag) / source.rate;
}

} // namespace

TEST(NoTimeStamps, CopyEndsAtTheSpan) {
    ScratchDir dir;
    SeekedRun run(dir.path("cut.wav"), 4.0);
    StreamCopier copier;
    ASSERT_FALSE(copier.setUp(run.input, run.out.get()));
    run.writeHeader();
    const AVRational timeBase = run.input.inputFormat->streams[0]->time_base;
    copier.startInput({.timeBase = timeBase, .from = av_rescale_q(4, {1, 1}, timeBase), .to = av_rescale_q(5, {1, 1}, timeBase)});
    ff::PacketPtr packet = ff::makePacket();
    bool reached = false;
    while (!reached && run.nextPacket(packet.get())) {
        const StepResult step = copier.copyPacket(run.input, packet.get());
        ASSERT_FALSE(step.error) << step.error.reason;
        reached = step.done;
    }
    EXPECT_TRUE(reached);
    run.finish();
    EXPECT_NEAR(decodeAudio(dir.path("cut.wav")).seconds(), 1.0, 0.05);
    EXPECT_NEAR(startInSource(dir.path("cut.wav")), 4.0, 0.05);
}

TEST(NoTimeStamps, ReencodedCutStartsAtTheWindowNotLater) {
    ScratchDir dir;
    SeekedRun run(dir.path("cut.mp3"), 3.5); // the re-encoding seeks before the start
    ConversionContext* ctx = conversionContext();
    fillContext(ctx, {.inputs = {mediaFile("stereo44.wav")}, .output = run.path, .reEncode = true});
    AudioEncoder encoder;
    ASSERT_FALSE(encoder.open(*ctx, run.out.get()));
    run.writeHeader();
    {
        InputAudio audio(ctx, run.input.streamSlots[run.input.selectedAudioStream].decoder.get(), encoder);
        ASSERT_FALSE(audio.setUp());
        audio.setWindow(4.0, 44100, 3.5);
        ff::PacketPtr packet = ff::makePacket();
        while (!audio.limitReached() && run.nextPacket(packet.get()))
            ASSERT_FALSE(audio.decodePacket(packet.get()));
        ASSERT_FALSE(audio.flush());
    }
    ASSERT_FALSE(encoder.finish());
    run.finish();
    EXPECT_NEAR(startInSource(run.path), 4.0, 0.01);
}
