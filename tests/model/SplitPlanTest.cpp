// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <unistd.h>

#include "model/CueSheet.h"
#include "model/MessageKeys.h"
#include "model/OutputName.h"
#include "model/RunPlan.h"
#include "model/SplitParts.h"
#include "model/SplitPlan.h"
#include "model/SplitWays.h"
#include "model/TimeCode.h"
#include "tests/model/SplitPoints.h"

namespace fs = std::filesystem;

namespace {

// Start of every part in milliseconds. The first is 0, so a plan with n points gives n + 1 values.
std::vector<int32_t> starts(const SplitPlan& plan) {
    std::vector<int32_t> out;
    for (const SplitPart& p : plan.parts())
        out.push_back(p.startMs);
    return out;
}

// UTF-8 text in another encoding, by iconv.
std::string encoded(const std::string& utf8, const char* encoding) {
    iconv_t cd = iconv_open(encoding, "UTF-8");
    EXPECT_NE(cd, iconv_t(-1)) << encoding;
    // Four bytes for each input byte is more than the encodings used here need, so one iconv call
    // converts the whole text.
    std::string out(utf8.size() * 4 + 8, '\0');
    // iconv takes the input through a pointer to non-const char, though it does not write to the
    // text.
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size(), outLeft = out.size();
    char* to = out.data();
    EXPECT_NE(iconv(cd, &in, &inLeft, &to, &outLeft), size_t(-1)) << encoding;
    iconv_close(cd);
    // iconv lowers outLeft by what it wrote, so the difference is the length of the converted text
    // and the unused tail is cut off.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

TEST(SplitPlan, EditingKeepsPointsInsideInOrderAndLabelsWithTheirParts) {
    const auto ms = MarkTime::fromMs;
    SplitPlan plan(10000);
    // addPoint returns the new point's place among the points in order of time, or -1 when it
    // refuses. This one makes two parts, 0-6000 and 6000-10000, which are labelled next.
    EXPECT_EQ(plan.addPoint(ms(6000)), 0);
    plan.setTitle(0, "first");
    plan.setTitle(1, "second");
    plan.setTicked(1, false);
    EXPECT_EQ(plan.addPoint(ms(3000)), 0); // divides "first": the new half is untitled, ticked like it
    // A repeated point, the very start, the file's length and the end mark are all refused, since
    // each would leave a part with no length.
    EXPECT_EQ(plan.addPoint(ms(3000)), -1);
    EXPECT_EQ(plan.addPoint(ms(0)), -1);
    EXPECT_EQ(plan.addPoint(ms(10000)), -1);
    EXPECT_EQ(plan.addPoint(MarkTime::end()), -1);
    const auto parts = plan.parts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].title, "first");
    EXPECT_EQ(parts[1].title, "");
    EXPECT_TRUE(parts[1].ticked);
    EXPECT_EQ(parts[2].title, "second");
    EXPECT_FALSE(parts[2].ticked);
    // The length is worked out from the shown milliseconds, 10000 - 6000, although the end itself
    // is the end mark.
    EXPECT_EQ(parts[2].lengthMs(), 4000);
    // The last part ends at the recording's last sample, shown as the file's length.
    EXPECT_EQ(parts[2].end, MarkTime::end());
    EXPECT_EQ(parts[2].endMs, 10000);

    // The points are at 3000 and 6000. A moved point must stay strictly between its neighbours:
    // 6000 would leave the middle part empty, while 5999 leaves it one millisecond.
    EXPECT_FALSE(plan.movePoint(0, ms(6000))); // onto its neighbour
    EXPECT_TRUE(plan.movePoint(0, ms(5999)));
    // Taking out the point at 6000 joins 5999-6000 with 6000-10000. The later part's title
    // "second" is lost.
    EXPECT_TRUE(plan.removePoint(1));
    EXPECT_EQ(plan.partCount(), 2);
    EXPECT_EQ(plan.part(1).endMs, 10000);
    EXPECT_EQ(plan.part(1).title, ""); // the joined part keeps the first one's labels
    // One point is left, at index 0, so index 1 no longer exists.
    EXPECT_FALSE(plan.removePoint(1));
}

