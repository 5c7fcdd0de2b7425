// SPDX-License-Identifier: GPL-3.0-or-later
// Lossless files cut to several spans (cut --keep, --remove) and joined (join --copy) without
// lossy encoding: each output decodes to the source's samples laid end to end, to the bit and to
// the sample, a FLAC's header saying so too; every refusal and every failure leaves nothing.
#include <cstdint>
#include <fstream>
#include <iterator>

#include "tests/cli/CliFixture.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

#define FF "ffmpeg -v error -nostdin -y "
// Ten seconds of stereo at 44.1 kHz, every bit of a 24-bit sample in use.
#define SIGNAL24 "-f lavfi -i 'aevalsrc=0.4*sin(2*PI*440*t)+0.1*(random(0)*2-1)|0.3*sin(2*PI*660*t)+0.1*(random(1)*2-1):s=44100:d=10' "

struct LosslessRow {
    const char* name;    // fixture file name
    const char* command; // makes {out} (from stereo44.wav, {in}, or from its own signal)
};
const LosslessRow kRows[] = {
    {"splice-flac16.flac", FF "-i {in} -c:a flac {out}"},
    {"splice-flac24.flac", FF SIGNAL24 "-c:a flac -sample_fmt s32 {out}"},
    {"splice-wav16.wav", FF "-i {in} -c:a pcm_s16le {out}"},
    {"splice-wav24.wav", FF SIGNAL24 "-c:a pcm_s24le {out}"},
    {"splice-aiff.aiff", FF "-i {in} -c:a pcm_s16be {out}"},
    {"splice-alac.m4a", FF "-i {in} -c:a alac {out}"},
    {"splice-wavpack.wv", FF "-i {in} -c:a wavpack {out}"},
};

std::string fixture(const LosslessRow& row) { return madeMedia(row.name, row.command, media("stereo44.wav")); }

// Every sample of the first audio stream as 32-bit little-endian integers, channels interleaved.
struct Samples {
    int channels = 0;
    std::string bytes;
    size_t frames() const { return channels ? bytes.size() / (4 * size_t(channels)) : 0; }
    std::string slice(size_t from, size_t to) const {
        return bytes.substr(from * 4 * size_t(channels), (to - from) * 4 * size_t(channels));
    }
};

Samples decoded(const std::string& path) {
    Samples samples;
    samples.channels = std::atoi(probeText("-select_streams a:0 -show_entries stream=channels -of csv=p=0", path).c_str());
    samples.bytes = commandOutput("ffmpeg -v error -nostdin -i '" + path + "' -map 0:a:0 -c:a pcm_s32le -f s32le -");
    return samples;
}

// Frame spans of the source laid end to end; the frame numbers are those of 44.1 kHz.
std::string laidEndToEnd(const Samples& source, const std::vector<std::pair<size_t, size_t>>& spans) {
    std::string bytes;
    for (const auto& [from, to] : spans)
        bytes += source.slice(from, to);
    return bytes;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes)
        text += {digits[byte >> 4], digits[byte & 15]};
    return text;
}

// A FLAC file's STREAMINFO must count the samples the file plays and hold their MD5 (of the
// samples in their own width, little-endian), as a FLAC decoder that verifies checks it.
void expectStreamInfoRight(const std::string& path, size_t frames) {
    const std::string file = readAll(path);
    ASSERT_GE(file.size(), 42u);
    ASSERT_EQ(file.substr(0, 4), "fLaC");
    const std::string info = file.substr(8, 34);
    const int bits = ((info[12] & 1) << 4 | (uint8_t(info[13]) >> 4)) + 1;
    uint64_t total = uint8_t(info[13]) & 15;
    for (int k = 14; k < 18; ++k)
        total = total << 8 | uint8_t(info[k]);
    EXPECT_EQ(total, frames) << path;
    const std::string format = bits == 16 ? "s16le" : "s24le";
    const std::string md5 = commandOutput("ffmpeg -v error -nostdin -i '" + path + "' -c:a pcm_" + format + " -f " +
                                          format + " - | md5sum");
    EXPECT_EQ(hex(info.substr(18, 16)), md5.substr(0, 32)) << path;
}

