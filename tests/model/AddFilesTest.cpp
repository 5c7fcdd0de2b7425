// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/AddFiles.h"
#include "model/ConversionRun.h"
#include "tests/model/ModelFixture.h"

namespace {

// Fixtures are looked up in the directory named by SPLICER_MEDIA_DIR, or in the working directory
// when it is unset.
std::string media(const std::string& name) {
    const char* dir = std::getenv("SPLICER_MEDIA_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

// Stands in for the translation lookup: the brackets mark a text that went through it, so the key
// "zb" must show up in the node as "<zb>".
std::string upper(std::string_view k) { return "<" + std::string(k) + ">"; }

using AddFiles = ModelTest;

TEST_F(AddFiles, CutterAddFillsTheRecordAndTheProfileInBitsPerSecond) {
    AddOutcome outcome = addFile(media("stereo44.wav"), upper);
    ASSERT_TRUE(outcome.accepted);
    EXPECT_EQ(outcome.refusalKey, "");
    ASSERT_EQ(FileLists::cutArray().size(), 1u);
    const ListedFile& node = *FileLists::cutArray()[0];
    // The outcome must point at the very node the list holds, not at a copy.
    EXPECT_EQ(outcome.node, &node);
    EXPECT_EQ(node.inputFile(), media("stereo44.wav"));
    EXPECT_NEAR(node.duration(), 10.0f, 0.01f);
    EXPECT_EQ(node.startTime(), 0.0f);
    // A fresh add marks the whole file, from 0 to its duration.
    EXPECT_EQ(node.endTime(), node.duration());
    EXPECT_EQ(node.conversionState(), 0);
    EXPECT_EQ(node.isSelected(), 1);
    EXPECT_EQ(node.outFormat(), "wav");
    EXPECT_EQ(node.mSource(), "stereo44.wav");
    EXPECT_EQ(node.mBeginTime(), "00:00:00.000");
    EXPECT_EQ(node.mStatus(), "<zb>");
    EXPECT_EQ(outcome.fileName, "stereo44");
    EXPECT_EQ(outcome.extension, "wav");
    EXPECT_NEAR(outcome.durationMs, 10000.0f, 10.0f);
    // Plain bits per second: 44100 samples x 2 channels x 16 bits = 1411200.
    EXPECT_EQ(currentSetting().aBitrate(), "1411200");
    EXPECT_EQ(currentSetting().aSamplerate(), "44100");
    EXPECT_EQ(currentSetting().aChannels(), "2");
}

// The selected list decides where an add goes and which profile it leaves. Here the bit rate is
// "128", in kilobits, where the cutter's add stores bits per second.
TEST_F(AddFiles, JoinerAddLeaves128KilobitsAndTheLastFilesRateAndChannels) {
    FileLists::selectJoinArray();
    ASSERT_TRUE(addFile(media("stereo44.wav")).accepted);
    // The second add must overwrite this choice with its own 22050.
    currentSetting().setASamplerate("32000 Hz"); // a settings dialog choice
    ASSERT_TRUE(addFile(media("mono22.wav")).accepted);
    EXPECT_EQ(FileLists::joinArray().size(), 2u);
    EXPECT_TRUE(FileLists::cutArray().empty());
    EXPECT_EQ(currentSetting().aBitrate(), "128");
    EXPECT_EQ(currentSetting().aSamplerate(), "22050");
    EXPECT_EQ(currentSetting().aChannels(), "1");
}

TEST_F(AddFiles, RefusedFilesChangeNothing) {
    // A value no add in these tests leaves behind, so a refused file that touched the profile
    // would show.
    currentSetting().setABitrate("192");
    for (const char* name : {"video.m4a", "random.mp3", "empty.mp3", "missing.wav"}) {
        AddOutcome outcome = addFile(media(name));
        EXPECT_FALSE(outcome.accepted) << name;
        EXPECT_EQ(outcome.refusalKey, "wx") << name;
        EXPECT_EQ(outcome.node, nullptr);
    }
    EXPECT_TRUE(FileLists::cutArray().empty());
    EXPECT_EQ(currentSetting().aBitrate(), "192");
}

} // namespace

namespace {

// The cut decides copy or re-encode, and the audio of a re-encode, by its own file, even after
// adds in the joiner probed others.
TEST_F(AddFiles, CutIsJudgedByItsOwnFilesProbeNotTheLatest) {
    const std::pair<const char*, const char*> cases[] = {
        {"aac-named.mp3", "mono22.wav"},   // must re-encode: AAC under an .mp3 name, 44.1 kHz stereo
        {"stereo44.wav", "aac-named.mp3"}, // must copy: a plain WAV
    };
    for (auto [cutFile, joinFile] : cases) {
        reset();
        // Neither 0 nor 1, so both cases fail if the engine is never called.
        uint8_t reEncode = 9;
        int32_t rate = 0, channels = 0, bitRate = 0;
        // Replaces the conversion with a recorder of what the run put in the context. It writes to
        // this iteration's locals by reference, so they must outlive the run.
        ConversionWorker::setEngine([&](ConversionContext* ctx) {
            reEncode = ctx->reEncode;
            rate = ctx->audioSampleRate;
            channels = ctx->audioChannels;
            bitRate = ctx->audioBitRate;
        });
        ASSERT_TRUE(addFile(media(cutFile)).accepted);
        FileLists::selectJoinArray();
        // Probed after the cut's file, so its values are the latest when the run starts.
        ASSERT_TRUE(addFile(media(joinFile)).accepted);
        FileLists::selectCutArray();
        RunRequest info;
        info.setIsCutter(1);
        info.setFullPath((std::filesystem::temp_directory_path() / "splicer-addfiles-cut.mp3").string());
        ConversionRun run(info);
        // The recorded values may be read only once the run has ended.
        run.wait();
        bool mislabelled = std::string(cutFile) == "aac-named.mp3";
        EXPECT_EQ(reEncode, mislabelled ? 1 : 0) << cutFile;
        if (mislabelled) {
            // Values leaked from mono22.wav would be 22050 and 1 here.
            EXPECT_EQ(rate, 44100);
            EXPECT_EQ(channels, 2);
            EXPECT_GT(bitRate, 32000); // bit/s of the AAC, not the joiner's "128"
        }
    }
}

} // namespace