// A span left out over points already there: its ends become points, every part inside it is
// unticked and the parts outside keep their ticks.
TEST(SplitPlan, ASpanLeftOutUnticksEveryPartInsideIt) {
    SplitPlan plan(10000);
    plan.addPoint(MarkTime::fromMs(3000));
    plan.addPoint(MarkTime::fromMs(6000));
    // The new points at 2000 and 7000 make five parts: 0-2000, 2000-3000, 3000-6000, 6000-7000 and
    // 7000-10000. The middle three lie inside the span and lose their ticks.
    ASSERT_TRUE(plan.leaveOut(MarkTime::fromMs(2000), MarkTime::fromMs(7000)));
    EXPECT_EQ(shownPoints(plan), (std::vector<int64_t>{2000, 3000, 6000, 7000}));
    std::vector<bool> ticks;
    for (const SplitPart& part : plan.parts())
        ticks.push_back(part.ticked);
    EXPECT_EQ(ticks, (std::vector<bool>{true, false, false, false, true}));
    // A copy taken before the refused calls, to show that a refusal leaves the points where they
    // were.
    const SplitPlan before = plan;
    EXPECT_FALSE(plan.leaveOut(MarkTime::fromMs(3000), MarkTime::fromMs(6000))) << "nothing left to untick";
    EXPECT_FALSE(plan.leaveOut(MarkTime(), MarkTime::fromMs(10000))) << "nothing would be left";
    EXPECT_EQ(shownPoints(plan), shownPoints(before));
}

TEST(SplitPlan, WaysOfPlacingPoints) {
    // Each start is rounded from its own share of the whole: 10001 / 3 is 3333.67, giving 3334,
    // and twice that share is 6667.33, giving 6667. Adding up a rounded length would give 6668
    // instead.
    EXPECT_EQ(starts(splitIntoParts(10001, 3).plan), (std::vector<int32_t>{0, 3334, 6667}));
    // What is left over becomes a shorter last part, here 8000-10000.
    EXPECT_EQ(starts(splitEvery(10000, 4000).plan), (std::vector<int32_t>{0, 4000, 8000}));
    // When the length is an exact multiple, no point is put at the very end, so there is no empty
    // third part.
    EXPECT_EQ(starts(splitEvery(8000, 4000).plan), (std::vector<int32_t>{0, 4000}));
    EXPECT_EQ(starts(splitAt(10000, msMarks({1, 9999})).plan), (std::vector<int32_t>{0, 1, 9999}));
    // Spaces around a typed interval are ignored.
    EXPECT_EQ(starts(splitEveryText(10000, " 00:00:04.000 ").plan), (std::vector<int32_t>{0, 4000, 8000}));

    struct Refused {
        PlanOutcome outcome;
        const char* key;
    };
    // One part is no split, and an interval as long as the file would place no point. Points must
    // lie strictly inside the file and strictly rise, so a repeated time counts as out of order.
    const Refused refusals[] = {
        {splitIntoParts(10000, 1), key::splitBadCount},
        {splitEvery(10000, 0), key::splitBadInterval},
        {splitEvery(10000, 10000), key::splitBadInterval},
        {splitEveryText(10000, "4,5"), key::splitBadInterval},
        {splitAt(10000, msMarks({0})), key::splitPointOutside},
        {splitAt(10000, msMarks({10000})), key::splitPointOutside},
        {splitAt(10000, msMarks({-5})), key::splitPointOutside},
        {splitAt(10000, {MarkTime::end()}), key::splitPointOutside},
        {splitAt(10000, msMarks({5000, 5000})), key::splitTimesOutOfOrder},
        {splitAt(10000, msMarks({6000, 5000})), key::splitTimesOutOfOrder},
    };
    for (const Refused& r : refusals)
        EXPECT_EQ(r.outcome.key, r.key) << r.outcome.detail;
}