bool isFlac(const std::string& path) { return path.size() > 5 && path.substr(path.size() - 5) == ".flac"; }

class LosslessSplice : public CliFolderTest {
protected:
    std::vector<fs::path> folderFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir))
            files.push_back(entry.path());
        return files;
    }
};

// Remove two spans, or keep two (the second to the end of the file), or remove one sample and
// then two by their numbers: the output is the source's samples over the kept spans, none missing
// or repeated at a seam, in the source's own format.
TEST_F(LosslessSplice, KeptSpansDecodeToTheSourcesSamplesInEveryLosslessFormat) {
    struct Edit {
        const char* option;
        const char* spans;
        std::vector<std::pair<size_t, size_t>> kept; // 44.1 kHz frames; SIZE_MAX is the end
        bool samples = false;                        // the spans are sample numbers
    };
    const Edit edits[] = {
        {"--remove", "00:00:01.000-00:00:02.500,00:00:05.000-00:00:06.010",
         {{0, 44100}, {110250, 220500}, {265041, SIZE_MAX}}},
        {"--keep", "00:00:06.000-00:00:10.000,00:00:00.500-00:00:01.250", {{22050, 55125}, {264600, SIZE_MAX}}},
        {"--remove", "88200-88201,132300-132302", {{0, 88200}, {88201, 132300}, {132302, SIZE_MAX}}, true},
    };
    for (const LosslessRow& row : kRows) {
        const std::string source = fixture(row);
        ASSERT_FALSE(source.empty()) << row.name;
        const Samples original = decoded(source);
        ASSERT_GT(original.frames(), 0u) << row.name;
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(row.name) + " " + edit.option);
            std::vector<std::string> words{"cut", source, edit.option, edit.spans, "--out", dir.string()};
            if (edit.samples)
                words.push_back("--samples");
            CliResult r = runCommand(words);
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string written = r.out.substr(0, r.out.size() - 1);
            const std::string stem = fs::path(source).stem().string();
            EXPECT_EQ(fs::path(written).filename(), stem + "(edited)" + fs::path(source).extension().string());
            auto kept = edit.kept;
            kept.back().second = original.frames();
            const Samples output = decoded(written);
            EXPECT_EQ(output.channels, original.channels);
            EXPECT_EQ(probeText("-show_entries stream=codec_name,sample_fmt,bits_per_raw_sample -of csv=p=0", written),
                      probeText("-show_entries stream=codec_name,sample_fmt,bits_per_raw_sample -of csv=p=0", source));
            const std::string expected = laidEndToEnd(original, kept);
            EXPECT_EQ(output.bytes.size(), expected.size());
            EXPECT_TRUE(output.bytes == expected) << "the samples differ from the source's";
            if (isFlac(written))
                expectStreamInfoRight(written, output.frames());
            fs::remove(written);
        }
    }
}

