// SPDX-License-Identifier: GPL-3.0-or-later
// MP3 joined (join --copy) and cut to several spans (cut --keep, --remove) without being encoded
// again where the frame grid allows: the output plays exactly the pieces' samples, the copied
// stretches are the sources' own to the bit, each seam is no rougher than a plain re-encode of
// the same stretch, the header's length is the decoded one and FFmpeg finds nothing to warn of.
// Inputs that cannot be joined so are refused with the file and what differs, writing nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/mp3/Mp3FrameIndex.h"
#include "engine/mp3/Mp3SpliceMeasure.h"
#include "tests/cli/CliFixture.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

// Tones that drift and a little noise, of a length given in samples, encoded by LAME's own
// command line (one tone set per name, so that each file differs); options starting with "-c:a"
// go to ffmpeg's LAME encoder instead, whose muxer writes the LAME header where LAME's command
// line leaves it out (mono at 32 kbit/s).
std::string lameFile(const std::string& name, int rate, int channels, int64_t samples, const std::string& lame,
                     int seed) {
    const std::string encode =
        lame.rfind("-c:a", 0) == 0 ? lame + " {out}" : "-c:a pcm_s16le -f wav - | lame --quiet " + lame + " - {out}";
    const std::string f = std::to_string(180 + 37 * seed), g = std::to_string(1100 + 91 * seed);
    const std::string one = "0.25*sin(2*PI*" + f + "*t)*(1+0.5*sin(2*PI*0.7*t))+0.15*sin(2*PI*" + g +
                            "*t+3*sin(2*PI*5*t))+0.03*(random(0)*2-1)";
    const std::string signal = channels == 1 ? one : one + "|" + one + "*0.8+0.1*sin(2*PI*" + g + "*1.5*t)";
    return madeMedia(name,
                     "ffmpeg -v error -nostdin -y -f lavfi -i 'aevalsrc=" + signal + ":s=" + std::to_string(rate) +
                         "' -af atrim=end_sample=" + std::to_string(samples) + " " + encode,
                     media("stereo44.wav"));
}

struct Piece {
    int source;
    int64_t start, end; // samples of the source's decode; end -1 is its end
};

struct SeamRow {
    const char* name;
    std::vector<std::string> sources;
    std::vector<std::string> words; // after the command's files: {"join"} or {"cut", "--keep", "…"}
    std::vector<Piece> pieces;
    std::string plainOptions; // ffmpeg's options for a plain re-encode of the same samples
    bool allCopied;           // every piece on the frame grid: all but the seams are copies
};

InterleavedAudio concat(const std::vector<InterleavedAudio>& sources, const std::vector<Piece>& pieces,
                        std::vector<int64_t>& seams) {
    InterleavedAudio out;
    out.rate = sources[0].rate;
    out.channels = sources[0].channels;
    for (const Piece& p : pieces) {
        const InterleavedAudio& s = sources[size_t(p.source)];
        const int64_t end = p.end < 0 ? int64_t(s.frames()) : p.end;
        if (!out.samples.empty())
            seams.push_back(int64_t(out.frames()));
        out.samples.insert(out.samples.end(), s.samples.begin() + p.start * s.channels,
                           s.samples.begin() + end * s.channels);
    }
    return out;
}

InterleavedAudio plainReencode(const InterleavedAudio& target, const std::string& options, const fs::path& dir) {
    const std::string raw = (dir / "plain.f32").string(), mp3 = (dir / "plain.mp3").string();
    {
        std::ofstream out(raw, std::ios::binary);
        out.write(reinterpret_cast<const char*>(target.samples.data()), std::streamsize(target.samples.size() * 4));
    }
    commandOutput("ffmpeg -v error -nostdin -y -f f32le -ar " + std::to_string(target.rate) + " -ac " +
                  std::to_string(target.channels) + " -i '" + raw + "' -c:a libmp3lame " + options + " '" + mp3 + "'");
    return decodeAllChannels(mp3);
}

// The error over [from, to) in dB of the signal there.
double errorDb(const InterleavedAudio& want, const InterleavedAudio& got, int64_t from, int64_t to) {
    double error = 1e-20, signal = 1e-20;
    for (int64_t i = from * want.channels; i < to * want.channels; ++i) {
        const double w = want.samples[size_t(i)], d = got.samples[size_t(i)] - w;
        error += d * d;
        signal += w * w;
    }
    return 10 * std::log10(error / signal);
}

class Mp3Splice : public CliFolderTest {};