// Every way is bounded before it builds anything: a size beyond the bound is refused with the
// bound in its detail, in no more time or memory than the text it was given.
TEST(SplitPlan, SizesBeyondTheBoundsAreRefusedNamingTheLimit) {
    // 596 whole hours are 2,145,600,000 ms, which still fits an int32_t; 597 hours would not.
    constexpr int32_t kLongest = 596 * 3600 * 1000; // the longest file a plan's milliseconds hold
    std::string tenThousandTimes;
    // Ten thousand times, 10 ms apart, make 10001 parts, one more than a split may have. The
    // pauses and the cue sheet below are built to pass the bound by the same one part.
    for (int i = 1; i <= 10000; ++i)
        tenThousandTimes += (i > 1 ? "," : "") + msToTimeCode(i * 10);
    PauseSearch pauses;
    pauses.status = PauseSearch::Status::Done;
    // At 1000 samples a second a sample lasts one millisecond, so these points fall at the same
    // times as the typed ones.
    pauses.sampleRate = 1000;
    for (int64_t i = 1; i <= 10000; ++i)
        pauses.points.push_back(i * 10);
    std::string sheet = "FILE \"concert.flac\" WAVE\n";
    // The first track starts after zero, so the stretch before it counts as a part as well: 10000
    // tracks ask for 10001 parts.
    for (int i = 1; i <= 10000; ++i)
        sheet += "  TRACK " + std::to_string(i) + " AUDIO\n    INDEX 01 " + cueTime(i) + "\n";
    struct Refused {
        const char* what;
        PlanOutcome outcome;
        const char* detail;
    };
    // Two bounds apply. A long file meets the cap of 10000 parts, a short one the smallest part
    // length: 10000 ms holds 370 parts of 27 ms, so 371 is too many, and so are the 1000 parts
    // that a 10 ms interval asks for. The list of default marks would also fail for its order, so
    // its key shows that size is checked first.
    const Refused refusals[] = {
        {"parts, the cap", splitIntoParts(kLongest, INT32_MAX), "at most 10000 parts in one split, 2147483647 asked"},
        {"parts, one frame each", splitIntoParts(10000, 371, 27),
         "at most 370 parts of at least 27 ms in 00:00:10.000, 371 asked"},
        {"parts, a millisecond each", splitIntoParts(5, 6), "at most 5 parts of at least 1 ms in 00:00:00.005, 6 asked"},
        {"parts, one that fits", splitIntoParts(1, 2), "at most 1 part of at least 1 ms in 00:00:00.001, 2 asked"},
        {"every millisecond", splitEvery(kLongest, 1),
         "at most 10000 parts in one split, a part every 00:00:00.001, 2145600000 asked"},
        {"every, shorter than a frame", splitEveryText(10000, "00:00:00.010", 27),
         "at most 370 parts of at least 27 ms in 00:00:10.000, a part every 00:00:00.010, 1000 asked"},
        {"typed points", splitAtList(kLongest, tenThousandTimes), "at most 10000 parts in one split, 10001 asked"},
        {"points", splitAt(kLongest, std::vector<MarkTime>(10000)), "at most 10000 parts in one split, 10001 asked"},
        {"pauses", planFromPauses(pauses, kLongest), "at most 10000 parts in one split, 10001 asked"},
        {"cue tracks", planFromCue(parseCueSheet(sheet).sheet, "concert.flac", kLongest),
         "at most 10000 parts in one split, 10001 asked"},
    };
    for (const Refused& r : refusals) {
        EXPECT_EQ(r.outcome.key, key::splitTooManyParts) << r.what;
        EXPECT_EQ(r.outcome.detail, r.detail) << r.what;
        // A refused outcome still holds a plan, the undivided recording as a single part.
        EXPECT_EQ(r.outcome.plan.partCount(), 1) << r.what;
    }
    // At the bounds themselves, plans are made; a full plan takes no further point.
    EXPECT_EQ(splitIntoParts(10000, 370, 27).plan.partCount(), 370);
    // The interval comes to 214561 ms. 9999 of them end before the file does and 10000 would pass
    // its end, so this makes exactly 10000 parts.
    EXPECT_TRUE(splitEvery(kLongest, kLongest / 10000 + 1).ok());
    // Drops the last time together with its comma. The 9999 times left make 10000 parts, the most
    // allowed.
    tenThousandTimes.resize(tenThousandTimes.rfind(','));
    SplitPlan full = splitAtList(kLongest, tenThousandTimes).plan;
    ASSERT_EQ(full.partCount(), kMostSplitParts);
    // This millisecond is inside the file and has no point yet, so the cap alone is what refuses
    // it.
    EXPECT_EQ(full.addPoint(MarkTime::fromMs(kLongest - 1)), -1);
}