// Three FLACs, one of them short, joined as they are into join.flac.
TEST_F(LosslessSplice, JoinCopyOfThreeFlacsIsTheirSamplesInOrder) {
    const std::string whole = fixture(kRows[0]);
    const std::string shortOne = madeMedia("splice-flac16-short.flac", FF "-i {in} -t 1.3 -c:a flac {out}", whole);
    ASSERT_FALSE(whole.empty() || shortOne.empty());
    CliResult r = runCommand({"join", "--copy", whole, shortOne, whole, "--out", dir.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string written = (dir / "join.flac").string();
    EXPECT_EQ(r.out, written + "\n");
    const Samples a = decoded(whole), b = decoded(shortOne), output = decoded(written);
    EXPECT_EQ(output.frames(), 2 * a.frames() + b.frames());
    EXPECT_TRUE(output.bytes == a.bytes + b.bytes + a.bytes) << "the samples differ from the sources'";
    expectStreamInfoRight(written, output.frames());
}

// The source's tags and cover stay; chapters move to the new times and one wholly removed goes.
// A second edit of the same file takes the next free name.
TEST_F(LosslessSplice, TagsCoverAndChaptersFollowTheKeptSpans) {
    const std::string source =
        madeMedia("splice-tagged.m4a",
                  FF "-i {in} -i '" + media("cover.png") + "' -f ffmetadata -i '" + media("chapters.txt") +
                      "' -map 0:a -map 1:v -c:v png -disposition:v attached_pic -map_chapters 2 "
                      "-metadata title=Spliced -metadata artist=Someone -c:a alac {out}",
                  media("stereo44.wav"));
    ASSERT_FALSE(source.empty());
    const std::vector<std::string> words = {"cut", source, "--remove", "00:00:01.000-00:00:02.000,00:00:04.000-00:00:07.000",
                                            "--out", dir.string()};
    CliResult r = runCommand(words);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string written = r.out.substr(0, r.out.size() - 1);
    EXPECT_EQ(probeText("-show_entries format_tags=title,artist -of csv=p=0", written), "Spliced,Someone\n");
    const auto cover = [](const std::string& path) {
        return commandOutput("ffmpeg -v error -nostdin -i '" + path + "' -map 0:v:0 -c copy -f md5 -");
    };
    EXPECT_EQ(cover(written), cover(source));
    EXPECT_NE(cover(written), "");
    EXPECT_EQ(probeText("-show_chapters -show_entries chapter=start_time,end_time:chapter_tags=title -of csv=p=0", written),
              "0.000000,3.000000,Вступление\n3.000000,6.000000,Outro\n");
    CliResult again = runCommand(words);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(fs::path(again.out.substr(0, again.out.size() - 1)).filename(), "splice-tagged(edited)_0.m4a");
}

// Every refusal exits 2 with a message naming the file and what is wrong, and writes nothing.
TEST_F(LosslessSplice, RefusalsNameTheFileAndWriteNothing) {
    const std::string flac = fixture(kRows[0]), wav = fixture(kRows[2]);
    const std::string rate48 = madeMedia("splice-48k.flac", FF "-i {in} -ar 48000 -c:a flac {out}", media("stereo44.wav"));
    const std::string mono = madeMedia("splice-mono.flac", FF "-i {in} -ac 1 -c:a flac {out}", media("stereo44.wav"));
    const std::string deep = madeMedia("splice-flac24.flac", kRows[1].command, media("stereo44.wav"));
    ASSERT_FALSE(flac.empty() || wav.empty() || rate48.empty() || mono.empty() || deep.empty());
    const std::string out = dir.string();
    const std::string spans = "00:00:01.000-00:00:02.000";
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    const Case cases[] = {
        {{"join", "--copy", flac, rate48, flac, "--out", out}, rate48 + ": 48000 Hz, the others 44100 Hz"},
        {{"join", "--copy", flac, mono, "--out", out}, mono + ": mono, the others stereo"},
        {{"join", "--copy", flac, flac, deep, "--out", out}, deep + ": 24-bit samples, the others 16-bit samples"},
        {{"join", "--copy", wav, flac, flac, "--out", out}, wav + ": PCM signed 16-bit little-endian, the others FLAC"},
        {{"join", "--copy", media("tone.ogg"), media("tone.ogg"), "--out", out},
         media("tone.ogg") + ": joining Vorbis without re-encoding is not supported yet"},
        {{"cut", media("tone.ogg"), "--keep", spans, "--out", out}, "without re-encoding is not supported yet"},
        {{"cut", media("flac-named.mp3"), "--keep", spans, "--out", out},
         "cannot be written into a .mp3 file without re-encoding"},
        {{"cut", flac, "--keep", "00:00:01.000-00:00:03.000,00:00:02.000-00:00:04.000", "--out", out},
         flac + ": spans 00:00:01.000-00:00:03.000 and 00:00:02.000-00:00:04.000 overlap"},
        {{"cut", flac, "--remove", "00:00:09.000-00:00:10.500", "--out", out},
         "span 00:00:09.000-00:00:10.500 ends after the file (length 00:00:10.000)"},
        {{"cut", flac, "--keep", "00:00:02.000-00:00:02.000", "--out", out}, "is empty"},
        {{"cut", flac, "--keep", spans, "--start", "00:00:00.000", "--end", "00:00:01.000", "--out", out},
         "--start/--end, --keep and --remove exclude each other"},
        {{"cut", flac, "--keep", spans, "--remove", spans, "--out", out}, "exclude each other"},
        {{"join", "--copy", flac, flac, "--bitrate", "128", "--out", out}, "--copy takes no --bitrate"},
        {{"join", flac, flac, "--reencode", "--out", out}, "--reencode goes with --copy"},
        {{"join", "--copy", media("tone.ogg"), media("tone.m4a"), "--reencode", "--out", out},
         media("tone.m4a") + ": AAC (Advanced Audio Coding) cannot be encoded again into a .ogg file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CliResult r = runCommand(c.words);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(folderFiles().empty());
    }
}

// AAC, Vorbis and Opus are not spliced as they are: with --reencode they are encoded again whole in
// their own codec, to the exact length, and the report says so.
TEST_F(LosslessSplice, LossyFilesAreEncodedAgainWholeWhenAsked) {
    const struct {
        const char* name;
        const char* command;
        size_t rate;
    } rows[] = {
        {"splice-aac.m4a", FF "-i {in} -c:a aac -b:a 128k {out}", 44100},
        {"splice-vorbis.ogg", FF "-i {in} -c:a libvorbis -q:a 4 {out}", 44100},
        {"splice-opus.opus", FF "-i {in} -c:a libopus -b:a 96k {out}", 48000},
    };
    const std::string codec = "-select_streams a:0 -show_entries stream=codec_name -of csv=p=0";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string source = madeMedia(row.name, row.command, media("stereo44.wav"));
        ASSERT_FALSE(source.empty());
        const size_t played = decodeAllChannels(source).frames();
        const CliResult removed =
            runCommand({"cut", source, "--remove", "00:00:01.000-00:00:02.500", "--out", dir.string(), "--reencode"});
        ASSERT_EQ(removed.status, 0) << removed.err;
        EXPECT_NE(removed.err.find("encoded again whole with"), std::string::npos) << removed.err;
        EXPECT_EQ(decodeAllChannels(lastLine(removed.out)).frames(), played - row.rate * 3 / 2);
        EXPECT_EQ(probeText(codec, lastLine(removed.out)), probeText(codec, source));
        const CliResult joined = runCommand({"join", "--copy", source, source, "--out", dir.string(), "--reencode"});
        ASSERT_EQ(joined.status, 0) << joined.err;
        EXPECT_EQ(decodeAllChannels(lastLine(joined.out)).frames(), 2 * played);
        for (const fs::path& file : folderFiles())
            fs::remove(file);
    }
}

// A FLAC frame the decoder refuses inside a kept span: the file would lack samples, so the run
// fails and leaves nothing, as does a cancel midway.
TEST_F(LosslessSplice, ADamagedSourceOrACancelLeavesNothing) {
    const fs::path damaged = dir / "in" / "damaged.flac";
    fs::create_directories(damaged.parent_path());
    std::string bytes = readAll(fixture(kRows[0]));
    bytes.replace(bytes.size() / 2, 3000, std::string(3000, '\0'));
    std::ofstream(damaged, std::ios::binary) << bytes;
    const fs::path out = dir / "out";
    fs::create_directories(out);
    for (const auto& words : {std::vector<std::string>{"cut", damaged.string(), "--remove", "00:00:01.000-00:00:02.000",
                                                       "--out", out.string()},
                              std::vector<std::string>{"join", "--copy", fixture(kRows[0]), damaged.string(), "--out",
                                                       out.string()}}) {
        CliResult r = runCommand(words);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("fewer than its spans hold"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(fs::is_empty(out));
    }
    CliResult r = runCommand({"cut", media("long60s.flac"), "--remove", "00:00:10.000-00:00:20.000", "--out", out.string()},
                             [&] { return !fs::is_empty(out); });
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cancelled"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(out));
}

} // namespace
