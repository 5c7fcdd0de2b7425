// SPDX-License-Identifier: GPL-3.0-or-later
// The commands run in-process on generated media, with their streams captured.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tests/cli/CliFixture.h"
#include "engine/ConversionContext.h"
#include "model/ConversionWorker.h"
#include "engine/cut/EngineError.h"


namespace {

using Result = CliResult;

// Runs splicer-cli command lines in-process and judges them by exit status, captured stdout and
// stderr, and the files left in the fixture's folder dir. Status 0 is a finished command, 2 a
// command line or input that was refused, and 1 a conversion that failed or was cancelled. The
// path written comes last on stdout, so a test takes it with lastLine and often feeds it to a
// second run, probe, to see what the file really holds. Progress, notes and errors go to stderr.
// Checks that dir is empty need a test that has put nothing there itself.
class Cli : public CliFolderTest {
protected:
    // The interrupted callback stands in for Ctrl-C: the run is cancelled once it returns true.
    // Left empty, the run goes on to its own end.
    Result run(const std::vector<std::string>& words, std::function<bool()> interrupted = {}) {
        return runCommand(words, std::move(interrupted));
    }

    // The message is compared whole, so err carries the program's prefix, the usage hint where
    // there is one, and the final newline.
    struct Refusal {
        std::vector<std::string> words;
        std::string err;
    };
    // Each command line exits with 2 and its message, prints nothing to stdout and writes no file.
    void expectRefused(const std::vector<Refusal>& cases) {
        for (const Refusal& c : cases) {
            Result r = run(c.words);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, c.err);
            EXPECT_EQ(r.out, "");
        }
        // Looked at once, after all the cases, so a failure here does not say which command line
        // wrote the file. The folder must be empty when the helper is called.
        EXPECT_TRUE(fs::is_empty(dir));
    }
};