TEST(SplitPlan, WritingNeedsATickedPartAndEveryTickedPartAFrameLong) {
    // The parts are 0-20, 20-5000 and 5000-10000 ms. The first is shorter than the 27 ms asked for
    // below.
    SplitPlan plan = splitAt(10000, msMarks({20, 5000})).plan;
    std::string detail;
    EXPECT_EQ(checkPlanForWriting(plan, 27, detail), key::splitPartTooShort);
    // The detail counts parts from 1, so the plan's part 0 is named part 1.
    EXPECT_EQ(detail, "part 1: 00:00:00.000-00:00:00.020");
    plan.setTicked(0, false); // a short part left out is no problem
    EXPECT_EQ(checkPlanForWriting(plan, 27, detail), "");
    plan.setTicked(1, false);
    plan.setTicked(2, false);
    // With no part ticked nothing is too short, but there is nothing to write either, which has
    // its own key.
    EXPECT_EQ(checkPlanForWriting(plan, 27, detail), key::splitNothingTicked);

    plan.setTicked(2, true);
    plan.setTicked(1, true);
    const auto ticked = tickedParts(plan);
    ASSERT_EQ(ticked.size(), 2u);
    // The index is the part's place in the plan, while the number counts the ticked parts from 1.
    // The plan's second part is therefore number 1 here.
    EXPECT_EQ(ticked[0].index, 1);
    EXPECT_EQ(ticked[0].number, 1);
    EXPECT_EQ(ticked[1].number, 2);
    EXPECT_EQ(ticked[1].count, 2);
}

// Holds the harder cases side by side: a Windows path, quotes inside a quoted title, a performer
// without quotes, a pregap (INDEX 00) before track 2, and tracks with no performer of their own.
// The Cyrillic text makes it fit for the encoding tests as well.
const char* kSheet = "REM GENRE Rock\n"
                     "PERFORMER \"Группа «Кино»\"\n"
                     "TITLE \"Альбом 1986\"\n"
                     "FILE \"C:\\Rips\\concert.flac\" WAVE\n"
                     "  TRACK 01 AUDIO\n"
                     "    TITLE \"Начало\"\n"
                     "    INDEX 01 00:00:00\n"
                     "  TRACK 02 AUDIO\n"
                     "    TITLE \"Song \"Live\" / Remix\"\n"
                     "    PERFORMER Гость\n"
                     "    INDEX 00 00:59:70\n"
                     "    INDEX 01 01:02:37\n"
                     "  TRACK 03 AUDIO\n"
                     "    TITLE \"Конец\"\n"
                     "    INDEX 01 02:30:00\n";

