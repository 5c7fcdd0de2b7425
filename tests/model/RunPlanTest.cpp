// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>

#include "model/MessageKeys.h"
#include "model/PartSeries.h"
#include "model/RunPlan.h"
#include "tests/model/ModelFixture.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a real, empty output folder, since planning refuses a folder that does not exist
// and picks another name when a file is already there.
class Plans : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The process id keeps test programs running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("splicer-plan-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        ModelTest::TearDown();
    }

    // A request for a 10 second file that is valid as far as its times are. The times stay text,
    // so planCut's own parsing is tested too, and each test changes just the field it is about.
    CutRequest cut(const char* start, const char* end) const {
        CutRequest request;
        request.folder = folder.string();
        request.startText = start;
        request.endText = end;
        request.durationMs = 10000;
        request.fileName = "song";
        request.extension = "wav";
        return request;
    }

    fs::path folder;
};

TEST_F(Plans, RefuseWithTheKeyAndWhatItIsAbout) {
    CutRequest noFolder = cut("00:00:01.000", "00:00:02.000");
    noFolder.folder = "";
    CutRequest missing = cut("00:00:01.000", "00:00:02.000");
    missing.folder = (folder / "gone").string();
    // The subject is what the message is about: the path for a missing folder, and empty for the
    // other refusals here.
    struct Case {
        RunPlan plan;
        const char* key;
        std::string subject;
    } cases[] = {
        {planCut(cut("00:00:02.000", "00:00:01.000")), key::badCutTimes, ""},
        {planCut(cut("00:00:01.000", "00:00:10.001")), key::badCutTimes, ""}, // past the end
        {planCut(noFolder), key::noOutputFolder, ""},
        {planCut(missing), key::folderMissing, missing.folder},
        {planJoin({folder.string(), 0}), key::tooFewFiles, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.plan.key, c.key) << c.subject;
        EXPECT_EQ(c.plan.subject, c.subject);
    }
    // 9999 files is the largest count accepted. One more is refused, and the detail gives both the
    // limit and the count asked for.
    EXPECT_TRUE(checkFileCount(9999).ok());
    EXPECT_EQ(checkFileCount(10000).key, key::tooManyFiles);
    EXPECT_EQ(checkFileCount(10000).detail, "at most 9999, 10000 given");
}

TEST_F(Plans, AReadyCutCarriesItsNameAndSpanToTheDriver) {
    addItem("/in/song.wav", 0, 10000);
    CutRequest request = cut("00:00:01.500", "00:00:04.000");
    // The extra slashes must not show up in the planned path, which is expected with a single
    // separator.
    request.folder += "//";
    request.id3v2Version = 3;
    const RunPlan plan = planCut(request);
    ASSERT_TRUE(plan.ok()) << plan.key;
    EXPECT_EQ(plan.info.fullPath(), (folder / "song(00:00:01.500-00:00:04.000).wav").string());
    EXPECT_EQ(plan.info.isCutter(), 1);
    EXPECT_EQ(plan.info.id3v2Version(), 3);

    // An engine that does nothing lets run() fill in the context without converting any audio. It
    // has to be set before the run starts.
    ConversionWorker::setEngine([](ConversionContext*) {});
    ConversionWorker::run(plan.info);
    const ConversionContext* ctx = conversionContext();
    // 1.500 to 4.000 leaves a span of 2.5 seconds. The same two ends are also carried as marks,
    // which are compared exactly below.
    EXPECT_DOUBLE_EQ(ctx->startSeconds[0], 1.5);
    EXPECT_DOUBLE_EQ(ctx->endSeconds[0], 4.0);
    EXPECT_DOUBLE_EQ(ctx->spanSeconds[0], 2.5);
    EXPECT_EQ(ctx->cutFrom[0], MarkTime::fromMs(1500));
    EXPECT_EQ(ctx->cutTo[0], MarkTime::fromMs(4000));
}