TEST_F(Cli, HelpOfEachCommandGoesToStdout) {
    // The first element spells out its type because the loop's element type is deduced from it;
    // the plain braced lists after it are then converted to that type.
    for (std::vector<std::string> words : {std::vector<std::string>{"--help"}, {"probe", "--help"},
                                           {"cut", "--help"}, {"join", "--help"}, {"split", "--help"}}) {
        Result r = run(words);
        EXPECT_EQ(r.status, 0) << words[0];
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. The bare --help must name COMMAND, while {"cut", "--help"} must begin
        // "Usage: splicer-cli cut".
        EXPECT_EQ(r.out.rfind("Usage: splicer-cli " + (words.size() > 1 ? words[0] : std::string("COMMAND")), 0), 0u)
            << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Cli, UsageErrorsExitWithTwo) {
    const std::string out = dir.string();
    // The rows with a.wav expect a complaint about the options and not about the file, so options
    // are judged before the file is looked for. The value rows use real media and a real folder,
    // which leaves the option's value as the one thing to refuse. Both spellings, "--id3v2 2" and
    // "--id3v2=2.3", are covered.
    expectRefused({
        {{}, "splicer-cli: no command given\nRun 'splicer-cli --help' for usage.\n"},
        {{"splice"}, "splicer-cli: unknown command 'splice'\nRun 'splicer-cli --help' for usage.\n"},
        {{"split"}, "splicer-cli: give exactly one FILE\nRun 'splicer-cli split --help' for usage.\n"},
        {{"probe"}, "splicer-cli: no file given\nRun 'splicer-cli probe --help' for usage.\n"},
        {{"cut", "a.wav", "--start", "00:00:00.000", "--out", out},
         "splicer-cli: --end is missing\nRun 'splicer-cli cut --help' for usage.\n"},
        {{"cut", "a.wav", "--speed", "2"}, "splicer-cli: unknown option --speed\nRun 'splicer-cli cut --help' for usage.\n"},
        {{"cut", "a.wav", "--start"}, "splicer-cli: --start needs a value\nRun 'splicer-cli cut --help' for usage.\n"},
        {{"join", media("cbr.mp3"), media("mono22.wav"), "--out", out, "--bitrate", "128000"},
         "splicer-cli: --bitrate takes kbit/s from 8 to 320\nRun 'splicer-cli join --help' for usage.\n"},
        {{"join", media("cbr.mp3"), media("mono22.wav"), "--out", out, "--rate", "96000"},
         "splicer-cli: --rate takes 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 or 48000\n"
         "Run 'splicer-cli join --help' for usage.\n"},
        {{"join", media("cbr.mp3"), media("mono22.wav"), "--out", out, "--channels=3"},
         "splicer-cli: --channels takes 1 or 2\nRun 'splicer-cli join --help' for usage.\n"},
        {{"join", media("cbr.mp3"), media("mono22.wav"), "--out", out, "--id3v2", "2"},
         "splicer-cli: --id3v2 takes 3 or 4\nRun 'splicer-cli join --help' for usage.\n"},
        {{"cut", media("cbr.mp3"), "--start", "00:00:00.000", "--end", "00:00:01.000", "--out", out, "--id3v2=2.3"},
         "splicer-cli: --id3v2 takes 3 or 4\nRun 'splicer-cli cut --help' for usage.\n"},
    });
}

TEST_F(Cli, ProbeDescribesUsableFilesAndRefusesTheRest) {
    // The refused file stands in the middle, so the line for the third one shows that probing goes
    // on after a refusal. One refusal is enough to make the status 2.
    Result r = run({"probe", media("mono22.wav"), media("video.m4a"), media("aac-named.mp3")});
    EXPECT_EQ(r.status, 2);
    std::istringstream lines(r.out);
    std::string mono, aac, extra;
    std::getline(lines, mono);
    std::getline(lines, aac);
    EXPECT_FALSE(std::getline(lines, extra));
    // The bit rate is that of 16-bit mono PCM: 22050 samples x 16 bits x 1 channel = 352800 bit/s.
    EXPECT_EQ(mono, media("mono22.wav") + ": 00:00:06.000, 22050 Hz, 1 channel, 352800 bit/s");
    EXPECT_EQ(aac.rfind(media("aac-named.mp3") + ": 00:00:10.000, 44100 Hz, 2 channels, ", 0), 0u) << aac;
    EXPECT_TRUE(aac.ends_with(" bit/s, named .mp3 but holds AAC (a cut re-encodes it to MP3)")) << aac;
    EXPECT_EQ(r.err, "splicer-cli: " + media("video.m4a") +
                         ": This file cannot be used: it is not audio that can be read, it holds video, "
                         "or its length is unknown.\n");
    EXPECT_EQ(run({"probe", media("stereo44.wav")}).status, 0);
}

TEST_F(Cli, CutWritesTheNamedSpanAndNumbersTheNextOne) {
    // The folder is given with a trailing slash, and the expected path below has just one slash
    // before the name.
    std::vector<std::string> words = {"cut", media("stereo44.wav"), "--start", "00:00:01.000",
                                      "--end", "00:00:05.500", "--out", dir.string() + "/"};
    Result first = run(words);
    ASSERT_EQ(first.status, 0) << first.err;
    std::string expected = dir.string() + "/stereo44(00:00:01.000-00:00:05.500).wav";
    EXPECT_EQ(lastLine(first.out), expected);
    EXPECT_TRUE(fs::is_regular_file(expected));
    EXPECT_EQ(lastLine(first.err), "Done: The conversion finished.");

    // The same command again finds its name taken: the first file is kept and the new one gets _0
    // before the extension.
    Result second = run(words);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(lastLine(second.out), dir.string() + "/stereo44(00:00:01.000-00:00:05.500)_0.wav");

    Result span = run({"probe", lastLine(second.out)});
    // From 1.000 s to 5.500 s is 4.5 s; the last two digits of the milliseconds are left open.
    EXPECT_NE(span.out.find(": 00:00:04.5"), std::string::npos) << span.out;
}

// A cut that can only keep whole packets says so after the success line, and by how much.
TEST_F(Cli, CutToWholePacketsSaysByHowMuch) {
    Result r = run({"cut", media("tone-he.m4a"), "--start", "00:00:01.234", "--end", "00:00:03.000", "--out",
                    dir.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The note must follow the success line directly, so the two are searched for as one string.
    EXPECT_NE(r.err.find("Done: The conversion finished.\nsplicer-cli: cut to whole packets: starts "),
              std::string::npos)
        << r.err;
    // The note closes with how the end of the cut lies, and where the packets fall decides which
    // of the three wordings is used.
    EXPECT_TRUE(lastLine(r.err).ends_with(" ms late") || lastLine(r.err).ends_with(" ms early") ||
                lastLine(r.err).ends_with("on the mark"))
        << r.err;
}

// The parser stops after the fourth field; what follows it never reaches the file name.
TEST_F(Cli, CutIsNamedFromTheParsedTimesNotTheTypedText) {
    // The fourth field counts milliseconds and is no decimal fraction, so 0:0:1.5 becomes
    // 00:00:01.005. Typed text copied into the name would bring in path separators from the start
    // time and a line break from the end time.
    Result r = run({"cut", media("stereo44.wav"), "--start", "0:0:1.5.x/../y", "--end", "00:00:02.000.\nz",
                    "--out", dir.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lastLine(r.out), dir.string() + "/stereo44(00:00:01.005-00:00:02.000).wav");
}

TEST_F(Cli, CutRefusesBadTimesFilesAndFolders) {
    const std::string file = media("stereo44.wav");
    const std::string out = dir.string();
    const std::string badTimes =
        "splicer-cli: The start and end times are not valid: use HH:MM:SS.mmm, with the start before the end "
        "and neither past the end of the file. (file length 00:00:10.000)\n";
    // The source lasts 10.000 s, so an end of 10.001 is one millisecond too far. Equal times are
    // refused as well, since the start must lie before the end. A start of 100 minutes lies past
    // both the end time and the file.
    expectRefused({
        {{"cut", file, "--start", "00:00:04.000", "--end", "00:00:03.000", "--out", out}, badTimes},
        {{"cut", file, "--start", "00:00:00.000", "--end", "00:00:10.001", "--out", out}, badTimes},
        {{"cut", file, "--start", "00:00:03.000", "--end", "00:00:03.000", "--out", out}, badTimes},
        {{"cut", file, "--start", "00:100:00.000", "--end", "00:00:05.000", "--out", out}, badTimes},
        {{"cut", file, "--start", "00:00:00.000", "--end", "00:00:05.000", "--out", ""},
         "splicer-cli: Choose an output folder first.\n"},
        {{"cut", file, "--start", "00:00:00.000", "--end", "00:00:05.000", "--out", out + "/missing"},
         "splicer-cli: " + out + "/missing: The output folder does not exist.\n"},
        {{"cut", media("video.m4a"), "--start", "00:00:00.000", "--end", "00:00:01.000", "--out", out},
         "splicer-cli: " + media("video.m4a") +
             ": This file cannot be used: it is not audio that can be read, it holds video, or its length is "
             "unknown.\n"},
        {{"cut", out + "/nothing.wav", "--start", "00:00:00.000", "--end", "00:00:01.000", "--out", out},
         "splicer-cli: " + out + "/nothing.wav: No such file.\n"},
    });
}

TEST_F(Cli, JoinUsesTheOptionsAsTheSettingsDialogWould) {
    // None of the three values is what the join would choose by itself: the last file is 22050 Hz
    // mono and the default rate is 128 kbit/s. A dropped option would therefore show in the probe.
    Result r = run({"join", media("cbr.mp3"), media("tone.flac"), media("mono22.wav"), "--out", dir.string(),
                    "--bitrate", "96", "--rate", "32000", "--channels", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lastLine(r.out), dir.string() + "/join.mp3");
    Result probe = run({"probe", dir.string() + "/join.mp3"});
    EXPECT_NE(probe.out.find(", 32000 Hz, 2 channels, 96"), std::string::npos) << probe.out;
}

// --id3v2 reaches the tag of the file written; without it the source's version stays.
TEST_F(Cli, Id3v2OptionSetsTheTagVersionOfCutAndJoin) {
    // An ID3v2 tag opens with the bytes "ID3" and then its major version, so 3 means ID3v2.3. The
    // zeroed buffer makes a missing tag or an unreadable file give 0, which no case expects.
    auto versionOf = [](const std::string& path) {
        char head[4] = {};
        std::ifstream(path, std::ios::binary).read(head, 4);
        return std::string(head, 3) == "ID3" ? int(head[3]) : 0;
    };
    const std::string out = dir.string(), tagged = media("tagged-v24.mp3");
    // The option is tried in both directions, 2.4 to 2.3 and 2.3 to 2.4, next to rows without it
    // that must keep the source's version. In the joins the tagged file comes first.
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{"cut", tagged, "--start", "00:00:01.000", "--end", "00:00:02.000", "--out", out}, 4},
        {{"cut", tagged, "--start", "00:00:01.000", "--end", "00:00:02.000", "--out", out, "--id3v2", "3"}, 3},
        {{"join", tagged, media("cbr.mp3"), "--out", out, "--id3v2=3"}, 3},
        {{"join", media("tagged-v23.mp3"), media("cbr.mp3"), "--out", out}, 3},
        {{"join", media("tagged-v23.mp3"), media("cbr.mp3"), "--out", out, "--id3v2", "4"}, 4},
    };
    for (const auto& [words, version] : cases) {
        Result r = run(words);
        ASSERT_EQ(r.status, 0) << r.err;
        // All cases write into one folder and some would share a name, so the path is taken from
        // the output, where a numbered name shows.
        EXPECT_EQ(versionOf(lastLine(r.out)), version) << words.back();
    }
}

TEST_F(Cli, JoinWithoutOptionsTakesTheLastFilesRateAndChannelsAnd128k) {
    // Takes the default name beforehand, so the join has to move on to join_0.mp3. The temporary
    // stream closes at the end of this statement, before the command runs.
    std::ofstream(dir / "join.mp3").put('x');
    Result r = run({"join", media("stereo44.wav"), media("mono22.wav"), "--out", dir.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lastLine(r.out), dir.string() + "/join_0.mp3");
    Result probe = run({"probe", dir.string() + "/join_0.mp3"});
    // Only the first digits of the bit rate are compared, so a measured value a little under
    // 128000, say 127900, passes too.
    EXPECT_NE(probe.out.find(", 22050 Hz, 1 channel, 12"), std::string::npos) << probe.out;
}

TEST_F(Cli, JoinRefusesTooFewUnusableOrTooManyFiles) {
    const std::string out = dir.string();
    Result one = run({"join", media("cbr.mp3"), "--out", out});
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(one.err, "splicer-cli: Add at least two files to join.\n");

    Result refused = run({"join", media("cbr.mp3"), media("random.mp3"), media("mono22.wav"), "--out", out});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.rfind("splicer-cli: " + media("random.mp3") + ": This file cannot be used", 0), 0u)
        << refused.err;

    std::vector<std::string> many = {"join", "--out", out};
    // One file more than the limit of 9999. The same path is repeated, and each repetition counts
    // as a file.
    many.insert(many.end(), 10000, media("cbr.mp3"));
    Result tooMany = run(many);
    EXPECT_EQ(tooMany.status, 2);
    EXPECT_EQ(tooMany.err, "splicer-cli: Too many files for one join. (at most 9999, 10000 given)\n");
    EXPECT_TRUE(fs::is_empty(dir));
}

// The last file sets the rate and channels of a join, but 96000 Hz and six channels are beyond
// what the output takes, so they come down to 48000 Hz and stereo.
TEST_F(Cli, JoinFitsALast96kHzSurroundFileToMp3) {
    Result r = run({"join", media("mono22.wav"), media("hi96-51.wav"), "--out", dir.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    Result probe = run({"probe", lastLine(r.out)});
    EXPECT_NE(probe.out.find(", 48000 Hz, 2 channels, 128"), std::string::npos) << probe.out;
}

TEST_F(Cli, FailedConversionSaysWhatFailedAndWhy) {
    // Replaces the conversion with one that writes nothing and marks the first input as failed, so
    // the message can be checked without a file that breaks a real decoder.
    ConversionWorker::setEngine([](ConversionContext* ctx) {
        ctx->currentIndex = 0;
        setEngineError(ctx->inputPaths[0], "cannot decode");
        ctx->fileStatus[0] = kStatusFailed;
    });
    Result r = run({"join", media("mono22.wav"), media("cbr.mp3"), "--out", dir.string()});
    // The replacement is set on the class, not on one run, so it is withdrawn before the checks;
    // otherwise later tests in this process would convert with it.
    ConversionWorker::setEngine(nullptr);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("splicer-cli: The conversion failed.\nsplicer-cli: " + media("mono22.wav") +
                         ": cannot decode"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(Cli, InterruptCancelsTheRunAndWaitsForTheWorker) {
    Result r = run({"cut", media("long10min.mp3"), "--start", "00:00:00.000", "--end", "00:10:00.000", "--out",
                    dir.string()},
                   [] { return true; });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lastLine(r.err), "splicer-cli: The conversion was cancelled.");
    EXPECT_EQ(r.out, "");
    // Checked as soon as the command has returned: a worker still running could leave its file
    // here.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(Cli, InterruptDuringTheRunRemovesItsOutput) {
    // Ctrl-C once the run is writing (its temporary file is in the folder).
    Result r = run({"join", media("long10min.mp3"), media("cbr.mp3"), "--out", dir.string()},
                   [this] { return !fs::is_empty(dir); });
    // If the callback never saw a file in the folder, the join would finish with 0 and fail here.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lastLine(r.err), "splicer-cli: The conversion was cancelled.");
    EXPECT_EQ(r.out, "");
    // The interrupt came only once something was in the folder, so an empty folder now means that
    // it was removed, not that nothing had been written.
    EXPECT_TRUE(fs::is_empty(dir));
}

// A file name of 230 characters (bytes of one- and of two-byte characters) leaves no room for the
// time suffix within the file system's 255 bytes: the stem is shortened, whole characters only.
TEST_F(Cli, CutOfAFileWithAVeryLongNameShortensTheOutputName) {
    std::string twoByte;
    for (int i = 0; i < 113; ++i)
        twoByte += "\u00e9";
    // The suffix "(00:00:01.000-00:00:02.000).wav" takes 31 bytes, leaving 255 - 31 = 224 for the
    // stem. The 226 letters are cut to 224, giving 255. In the second name x and 111 two-byte
    // characters fill 223 bytes, and half a character may not follow, giving 223 + 31 = 254.
    const std::pair<std::string, size_t> cases[] = {
        {std::string(226, 'a'), 255},
        {"x" + twoByte, 254}, // the 224-byte budget ends inside an \u00e9, which is dropped whole
    };
    for (const auto& [stem, length] : cases) {
        // The source lies in a subfolder, apart from the cuts written to dir itself.
        fs::path source = dir / "in" / (stem + ".wav");
        fs::create_directories(source.parent_path());
        fs::copy_file(media("stereo44.wav"), source, fs::copy_options::overwrite_existing);
        Result r = run({"cut", source.string(), "--start", "00:00:01.000", "--end", "00:00:02.000", "--out",
                        dir.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        fs::path written = lastLine(r.out);
        std::string name = written.filename().string();
        EXPECT_TRUE(fs::is_regular_file(written));
        EXPECT_EQ(name.size(), length) << name;
        EXPECT_EQ(name.substr(name.size() - 31), "(00:00:01.000-00:00:02.000).wav");
        // What stands before the 31-byte suffix must be the unchanged beginning of the source's
        // stem.
        EXPECT_EQ(stem.compare(0, name.size() - 31, name, 0, name.size() - 31), 0);
        fs::remove(written);
    }
}

TEST_F(Cli, InterruptDuringTheJoinsAddsCancelsAndWritesNothing) {
    Result r = run({"join", media("cbr.mp3"), media("mono22.wav"), "--out", dir.string()}, [] { return true; });
    EXPECT_EQ(r.status, 1);
    // Compared whole, unlike in the cancelled cuts: the join stops while its files are still being
    // added, before any progress is printed.
    EXPECT_EQ(r.err, "splicer-cli: The conversion was cancelled.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::is_empty(dir));
}

// A name may hold a newline: with -0 each printed path ends with a NUL byte instead, wherever
// the option stands before "--".
TEST_F(Cli, NullOptionEndsEachPrintedPathWithANulByte) {
    const std::string source = (dir / "two\nlines.wav").string();
    fs::copy_file(media("stereo44.wav"), source);
    Result cut = run({"-0", "cut", source, "--start", "00:00:01.000", "--end", "00:00:02.000", "--out", dir.string()});
    ASSERT_EQ(cut.status, 0) << cut.err;
    const std::string written = dir.string() + "/two\nlines(00:00:01.000-00:00:02.000).wav";
    // The NUL is built by count because a "\0" literal would convert to an empty string. The whole
    // output is compared, so no newline may follow the path.
    EXPECT_EQ(cut.out, written + std::string(1, '\0'));
    EXPECT_TRUE(fs::is_regular_file(written));

    Result probe = run({"probe", source, written, "--null"});
    ASSERT_EQ(probe.status, 0) << probe.err;
    // One NUL for each of the two files; the newlines inside their names do not count as ends.
    EXPECT_EQ(std::count(probe.out.begin(), probe.out.end(), '\0'), 2) << probe.out;
    EXPECT_EQ(probe.out.back(), '\0');
    EXPECT_EQ(probe.out.rfind(source + ": ", 0), 0u) << probe.out;

    Result asFile = run({"probe", "--", "-0"}); // after "--" it is a file name
    EXPECT_EQ(asFile.status, 2);
}

// A name without an extension gives the container nothing to go by: the cut takes the
// extension of the format the file really holds, and is written in it.
TEST_F(Cli, CutOfAFileWithoutExtensionIsNamedAfterItsRealFormat) {
    for (auto [fixture, extension] : {std::pair{"cbr.mp3", ".mp3"}, {"tone.flac", ".flac"}, {"stereo44.wav", ".wav"},
                                      {"tone.m4a", ".m4a"}, {"tone.ogg", ".ogg"}, {"mp2-named.mp3", ".mp2"}}) {
        std::string name = fixture;
        // Replacing every dot leaves no extension: cbr.mp3 becomes cbr-mp3. The file mp2-named.mp3
        // holds MP2, so its cut must be called .mp2 whatever the old name said.
        std::replace(name.begin(), name.end(), '.', '-');
        const fs::path source = dir / name;
        fs::copy_file(media(fixture), source);
        Result r = run({"cut", source.string(), "--start", "00:00:01.000", "--end", "00:00:02.000", "--out", dir.string()});
        ASSERT_EQ(r.status, 0) << fixture << r.err;
        const std::string written = lastLine(r.out);
        EXPECT_EQ(fs::path(written).extension(), extension) << fixture;
        EXPECT_EQ(run({"probe", written}).status, 0) << fixture; // a file of that format, not just a name
    }
}

TEST_F(Cli, VersionIsTheRelease) {
    Result r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    // The version number itself is left open, so a new release does not change this test.
    EXPECT_EQ(r.out.rfind("splicer-cli ", 0), 0u) << r.out;
    EXPECT_EQ(r.out.back(), '\n');
}

} // namespace