TEST(CueSheet, TracksStartAtIndexOneWithPregapsInTheTrackBefore) {
    CueOutcome read = parseCueSheet(kSheet);
    ASSERT_TRUE(read.ok()) << read.key << " " << read.detail;
    const CueSheet& sheet = read.sheet;
    EXPECT_EQ(sheet.performer, "Группа «Кино»");
    EXPECT_EQ(sheet.title, "Альбом 1986");
    ASSERT_EQ(sheet.tracks.size(), 3u);
    EXPECT_EQ(sheet.tracks[1].title, "Song \"Live\" / Remix");
    EXPECT_EQ(sheet.tracks[1].performer, "Гость");
    // A cue time is minutes, seconds and frames, 75 to the second, so 01:02:37 is 4687 frames.
    // INDEX 00 does not move the start.
    EXPECT_EQ(sheet.tracks[1].startFrames, (60 + 2) * 75 + 37);

    // The sheet names C:\Rips\concert.flac. It still matches, because the folder does not count
    // and neither does the case of the name.
    PlanOutcome planned = planFromCue(sheet, "/music/CONCERT.flac", 200000);
    ASSERT_TRUE(planned.ok()) << planned.key;
    const auto parts = planned.plan.parts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1].startMs, 62493); // 62 s and 37/75 s, shown: the pregap stays in track 1
    EXPECT_EQ(parts[0].endMs, 62493);
    // The track starts at its frame, not at a millisecond: 588 samples a frame at 44.1 kHz.
    EXPECT_EQ(parts[1].start.sampleAt(44100, INT32_MAX), 4687 * 588);
    EXPECT_EQ(parts[1].start.sampleAt(48000, INT32_MAX), 4687 * 640);
    EXPECT_EQ(parts[2].startMs, 150000);
    // A sheet gives no end for its last track, so the file's length passed to planFromCue closes
    // it.
    EXPECT_EQ(parts[2].endMs, 200000);
    // A track without a performer takes the sheet's; one with its own keeps it.
    EXPECT_EQ(parts[0].performer, "Группа «Кино»");
    EXPECT_EQ(parts[1].performer, "Гость");
    EXPECT_EQ(planned.plan.albumTitle, "Альбом 1986");
}

TEST(CueSheet, EncodingsAreDetectedOrNamed) {
    const std::string utf8 = kSheet;
    // Enough Japanese text, in the performer and both titles, for Shift_JIS to be detected from
    // the bytes alone.
    const std::string cjk = "PERFORMER \"東京事変\"\nFILE \"concert.flac\" WAVE\n  TRACK 01 AUDIO\n"
                            "    TITLE \"群青日和\"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                            "    TITLE \"駅前の喫茶店で待ち合わせ\"\n    INDEX 01 01:00:00\n";
    const std::string chinese = "PERFORMER \"周杰伦\"\nFILE \"concert.flac\" WAVE\n  TRACK 01 AUDIO\n"
                                "    TITLE \"晴天\"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                                "    TITLE \"七里香 我们的歌\"\n    INDEX 01 01:00:00\n";
    // One sheet as bytes in some encoding. The performer expected back is UTF-8 whatever the input
    // was.
    struct Case {
        const char* name;
        std::string bytes;
        std::string encoding; // named by the user; "" detects
        std::string text;     // expected sheet performer
    };
    // The UTF-16 rows add the byte order mark by hand, because the encoding names with LE or BE
    // make iconv write none. GBK is tested with its name given, CP1251 both ways.
    const Case cases[] = {
        {"utf8", utf8, "", "Группа «Кино»"},
        {"utf8_bom", "\xEF\xBB\xBF" + utf8, "", "Группа «Кино»"},
        {"utf16le_bom", "\xFF\xFE" + encoded(utf8, "UTF-16LE"), "", "Группа «Кино»"},
        {"utf16be_bom", "\xFE\xFF" + encoded(utf8, "UTF-16BE"), "", "Группа «Кино»"},
        {"cp1251", encoded(utf8, "CP1251"), "", "Группа «Кино»"},
        {"shift_jis", encoded(cjk, "SHIFT_JIS"), "", "東京事変"},
        {"gbk_named", encoded(chinese, "GBK"), "GBK", "周杰伦"},
        {"cp1251_named", encoded(utf8, "CP1251"), "WINDOWS-1251", "Группа «Кино»"},
    };
    for (const Case& c : cases) {
        CueOutcome read = parseCueSheet(c.bytes, c.encoding);
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.detail;
        EXPECT_EQ(read.sheet.performer, c.text) << c.name << " read as " << read.sheet.encoding;
        // The Japanese and Chinese sheets have two tracks, the others three. Wrapping the literals
        // in std::string makes == compare the text and not the pointers.
        EXPECT_EQ(read.sheet.tracks.size(), c.name == std::string("shift_jis") || c.name == std::string("gbk_named") ? 2u : 3u)
            << c.name;
    }
    // The bytes are valid UTF-8, yet an unknown encoding name is refused and not replaced by
    // detection.
    EXPECT_EQ(parseCueSheet(utf8, "NO-SUCH-ENCODING").key, key::cueUnreadable);
}