// The fades together may fill the span, to its last millisecond (a span to the end mark
// reaching the file's length), but no more; planned fades reach the driver's context.
TEST_F(Plans, FadesFitTheSpanAndReachTheDriver) {
    const auto withFades = [&](const char* start, const char* end, int64_t inMs, int64_t outMs) {
        CutRequest request = cut(start, end);
        request.fades = {inMs, outMs};
        return planCut(request);
    };
    // The span is 3000 ms, so fades of 2000 and 1000 just fill it, and one more millisecond is
    // refused.
    EXPECT_TRUE(withFades("00:00:01.000", "00:00:04.000", 2000, 1000).ok());
    EXPECT_EQ(withFades("00:00:01.000", "00:00:04.000", 2000, 1001).key, key::fadesLongerThanCut);
    EXPECT_TRUE(withFades("00:00:07.000", "00:00:10.000", 0, 3000).ok()); // to the end mark
    EXPECT_EQ(withFades("00:00:07.000", "00:00:10.000", 3001, 0).key, key::fadesLongerThanCut);

    // Planning a cut went through above with nothing listed; the file is added for the run that
    // follows.
    addItem("/in/song.wav", 0, 10000);
    const RunPlan plan = withFades("00:00:01.000", "00:00:04.000", 500, 250);
    ASSERT_TRUE(plan.ok()) << plan.key;
    ConversionWorker::setEngine([](ConversionContext*) {});
    ConversionWorker::run(plan.info);
    EXPECT_EQ(conversionContext()->fades.inMs, 500);
    EXPECT_EQ(conversionContext()->fades.outMs, 250);
}

TEST_F(Plans, AReadyJoinIsNamedInTheFolder) {
    // The join list must be in use before the files are added, because addItem puts them into the
    // list in use.
    FileLists::selectJoinArray();
    addItem("/in/a.wav", 0, 1);
    addItem("/in/b.wav", 0, 1);
    const RunPlan plan = planJoin({folder.string(), 4});
    ASSERT_TRUE(plan.ok()) << plan.key;
    // The name does not come from the inputs: two wav files still give join.mp3.
    EXPECT_EQ(plan.info.fullPath(), (folder / "join.mp3").string());
    EXPECT_EQ(plan.info.isCutter(), 0);
    EXPECT_EQ(plan.info.id3v2Version(), 4);
}

} // namespace

TEST_F(Plans, ASplitsTickedPartsArePlannedEachWhenItsTurnComes) {
    // A cue sheet's frame (2026.67 ms) and a typed time.
    SplitPlan plan = splitAt(10000, {MarkTime::fromCueFrames(152), MarkTime::fromMs(5000)}).plan;
    plan.setTitle(0, "Intro");
    plan.setTicked(1, false);
    // The plan has three parts, and the middle one is unticked, so the series holds the first and
    // the third. The final 4 is the tag version that each planned run carries.
    const PartSeries series = partSeries(plan, {10000, "song", "wav"}, folder.string(), 4);
    plan.setTitle(0, "Edited later"); // the series keeps what it was given

    ASSERT_EQ(series.count, 2);
    // The index counts the ticked parts, so 1 is the plan's third part, from 5000 ms to the end.
    const RunPlan first = series.plan(0), second = series.plan(1);
    ASSERT_TRUE(first.ok() && second.ok()) << first.key << second.key;
    EXPECT_EQ(first.info.fullPath(), (folder / "01 - Intro.wav").string());
    EXPECT_EQ(first.info.part().title, "Intro");
    // 152 frames at 75 a second are 2026.67 ms. A mark rounded to 2026 or 2027 ms would not
    // compare equal.
    EXPECT_EQ(first.info.spanEnd(), MarkTime::fromCueFrames(152)); // the mark itself, not its millisecond
    EXPECT_EQ(second.info.fullPath(), (folder / "song(00:00:05.000-00:00:10.000).wav").string());
    EXPECT_EQ(second.info.part().number, 2);
    EXPECT_EQ(second.info.part().count, 2);
    EXPECT_EQ(second.info.spanStart(), MarkTime::fromMs(5000));
    EXPECT_EQ(second.info.spanEnd(), MarkTime::end()); // the last part runs to the last sample
    EXPECT_EQ(second.info.id3v2Version(), 4);

    // Once a file has the first part's name, planning that part again gives a new name. A name is
    // thus settled when plan() is called, not when the series is made.
    std::ofstream(first.info.fullPath()) << "taken";
    EXPECT_EQ(series.plan(0).info.fullPath(), (folder / "01 - Intro_0.wav").string());
    // Indexes run from 0 to count - 1, so 2 is past the end and gives a plan that is not ok.
    EXPECT_FALSE(series.plan(2).ok());
}
