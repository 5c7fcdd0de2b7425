// SPDX-License-Identifier: GPL-3.0-or-later
// splicer-cli split, end to end: the parts laid end to end are the source, pauses are found to
// the sample, cue sheets name and tag the parts, and refused input writes nothing.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "tests/cli/CliFixture.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// "NAME(HH:MM:SS.mmm-HH:MM:SS.mmm).EXT" gives the two times in milliseconds.
std::pair<long, long> spanOfName(const std::string& path) {
    const size_t open = path.rfind('('), dash = path.rfind('-'), close = path.rfind(')');
    auto ms = [](const std::string& t) {
        return ((std::stol(t.substr(0, 2)) * 60 + std::stol(t.substr(3, 2))) * 60 + std::stol(t.substr(6, 2))) * 1000 +
               std::stol(t.substr(9, 3));
    };
    return {ms(path.substr(open + 1, dash - open - 1)), ms(path.substr(dash + 1, close - dash - 1))};
}

long sampleOf(long ms, int rate) { return std::lround(double(ms) * rate / 1000); }

std::string tagOf(const std::string& path, const std::string& key) {
    std::string value = probeText("-show_entries format_tags=" + key + " -of default=nw=1:nk=1", path);
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class Split : public CliFolderTest {
protected:
    CliResult split(std::vector<std::string> words) {
        words.insert(words.begin(), "split");
        words.push_back("--out");
        words.push_back(dir.string());
        return runCommand(words);
    }
};

// A source of `seconds` (a tail past its last whole millisecond) at `rate`, made once.
std::string sourceAt(const std::string& name, int rate, const char* codec) {
    return madeMedia(name,
                     "ffmpeg -v error -nostdin -y -f lavfi -i 'aevalsrc=0.4*sin(2*PI*(300*t+200*t*t))+0.05*(random(0)*2-1)"
                     "|0.3*sin(2*PI*(2000*t-150*t*t))+0.05*(random(1)*2-1):s=" + std::to_string(rate) +
                         ":d=3.0007' -c:a " + codec + " {out}",
                     "");
}

// Each written part decodes to its span's samples (starts[i] to starts[i + 1], the last to the
// source's end, tail included), and laid end to end they are the source, every sample.
void expectLaidEndToEnd(const InterleavedAudio& source, const std::vector<std::string>& parts,
                        const std::vector<long>& starts) {
    ASSERT_EQ(parts.size(), starts.size());
    std::vector<float> joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        const InterleavedAudio part = decodeAllChannels(parts[i]);
        const long end = i + 1 < starts.size() ? starts[i + 1] : long(source.frames());
        EXPECT_EQ(long(part.frames()), end - starts[i]) << parts[i];
        joined.insert(joined.end(), part.samples.begin(), part.samples.end());
    }
    ASSERT_EQ(joined.size(), source.samples.size());
    size_t differing = 0;
    for (size_t i = 0; i < joined.size(); ++i)
        differing += joined[i] != source.samples[i];
    EXPECT_EQ(differing, 0u);
}