TEST(CueSheet, RefusedSheets) {
    // Has no FILE line of its own, so that the cases can put it after one, or leave it without
    // one.
    const std::string track = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    struct Case {
        const char* name;
        std::string text;
        int32_t durationMs;
        const char* key;
    };
    // The times sit right at their limits. Frames run from 0 to 74, so 00:00:75 is not a time, and
    // a track starting at 00:10:00 starts exactly where the 10000 ms file ends, which already
    // counts as beyond it.
    const Case cases[] = {
        {"another_file", "FILE \"other.flac\" WAVE\n" + track, 10000, key::cueOtherFile},
        {"second_file_another", "FILE \"concert.flac\" WAVE\n" + track + "FILE \"b.flac\" WAVE\n", 10000, key::cueOtherFile},
        {"no_tracks", "FILE \"concert.flac\" WAVE\n", 10000, key::cueNoTracks},
        {"empty", "", 10000, key::cueNoTracks},
        {"out_of_order", "FILE \"concert.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:05:00\n"
                         "  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n", 10000, key::splitTimesOutOfOrder},
        {"beyond_file", "FILE \"concert.flac\" WAVE\n" + track + "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n", 10000,
         key::cueBeyondFile},
        {"no_index_01", "FILE \"concert.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n", 10000, key::cueUnreadable},
        {"bad_time", "FILE \"concert.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:75\n", 10000, key::cueUnreadable},
        {"track_before_file", track, 10000, key::cueUnreadable},
    };
    for (const Case& c : cases) {
        CueOutcome read = parseCueSheet(c.text);
        std::string key = read.key;
        // Some sheets fail while being read, others only against the file they are planned for.
        // The reader's key stands unless the sheet was read, and then the planner's key takes its
        // place.
        if (read.ok())
            key = planFromCue(read.sheet, "/x/concert.flac", c.durationMs).key;
        EXPECT_EQ(key, c.key) << c.name;
    }
}

TEST(CueSheet, PlanWrittenAsASheetReadsBackTheSame) {
    // The first track starts at two seconds, which leaves a stretch before it. Its title holds
    // quotes of its own, to see that they survive the writing.
    PlanOutcome planned = planFromCue(parseCueSheet("FILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n    TITLE \"One \"1\"\"\n"
                                                    "    INDEX 01 00:02:00\n  TRACK 02 AUDIO\n    INDEX 01 01:00:10\n")
                                          .sheet,
                                      "/in/a.mp3", 90000);
    ASSERT_TRUE(planned.ok());
    ASSERT_EQ(planned.plan.partCount(), 3); // the lead-in before track 1 is a part left out
    EXPECT_FALSE(planned.plan.part(0).ticked);
    const std::string written = writeCueSheet(planned.plan, "/in/a.mp3");
    EXPECT_NE(written.find("FILE \"a.mp3\" MP3\n"), std::string::npos) << written;
    EXPECT_NE(written.find("INDEX 01 01:00:10\n"), std::string::npos) << written;
    // The sheet is planned for a file in another folder, which works because the name alone is
    // compared.
    PlanOutcome again = planFromCue(parseCueSheet(written).sheet, "/elsewhere/a.mp3", 90000);
    ASSERT_TRUE(again.ok());
    // 01:00:10 is 4510 frames, or 60133.33 ms. Points kept as whole milliseconds would not compare
    // equal after the round trip.
    EXPECT_EQ(again.plan.points(), planned.plan.points()); // the frames exactly
    // A point placed in milliseconds goes to its nearest frame (33 ms is 2.475 frames).
    SplitPlan typed = splitAt(90000, msMarks({33})).plan;
    EXPECT_NE(writeCueSheet(typed, "a.mp3").find("INDEX 01 00:00:02\n"), std::string::npos);
    EXPECT_EQ(again.plan.part(1).title, "One \"1\"");
    EXPECT_FALSE(again.plan.part(0).ticked);
}