TEST_F(Mp3Splice, SeamsAreExactCopiedAwayFromThemAndNoRougherThanAReencode) {
    const int64_t N = 1152;
    const std::string a128 = lameFile("seam-a128.mp3", 44100, 2, 300 * N, "-b 128", 1);
    const std::string b128 = lameFile("seam-b128.mp3", 44100, 2, 211 * N, "-b 128", 2);
    const std::string c128 = lameFile("seam-c128.mp3", 44100, 2, 97 * N, "-b 128", 3);
    const std::string a320 = lameFile("seam-a320.mp3", 44100, 2, 150 * N, "-b 320", 4);
    const std::string b320 = lameFile("seam-b320.mp3", 44100, 2, 120 * N, "-b 320", 5);
    const std::string aVbr = lameFile("seam-avbr.mp3", 44100, 2, 200 * N, "-V 4", 6);
    const std::string bVbr = lameFile("seam-bvbr.mp3", 44100, 2, 150 * N, "-V 4", 7);
    const std::string aMono = lameFile("seam-amono32.mp3", 44100, 1, 150 * N, "-c:a libmp3lame -b:a 32k", 8);
    const std::string bMono = lameFile("seam-bmono32.mp3", 44100, 1, 100 * N, "-c:a libmp3lame -b:a 32k", 9);
    const std::string aLsf = lameFile("seam-alsf.mp3", 22050, 2, 300 * 576, "-b 64", 10);
    const std::string bLsf = lameFile("seam-blsf.mp3", 22050, 2, 250 * 576, "-b 64", 11);
    const std::string offByOne = lameFile("seam-off-by-one.mp3", 44100, 2, 120 * N + 1, "-b 128", 12);
    const std::string noHeader = media("exact-mp3_vbr_no_header.mp3");
    for (const std::string& made : {a128, b128, c128, a320, b320, aVbr, bVbr, aMono, bMono, aLsf, bLsf, offByOne})
        ASSERT_FALSE(made.empty());
    std::string tenSpans;
    std::vector<Piece> tenPieces;
    for (int k = 0; k < 10; ++k) {
        const int ms = 200 + 700 * k;
        char span[64];
        std::snprintf(span, sizeof span, "%s00:00:%02d.%03d-00:00:%02d.%03d", k ? "," : "", ms / 1000, ms % 1000,
                      (ms + 450) / 1000, (ms + 450) % 1000);
        tenSpans += span;
        tenPieces.push_back({0, int64_t(ms) * 441 / 10, int64_t(ms + 450) * 441 / 10});
    }
    const SeamRow rows[] = {
        {"CBR 128, three pieces", {a128, b128, c128}, {"join"}, {{0, 0, -1}, {1, 0, -1}, {2, 0, -1}}, "-b:a 128k", true},
        {"CBR 320", {a320, b320}, {"join"}, {{0, 0, -1}, {1, 0, -1}}, "-b:a 320k", true},
        {"VBR", {aVbr, bVbr}, {"join"}, {{0, 0, -1}, {1, 0, -1}}, "-q:a 4", true},
        {"32 kbit/s mono", {aMono, bMono}, {"join"}, {{0, 0, -1}, {1, 0, -1}}, "-b:a 32k", true},
        {"MPEG-2 22.05 kHz", {aLsf, bLsf}, {"join"}, {{0, 0, -1}, {1, 0, -1}}, "-b:a 64k", true},
        {"one sample off the grid", {offByOne, b128}, {"join"}, {{0, 0, -1}, {1, 0, -1}}, "-b:a 128k", false},
        {"ten pieces", {a128}, {"cut", "--keep", tenSpans}, tenPieces, "-b:a 128k", false},
        {"seams in the first and the last frames",
         {a128},
         {"cut", "--remove", "00:00:00.010-00:00:00.020,00:00:07.800-00:00:07.815"},
         {{0, 0, 441}, {0, 882, 343980}, {0, 344642, -1}},
         "-b:a 128k",
         false},
        {"no LAME header", {noHeader, noHeader}, {"join"}, {{0, 0, -1}, {1, 0, -1}}, "-q:a 4", false},
        {"a header that lies about the length", {media("huge-info.mp3"), media("cbr.mp3")}, {"join"},
         {{0, 0, -1}, {1, 0, -1}}, "-b:a 128k", false},
        {"one millisecond removed", {b128}, {"cut", "--remove", "00:00:02.000-00:00:02.001"}, {{0, 0, 88200}, {0, 88244, -1}},
         "-b:a 128k", false},
        {"one sample removed", {b128}, {"cut", "--remove", "88200-88201", "--samples"}, {{0, 0, 88200}, {0, 88201, -1}},
         "-b:a 128k", false},
    };
    for (const SeamRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> words{row.words[0]};
        if (row.words[0] == "join") {
            words.push_back("--copy");
            words.insert(words.end(), row.sources.begin(), row.sources.end());
        } else {
            words.push_back(row.sources[0]);
            words.insert(words.end(), row.words.begin() + 1, row.words.end());
        }
        words.insert(words.end(), {"--out", dir.string()});
        const CliResult r = runCommand(words);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string written = lastLine(r.out);
        std::vector<InterleavedAudio> sources;
        for (const std::string& source : row.sources)
            sources.push_back(decodeAllChannels(source));
        std::vector<int64_t> seams;
        const InterleavedAudio want = concat(sources, row.pieces, seams);
        const InterleavedAudio got = decodeAllChannels(written);
        ASSERT_EQ(got.frames(), want.frames());
        ASSERT_EQ(got.channels, want.channels);
        const int64_t spf = want.rate > 32000 ? 1152 : 576;
        if (row.allCopied) {
            int64_t stray = -1;
            for (size_t i = 0; i < want.samples.size() && stray < 0; ++i) {
                const int64_t at = int64_t(i) / want.channels;
                const bool nearSeam = std::any_of(seams.begin(), seams.end(),
                                                  [&](int64_t s) { return std::llabs(at - s) < 10 * spf; });
                if (!nearSeam && got.samples[i] != want.samples[i])
                    stray = at;
            }
            EXPECT_EQ(stray, -1) << "a copied sample differs from the source's";
        }
        const InterleavedAudio plain = plainReencode(want, row.plainOptions, dir);
        ASSERT_GE(plain.frames(), want.frames());
        for (int64_t seam : seams) {
            const int64_t from = std::max<int64_t>(0, seam - 3 * spf);
            const int64_t to = std::min<int64_t>(int64_t(want.frames()), seam + 3 * spf);
            const double ours = errorDb(want, got, from, to), reencoded = errorDb(want, plain, from, to);
            EXPECT_LE(ours, reencoded + 3) << "seam at " << seam;
        }
        const std::optional<int64_t> claimed = Mp3FrameIndex::claimedPlayedSamples(written);
        ASSERT_TRUE(claimed.has_value());
        EXPECT_EQ(*claimed, int64_t(got.frames()));
        EXPECT_EQ(commandOutput("ffmpeg -v warning -nostdin -i '" + written + "' -f null - 2>&1"), "");
        fs::remove(written);
        fs::remove(dir / "plain.f32");
        fs::remove(dir / "plain.mp3");
    }
}