// The boundary table: times whose sample falls on .5 at 44.1 kHz (x5 ms), 22.05 kHz (x10 ms,
// x30 ms, ...) and 11.025 kHz (x20 ms, x60 ms, ...), odd milliseconds at 48 kHz, in WAV, FLAC
// and MP3, and sources whose length is no whole millisecond: a part's end and the next one's
// start are the same sample, and the last part ends at the source's last sample.
TEST_F(Split, PartsLaidEndToEndAreTheSourceToTheSample) {
    const std::string odd14 = "00:00:00.135,00:00:00.305,00:00:00.517,00:00:00.705,00:00:01.003,00:00:01.155,"
                              "00:00:01.285,00:00:01.501,00:00:01.795,00:00:02.011,00:00:02.205,00:00:02.333,"
                              "00:00:02.615,00:00:02.905";
    const struct {
        const char* name;
        std::string source;
        std::vector<std::string> way;
    } cases[] = {
        {"mp3_parts", media("cbr.mp3"), {"--parts", "10"}},
        {"flac48_parts", media("tone.flac"), {"--parts", "10"}},
        {"wav44_odd14", sourceAt("tail44.wav", 44100, "pcm_s16le"), {"--at", odd14}},
        {"flac44_odd14", sourceAt("tail44.flac", 44100, "flac"), {"--at", odd14}},
        {"wav22_halves", sourceAt("tail22.wav", 22050, "pcm_s16le"), {"--at", "00:00:00.110,00:00:01.010,00:00:02.390"}},
        {"wav11_halves", sourceAt("tail11.wav", 11025, "pcm_s16le"), {"--at", "00:00:00.020,00:00:01.460,00:00:02.700"}},
        {"wav48_odd", sourceAt("tail48.wav", 48000, "pcm_s16le"), {"--at", "00:00:00.007,00:00:01.001,00:00:02.999"}},
        {"mp3_halves", media("cbr.mp3"), {"--at", "00:00:01.005,00:00:03.335,00:00:06.055,00:00:08.995"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.source.empty());
        const InterleavedAudio source = decodeAllChannels(c.source);
        ASSERT_GT(source.frames(), 0u);
        std::vector<std::string> words = {c.source};
        words.insert(words.end(), c.way.begin(), c.way.end());
        CliResult r = split(words);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto written = lines(r.out);
        ASSERT_GE(written.size(), 4u) << r.out;
        std::vector<long> starts;
        for (const std::string& path : written) {
            EXPECT_EQ(tagOf(path, "track"), std::to_string(&path - &written[0] + 1) + "/" + std::to_string(written.size()));
            starts.push_back(sampleOf(spanOfName(path).first, source.rate));
        }
        expectLaidEndToEnd(source, written, starts);
        if (c.way[0] == "--parts") {
            // Each part is one run of one file: the progress counts the parts instead.
            EXPECT_NE(r.err.find("part 10 of 10: "), std::string::npos) << r.err;
            const auto errLines = lines(r.err);
            EXPECT_TRUE(std::any_of(errLines.begin(), errLines.end(),
                                    [](const std::string& line) { return line.ends_with("part 10 of 10"); }))
                << r.err;
            EXPECT_EQ(r.err.find("files done"), std::string::npos) << r.err;
        }
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
}

// A CD image split by its sheet: each track is exactly its frames times 588 samples, so the
// tracks are the disc's, bit for bit; the sheet written back keeps every frame.
TEST_F(Split, ACueImageGivesEachTrackItsFramesTimes588Samples) {
    const std::string image = sourceAt("image44.flac", 44100, "flac");
    ASSERT_FALSE(image.empty());
    const long frames[] = {0, 37, 151, 224}; // 0, 0.4933, 2.0133 and 2.9867 s: none a whole millisecond
    std::string sheet = "FILE \"image44.flac\" WAVE\n";
    for (size_t i = 0; i < std::size(frames); ++i)
        sheet += "  TRACK 0" + std::to_string(i + 1) + " AUDIO\n    INDEX 01 00:0" + std::to_string(frames[i] / 75) + ":" +
                 (frames[i] % 75 < 10 ? "0" : "") + std::to_string(frames[i] % 75) + "\n";
    writeFile(dir / "image.cue", sheet);
    const fs::path out = dir / "out";
    fs::create_directories(out);
    CliResult r = runCommand({"split", image, "--cue", (dir / "image.cue").string(), "--out", out.string(), "--write-cue",
                              (dir / "back.cue").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    auto written = lines(r.out);
    ASSERT_EQ(written.size(), 5u) << r.out;
    written.pop_back(); // the sheet written back
    std::vector<long> starts;
    for (long f : frames)
        starts.push_back(f * 588);
    expectLaidEndToEnd(decodeAllChannels(image), written, starts);
    std::ifstream back(dir / "back.cue");
    const std::string backText((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
    for (const char* index : {"INDEX 01 00:00:00", "INDEX 01 00:00:37", "INDEX 01 00:02:01", "INDEX 01 00:02:74"})
        EXPECT_NE(backText.find(index), std::string::npos) << index << " in " << backText;
}

TEST_F(Split, SilenceCutsInTheMiddleOfEachPause) {
    // Four tones of two seconds with a second of silence between them, as MP3.
    const std::string tones = madeMedia("four-tones.mp3",
                                        "ffmpeg -v error -nostdin -y -f lavfi -i \"aevalsrc='0.5*sin(2*PI*(440+110*floor(t/3))*t)"
                                        "*lt(mod(t,3),2)':s=44100:d=11\" -c:a libmp3lame -b:a 128k {out}",
                                        "");
    ASSERT_FALSE(tones.empty());
    CliResult r = split({tones, "--silence", "--min-length", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto written = lines(r.out);
    ASSERT_EQ(written.size(), 4u) << r.out;
    const long middles[] = {2500, 5500, 8500};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(spanOfName(written[i]).second, middles[i], 10) << written[i];
        EXPECT_EQ(spanOfName(written[i + 1]).first, spanOfName(written[i]).second);
    }
    // A pause shorter than asked for divides nothing; parts shorter than asked for are not made;
    // a dry run prints the plan and writes nothing.
    fs::remove_all(dir);
    fs::create_directories(dir);
    r = split({tones, "--silence", "--min-length", "1", "--dry-run"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(lines(r.out).size(), 4u) << r.out;
    EXPECT_EQ(lines(r.out)[3].substr(0, 2), "4\t");
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(split({tones, "--silence", "--min-silence", "1.5"}).status, 2);
    r = split({tones, "--silence", "--min-length", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out).size(), 2u) << r.out; // 5.5 s leaves two parts of 5.5 s
}

TEST_F(Split, CueSheetNamesTagsAndTimesTheParts) {
    // UTF-16 with a byte-order mark, a pregap, a title with quotes and slashes, one untitled track.
    const std::string sheet = "PERFORMER \"Ансамбль\"\nTITLE \"Концерт\"\nFILE \"tone.flac\" WAVE\n"
                              "  TRACK 01 AUDIO\n    TITLE \"Вступление\"\n    INDEX 01 00:00:00\n"
                              "  TRACK 02 AUDIO\n    TITLE \"Song \"Live\" AC/DC\"\n    PERFORMER \"Гость\"\n"
                              "    INDEX 00 00:02:00\n    INDEX 01 00:03:00\n"
                              "  TRACK 03 AUDIO\n    TITLE \"\"\n    INDEX 01 00:06:30\n";
    std::string utf16 = "\xFF\xFE";
    for (unsigned char c : commandOutput("printf '%s' '" + sheet + "' | iconv -f UTF-8 -t UTF-16LE"))
        utf16 += char(c);
    const fs::path sheetPath = dir / "in.cue";
    writeFile(sheetPath, utf16);
    const fs::path out = dir / "out";
    fs::create_directories(out);
    CliResult r = runCommand({"split", media("tone.flac"), "--cue", sheetPath.string(), "--out", out.string(),
                              "--write-cue", (dir / "back.cue").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto written = lines(r.out);
    ASSERT_EQ(written.size(), 4u) << r.out;
    EXPECT_EQ(fs::path(written[0]).filename(), "01 - Вступление.flac");
    EXPECT_EQ(fs::path(written[1]).filename(), "02 - Song _Live_ AC_DC.flac");
    EXPECT_EQ(fs::path(written[2]).filename(), "tone(00:00:06.400-00:00:08.000).flac");
    EXPECT_EQ(written[3], (dir / "back.cue").string());
    struct Expected {
        const char* title;
        const char* artist;
        long frames; // at 48 kHz
    };
    const Expected expected[] = {{"Вступление", "Ансамбль", 144000}, {"Song \"Live\" AC/DC", "Гость", 163200}, {"", "Ансамбль", 76800}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(written[i]);
        EXPECT_EQ(tagOf(written[i], "track"), std::to_string(i + 1) + "/3");
        if (*expected[i].title) {
            EXPECT_EQ(tagOf(written[i], "title"), expected[i].title);
        }
        EXPECT_EQ(tagOf(written[i], "artist"), expected[i].artist);
        EXPECT_EQ(tagOf(written[i], "album"), "Концерт");
        EXPECT_EQ(long(decodeAllChannels(written[i]).frames()), expected[i].frames);
    }
    std::ifstream back(dir / "back.cue");
    const std::string backText((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
    EXPECT_NE(backText.find("FILE \"tone.flac\" WAVE"), std::string::npos) << backText;
    EXPECT_NE(backText.find("INDEX 01 00:03:00"), std::string::npos) << backText;
}

TEST_F(Split, CtrlCStopsThePauseSearchAndThePartsWithNothingHalfWritten) {
    for (const char* how : {"--silence", "--parts"}) {
        std::vector<std::string> words = {"split", media("cbr.mp3"), how, "--out", dir.string()};
        if (how == std::string("--parts"))
            words.insert(words.begin() + 3, "3");
        CliResult r = runCommand(words, [] { return true; });
        EXPECT_EQ(r.status, 1) << how;
        EXPECT_NE(r.err.find("cancelled"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(dir)) << how;
    }
}

TEST_F(Split, RefusedInputWritesNothing) {
    const fs::path sheets = fs::temp_directory_path() / ("splicer-sheets-" + std::to_string(getpid()));
    fs::create_directories(sheets);
    const std::string head = "FILE \"cbr.mp3\" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    writeFile(sheets / "other.cue", "FILE \"other.mp3\" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    writeFile(sheets / "none.cue", "FILE \"cbr.mp3\" MP3\n");
    writeFile(sheets / "order.cue", head + "  TRACK 02 AUDIO\n    INDEX 01 00:05:00\n  TRACK 03 AUDIO\n    INDEX 01 00:04:00\n");
    writeFile(sheets / "beyond.cue", head + "  TRACK 02 AUDIO\n    INDEX 01 00:10:01\n");
    struct Case {
        std::vector<std::string> words;
        const char* says;
    };
    const std::string mp3 = media("cbr.mp3");
    const Case cases[] = {
        {{mp3, "--at", "00:00:11.000"}, "outside the file"},
        {{mp3, "--at", "00:00:05.000,00:00:04.000"}, "not in rising order"},
        {{mp3, "--at", "00:00:05.000,00:00:05.010"}, "shorter than one frame"},
        {{mp3, "--parts", "1"}, "at least 2"},
        // Sizes are bounded before any part is made: one frame of MP3 (27 ms) a part at least,
        // and a cap on every split.
        {{mp3, "--parts", "371"}, "too many parts. (at most 370 parts of at least 27 ms in 00:00:10.000, 371 asked)"},
        {{mp3, "--parts", "999999999"}, "(at most 370 parts of at least 27 ms in 00:00:10.000, 999999999 asked)"},
        {{mp3, "--every", "00:00:00.001"}, "at most 370 parts of at least 27 ms in 00:00:10.000, a part every 00:00:00.001, 10000 asked"},
        {{mp3, "--every", "00:00:10.000"}, "shorter than the file"},
        {{mp3, "--cue", (sheets / "other.cue").string()}, "another file. (other.mp3)"},
        {{mp3, "--cue", (sheets / "none.cue").string()}, "no tracks"},
        {{mp3, "--cue", (sheets / "order.cue").string()}, "not in rising order"},
        {{mp3, "--cue", (sheets / "beyond.cue").string()}, "past the end"},
        {{mp3, "--cue", (sheets / "missing.cue").string()}, "cannot be read"},
        {{mp3, "--silence", "--threshold", "-100"}, "No pause"},
        {{mp3, "--parts", "2", "--every", "00:00:01.000"}, "exactly one of"},
        {{mp3, "--parts", "2", "--threshold", "-30"}, "goes with --silence"},
        {{mp3, "--silence", "--threshold", "loud"}, "--threshold takes"},
        {{mp3, "--parts", "2", "--write-cue", mp3}, "must not name FILE"},
    };
    for (const Case& c : cases) {
        CliResult r = split(c.words);
        EXPECT_EQ(r.status, 2) << c.words[1] << " " << c.words[2];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(sheets);
}

} // namespace