TEST(PartNames, TitlesAreMadeSafeNumberedAndNumberedAgainWhenTaken) {
    // Characters such as / : ? * and the tab each become an underscore, and spaces inside a title
    // stay. Dots and spaces at either end are dropped, so a title of dots alone comes out empty.
    const std::pair<const char*, const char*> cleaned[] = {
        {"AC/DC: Live?", "AC_DC_ Live_"}, {"a\\b*c\"d<e>f|g", "a_b_c_d_e_f_g"}, {"..hidden", "hidden"},
        {"  spaced . ", "spaced"},        {"tab\there", "tab_here"},
        {"...", ""},
    };
    for (auto [in, out] : cleaned)
        EXPECT_EQ(cleanFileName(in), out) << in;
    // The explicit length keeps the zero byte in the string; built from the literal alone it would
    // end at "a".
    EXPECT_EQ(cleanFileName(std::string("a\0b", 3)), "a_b");

    const fs::path dir = fs::temp_directory_path() / ("splicer-parts-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string folder = dir.string();
    // The third argument is how many digits the number is padded to, but never fewer than two: 3
    // with one digit still gives 03, and 7 with three gives 007.
    EXPECT_EQ(partOutputPath(folder, 3, 1, "Intro/Outro", "flac").path, folder + "/03 - Intro_Outro.flac");
    EXPECT_EQ(partOutputPath(folder, 7, 3, "x", "mp3").path, folder + "/007 - x.mp3");
    // With that name now taken, the next call must choose another one and adds _0 before the
    // extension.
    std::ofstream(dir / "03 - Intro_Outro.flac").put('x');
    EXPECT_EQ(partOutputPath(folder, 3, 1, "Intro/Outro", "flac").path, folder + "/03 - Intro_Outro_0.flac");
    const std::string longTitle(400, 'y');
    const std::string fitted = fs::path(partOutputPath(folder, 12, 2, longTitle, "mp3").path).filename().string();
    // 255 bytes is the usual limit for one file name. The 400 character title is shortened to fit,
    // while the number in front and the start of the title stay.
    EXPECT_LE(fitted.size(), 255u);
    EXPECT_EQ(fitted.rfind("12 - yyy", 0), 0u);

    // A part's run is planned as any cut: named after its title, or as a cut without one.
    CutRequest request;
    request.folder = folder;
    request.startText = "00:00:01.000";
    request.endText = "00:00:05.500";
    request.durationMs = 10000;
    request.fileName = "song";
    request.extension = "wav";
    // The part's number is 2 of 12, with the title that names its file.
    request.part = {2, 12, "Coda", "", ""};
    RunPlan titled = planCut(request);
    ASSERT_TRUE(titled.ok()) << titled.key;
    EXPECT_EQ(titled.info.fullPath(), folder + "/02 - Coda.wav");
    EXPECT_EQ(titled.info.part().number, 2);
    EXPECT_EQ(titled.info.part().count, 12);
    // This title cleans to nothing, so the file is named after the song and the span, as for a cut
    // that has no title.
    request.part.title = "..";
    EXPECT_EQ(planCut(request).info.fullPath(), folder + "/song(00:00:01.000-00:00:05.500).wav");
    fs::remove_all(dir);
}