// The check before "done" holds the written file itself to the pieces, decoding only what is
// not a copy in place: a copied frame moved, one byte changed or a frame missing is found,
// though every frame around it is still a copy. The rows span the bit reservoir's reach: frames
// of 417 bytes, of 104 (the reservoir reaches back over five of them), and MPEG-2's shorter one.
TEST_F(Mp3Splice, TheCheckBeforeDoneFindsAFileThatDiffersFromItsPieces) {
    const struct {
        const char* name;
        std::string a, b;
        int rate, channels;
    } rows[] = {
        {"CBR 128", lameFile("seam-a128.mp3", 44100, 2, 300 * 1152, "-b 128", 1),
         lameFile("seam-b128.mp3", 44100, 2, 211 * 1152, "-b 128", 2), 44100, 2},
        {"32 kbit/s mono", lameFile("seam-amono32.mp3", 44100, 1, 150 * 1152, "-c:a libmp3lame -b:a 32k", 8),
         lameFile("seam-bmono32.mp3", 44100, 1, 100 * 1152, "-c:a libmp3lame -b:a 32k", 9), 44100, 1},
        {"MPEG-2 22.05 kHz", lameFile("seam-alsf.mp3", 22050, 2, 300 * 576, "-b 64", 10),
         lameFile("seam-blsf.mp3", 22050, 2, 250 * 576, "-b 64", 11), 22050, 2},
    };
    const std::atomic<uint8_t> cancel{0};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.a.empty() || row.b.empty());
        const CliResult r = runCommand({"join", "--copy", row.a, row.b, "--out", dir.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string written = lastLine(r.out);
        Mp3SplicePlan::Sources sources;
        std::vector<Mp3SplicePiece> pieces;
        for (const std::string& path : {row.a, row.b}) {
            StepError error;
            sources.push_back(Mp3SpliceSource::open(path, error));
            ASSERT_TRUE(sources.back()) << error.reason;
            const int64_t at = pieces.empty() ? 0 : pieces.back().at + pieces.back().length();
            pieces.push_back({int(pieces.size()), 0, sources.back()->playedSamples(), at});
        }
        StepError error;
        const std::optional<Mp3SplicePlan> plan = Mp3SplicePlan::make(sources, pieces, error);
        ASSERT_TRUE(plan) << error.reason;
        const auto faultOf = [&](const std::string& path, int64_t* decoded) {
            Mp3SpliceMeasure measure;
            if (StepError failed = measureMp3Splice(path, sources, *plan, row.channels, cancel, measure))
                return failed.reason;
            if (decoded)
                *decoded = measure.framesDecoded;
            return measure.fault(*plan, row.rate);
        };
        const std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(written);
        ASSERT_TRUE(index);
        const Mp3FrameList& frames = index->frames();
        int64_t decoded = 0;
        EXPECT_EQ(faultOf(written, &decoded), "");
        EXPECT_LT(decoded * 8, int64_t(frames.size())) << "only the file's ends and the seam are decoded";

        size_t k = frames.size() / 4; // two frames of one size, well inside the first file
        while (frames[k].bytes != frames[k + 1].bytes)
            ++k;
        const size_t at = size_t(frames[k].offset), size = size_t(frames[k].bytes);
        const std::string bytes = fileContents(written);
        std::string moved = bytes, changed = bytes, missing = bytes;
        std::copy_n(bytes.begin() + long(at + size), size, moved.begin() + long(at));
        std::copy_n(bytes.begin() + long(at), size, moved.begin() + long(at + size));
        changed[at + size / 2] = char(changed[at + size / 2] ^ 0x10);
        missing.erase(at, size);
        for (const auto& [name, tampered] : {std::pair{"moved", moved}, {"changed", changed}, {"missing", missing}}) {
            SCOPED_TRACE(name);
            const std::string path = (dir / "tampered.mp3").string();
            std::ofstream(path, std::ios::binary | std::ios::trunc) << tampered;
            EXPECT_NE(faultOf(path, nullptr), "");
        }
        fs::remove(written);
    }
}

