// SPDX-License-Identifier: GPL-3.0-or-later
// The reading every decoder of the engine shares: opened the one way, read to the end with the
// decoder drained, and damaged packets stepped over as a player steps over them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/ffmpeg/DecodeLoop.h"
#include "engine/ffmpeg/InputState.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

struct Read {
    FrameReader::Status status = FrameReader::Status::End;
    int64_t samples = 0;
};

Read readAll(const std::string& path) {
    InputState input;
    if (StepError error = openBestAudio(input, path)) {
        ADD_FAILURE() << error.reason;
        return {FrameReader::Status::Failed, 0};
    }
    FrameReader reader(input.inputFormat.get(), input.selectedAudioStream, input.selectedDecoder());
    ff::FramePtr frame = ff::makeFrame();
    Read read;
    for (;;) {
        const FrameReader::Result next = reader.next(frame.get());
        read.status = next.status;
        if (next.status != FrameReader::Status::Frame)
            return read;
        read.samples += frame->nb_samples;
    }
}

// A copy of the file with a run of bytes overwritten two fifths of the way in.
std::string damagedCopy(const std::string& path, const ScratchDir& dir) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t at = bytes.size() * 2 / 5;
    for (size_t k = at; k < at + 3000 && k < bytes.size(); ++k)
        bytes[k] = char(k * 37);
    const std::string copy = dir.path("damaged-" + path.substr(path.rfind('/') + 1));
    std::ofstream(copy, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return copy;
}

TEST(FrameReader, ReadsWhatTheCommandLineDecodesAndStepsOverDamage) {
    for (const char* name : {"cbr.mp3", "tone.flac", "tone.ogg", "tone.m4a", "tone-no-edit-list.m4a"}) {
        SCOPED_TRACE(name);
        const std::string path = mediaFile(name);
        const Read whole = readAll(path);
        EXPECT_EQ(whole.status, FrameReader::Status::End);
        // The decoder's last frames come only from draining it.
        EXPECT_EQ(size_t(whole.samples), decodeAllChannels(path).frames());

        ScratchDir dir;
        const Read damaged = readAll(damagedCopy(path, dir));
        EXPECT_EQ(damaged.status, FrameReader::Status::End);
        EXPECT_GT(damaged.samples, whole.samples * 8 / 10) << "reading stopped at the damage";
    }
}

// A planar stereo frame of 1024 samples stamped `pts`, each sample its own index (plus 10000 in
// the second channel).
ff::FramePtr numberedFrame(int64_t pts) {
    ff::FramePtr frame = ff::makeFrame();
    frame->format = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&frame->ch_layout, 2);
    frame->sample_rate = 44100;
    frame->nb_samples = 1024;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 1024; ++n)
            reinterpret_cast<float*>(frame->extended_data[c])[n] = float(n + 10000 * c);
    frame->pts = frame->best_effort_timestamp = pts;
    return frame;
}

// Samples stamped before the window's start are dropped from the frame, and its times move with
// its first sample; a frame wholly before the window is not played.
TEST(PlayedWindow, DropsWhatIsStampedBeforeItsStart) {
    PlayedWindow window;
    window.from = 0;
    const AVRational timeBase{1, 44100};
    ff::FramePtr frame = numberedFrame(-192);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(trimToWindow(frame.get(), window, timeBase));
    EXPECT_EQ(frame->nb_samples, 832);
    EXPECT_EQ(frame->pts, 0);
    EXPECT_EQ(frame->best_effort_timestamp, 0);
    EXPECT_EQ(reinterpret_cast<const float*>(frame->extended_data[0])[0], 192.0f);
    EXPECT_EQ(reinterpret_cast<const float*>(frame->extended_data[1])[831], 11023.0f);

    ff::FramePtr before = numberedFrame(-1024);
    ASSERT_TRUE(before);
    EXPECT_FALSE(trimToWindow(before.get(), window, timeBase));
    ff::FramePtr after = numberedFrame(0);
    ASSERT_TRUE(after);
    ASSERT_TRUE(trimToWindow(after.get(), window, timeBase));
    EXPECT_EQ(after->nb_samples, 1024);
}

TEST(OpenBestAudio, RefusesFilesWithoutDecodableAudio) {
    for (const char* name : {"empty.mp3", "random.mp3", "cover.png"}) {
        InputState input;
        EXPECT_TRUE(openBestAudio(input, mediaFile(name))) << name;
        EXPECT_EQ(input.selectedDecoder(), nullptr) << name;
    }
}

} // namespace