// Inputs of another rate, channel count or MPEG version, or with no frames that can be copied,
// are refused; damage next to a seam fails the run, and so does a cancel: nothing is left.
TEST_F(Mp3Splice, MismatchesDamageAndCancelLeaveNothing) {
    const std::string a = lameFile("seam-a128.mp3", 44100, 2, 300 * 1152, "-b 128", 1);
    const std::string rate48 = lameFile("seam-48k.mp3", 48000, 2, 100 * 1152, "-b 128", 2);
    const std::string mono = lameFile("seam-amono32.mp3", 44100, 1, 150 * 1152, "-c:a libmp3lame -b:a 32k", 8);
    const std::string lsf = lameFile("seam-alsf.mp3", 22050, 2, 300 * 576, "-b 64", 10);
    ASSERT_FALSE(a.empty() || rate48.empty() || mono.empty() || lsf.empty());
    const std::string out = dir.string();
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"join", "--copy", a, rate48, a, "--out", out}, rate48 + ": 48000 Hz, the others 44100 Hz"},
        {{"join", "--copy", a, mono, a, "--out", out}, mono + ": mono, the others stereo"},
        {{"join", "--copy", a, lsf, a, "--out", out}, lsf + ": MPEG-2, the others MPEG-1"},
        {{"join", "--copy", a, media("random.mp3"), "--out", out}, media("random.mp3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const CliResult r = runCommand(c.words);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(fs::is_empty(dir));
    }
    const fs::path damaged = dir / "in" / "damaged.mp3", outDir = dir / "out";
    fs::create_directories(damaged.parent_path());
    fs::create_directories(outDir);
    std::string bytes = fileContents(a);
    bytes.replace(bytes.size() * 95 / 100, 3000, std::string(3000, '\0'));
    std::ofstream(damaged, std::ios::binary) << bytes;
    CliResult r = runCommand({"join", "--copy", damaged.string(), a, "--out", outDir.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("damaged frames at 0:07.420 of damaged.mp3, next to a seam"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(outDir));
    r = runCommand({"join", "--copy", media("long10min.mp3"), media("long10min.mp3"), "--out", outDir.string()},
                   [&] { return !fs::is_empty(outDir); });
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cancelled"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(outDir));
}

} // namespace
