// SPDX-License-Identifier: GPL-3.0-or-later
// The conformance table of exact cuts: every class of encoding, cut at the start, in the middle,
// under a second, near the end and to the end, must decode to exactly the marked samples.
// Adding a class is one row of kClasses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <regex>
#include <string_view>
#include <vector>

#include "engine/cut/EngineNote.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/FrameSeekCheck.h"
#include "engine/probe/MediaProbe.h"
#include "engine/cut/Transcoder.h"

extern "C" {
#include <libavutil/bswap.h>
#include <libavutil/crc.h>
}

namespace {

// The reference player a row's files are decoded with.
enum class Player {
    Ffmpeg, // the ffmpeg command line
    Oggdec, // libvorbisfile, which honours both ends of an Ogg Vorbis stream's granules
};

struct CodecClass {
    const char* name;
    const char* command;   // makes {out} from the 20 s source {in}
    const char* extension; // of the fixture and of the cut
    bool exactCut;         // cut to the sample (else to whole packets, and said so)
    bool exactLength;      // the probe's length is what a gapless decoder plays
    float tolerance;       // largest sample difference to the source's decode; 0 for lossless
    Player player = Player::Ffmpeg;
};

#define FF "ffmpeg -v error -nostdin -y -i {in} "
const CodecClass kClasses[] = {
    {"wav_s16", FF "-c:a pcm_s16le {out}", "wav", true, true, 0},
    {"wav_s24", FF "-c:a pcm_s24le {out}", "wav", true, true, 0},
    {"aiff", FF "-c:a pcm_s16be {out}", "aiff", true, true, 0},
    {"caf", FF "-c:a pcm_s16le {out}", "caf", true, true, 0},
    {"flac", FF "-c:a flac {out}", "flac", true, true, 0},
    {"alac_m4a", FF "-c:a alac {out}", "m4a", true, true, 0},
    {"wavpack", FF "-c:a wavpack {out}", "wv", true, true, 0},
    // AAC-LC: copied packets from the decoder's warm-up, the edit list ending at the mark. Noise
    // substitution (PNS, on in FFmpeg's encoder by default and used on this source's noise)
    // fills its bands from the decoder's random state, which no seek or copy restores: a cut's
    // decode differs from the source's there, as a player's own decode does after a seek. So
    // the rows without PNS are exact to the bit, the row with it within twice the amplitude of
    // the source's noise (±0.05; the largest difference measured is 0.066).
    {"aac_m4a", FF "-c:a aac -b:a 128k {out}", "m4a", true, true, 0.1f},
    {"aac_m4a_no_pns", FF "-c:a aac -aac_pns 0 -b:a 128k {out}", "m4a", true, true, 0},
    {"aac_m4a_22k", FF "-ar 22050 -c:a aac -aac_pns 0 -b:a 64k {out}", "m4a", true, true, 0},
    // HE-AAC is cut to whole packets. Debian's free encoders make none (FFmpeg's is LC only;
    // libfdk-aac and faac are not free), so this is an LC stream whose configuration says SBR
    // is present (the flag of its sync extension set): it decodes as HE-AAC does, at twice the
    // rate through the SBR filter banks in frames of 2048, the track counting the core rate.
    {"aac_he_m4a", FF "-ar 22050 -c:a aac -aac_pns 0 -b:a 64k {out} && off=$(LC_ALL=C grep -obUaP "
     "'\\x05\\x80\\x80\\x80\\x05\\x13\\x90\\x56\\xe5\\x00' {out} | head -1 | cut -d: -f1) && "
     "printf '\\240' | dd of={out} bs=1 seek=$((off + 9)) conv=notrunc status=none", "m4a", false, true, 0},
    // Another encoder and muxer: no priming in the edit list, a movie time scale of 1/1800 s
    // that ends the edit between two samples.
    {"aac_m4a_gstreamer", "gst-launch-1.0 -q filesrc location={in} ! wavparse ! audioconvert ! voaacenc bitrate=128000 "
     "! aacparse ! mp4mux ! filesink location={out}", "m4a", true, true, 0},
    // Vorbis made by FFmpeg's libvorbis encoder and by oggenc (smaller pages), with short blocks
    // midstream, and at a low rate in mono (other block sizes). FFmpeg 5.1 does not drop the lead-in a cut's first
    // granule asks to drop, so the reference is oggdec; our own decode path drops it. With the
    // packet before the start copied too, the kept samples decode bit for bit as the source's.
    {"vorbis_ogg", FF "-c:a libvorbis -q:a 4 {out}", "ogg", true, true, 0, Player::Oggdec},
    {"vorbis_oggenc", "oggenc --quiet -q 4 -o {out} {in}", "ogg", true, true, 0, Player::Oggdec},
    // Clicks every 250 ms make the encoder switch to short blocks and back midstream.
    {"vorbis_ogg_clicks",
     FF "-af 'aeval=val(ch)+if(lt(mod(t\\,0.25)\\,0.002)\\,0.8\\,0):c=same' -c:a libvorbis -q:a 4 {out}", "ogg",
     true, true, 0, Player::Oggdec},
    {"vorbis_oggenc_22k_mono", "oggenc --quiet -q 0 --resample 22050 --downmix -o {out} {in}", "ogg", true, true, 0,
     Player::Oggdec},
    // Whole packets: no exact method; the cut keeps the packets holding the marks. A raw AC-3
    // stream's time stamps are sums of packet lengths rounded to 90 kHz, so its length misses by
    // a sample or two.
    {"mp2", FF "-c:a mp2 -b:a 192k {out}", "mp2", false, true, 0},
    {"ac3", FF "-c:a ac3 -b:a 192k {out}", "ac3", false, false, 0},
    // Copied packets decode like the source's after 400 ms of lead-in, to float rounding.
    {"opus_ogg", FF "-ar 48000 -c:a libopus -b:a 96k {out}", "opus", true, true, 2e-6f},
#define LAME "lame --quiet --noreplaygain "
    // MP3 in every layout a copy must handle: MPEG-1, 2 and 2.5, CBR from 8 to 320 kbit/s, VBR
    // and ABR, with a LAME header or none, behind a large ID3v2 tag, and with the bit rate
    // changing midway.
    {"mp3_cbr8_mpeg25_8k", LAME "-m m -b 8 --resample 8 {in} {out}", "mp3", true, true, 0},
    {"mp3_cbr24_mpeg25_11k", LAME "-b 24 --resample 11.025 {in} {out}", "mp3", true, true, 0},
    {"mp3_cbr32_mpeg2_22k", LAME "-b 32 --resample 22.05 {in} {out}", "mp3", true, true, 0},
    {"mp3_cbr64_mpeg2_24k", LAME "-b 64 --resample 24 {in} {out}", "mp3", true, true, 0},
    {"mp3_cbr32_mpeg1_32k", LAME "-m m -b 32 --resample 32 {in} {out}", "mp3", true, true, 0},
    {"mp3_cbr48_mono", LAME "-m m -b 48 {in} {out}", "mp3", true, true, 0},
    {"mp3_cbr64", LAME "-b 64 {in} {out}", "mp3", true, true, 0},
    {"mp3_cbr128", LAME "-b 128 {in} {out}", "mp3", true, true, 0},
    {"mp3_cbr320_48k", LAME "-b 320 --resample 48 {in} {out}", "mp3", true, true, 0},
    {"mp3_vbr", LAME "-V 2 {in} {out}", "mp3", true, true, 0},
    {"mp3_vbr_low", LAME "-V 9 {in} {out}", "mp3", true, true, 0},
    {"mp3_abr", LAME "--abr 96 {in} {out}", "mp3", true, true, 0},
    {"mp3_no_header", LAME "-b 128 -t {in} {out}", "mp3", true, true, 0},
    {"mp3_vbr_no_header", LAME "-V 4 -t {in} {out}", "mp3", true, true, 0},
    {"mp3_large_id3v2", LAME "-b 128 --add-id3v2 --pad-id3v2-size 300000 --tt Title {in} {out}", "mp3", true, true, 0},
    {"mp3_rate_change", LAME "-b 128 {in} {out}.a && " LAME "-b 48 --resample 44.1 {in} {out}.b && cat {out}.a {out}.b > {out} && rm {out}.a {out}.b",
     "mp3", true, true, 0},
    {"mp3_ffmpeg_cbr", FF "-c:a libmp3lame -b:a 96k {out}", "mp3", true, true, 0},
};
#undef LAME
#undef FF

struct Span {
    const char* name;
    int startMs;
    int endMs; // -1: to the end of the file
};
const Span kSpans[] = {
    {"start", 0, 1500},     {"middle", 7321, 11877}, {"short", 13402, 14102},
    {"near_end", 17013, 19456}, {"to_end", 15250, -1},
};

// Twenty seconds of two sweeps with noise: any shift or gap shows in the samples.
std::string sourceFile() {
    return madeMedia("exact-source.wav",
                     "ffmpeg -v error -nostdin -y -f lavfi -i "
                     "'aevalsrc=0.4*sin(2*PI*(50*t+99*t*t))+0.05*(random(0)*2-1)"
                     "|0.4*sin(2*PI*(4000*t-95*t*t))+0.05*(random(1)*2-1):s=44100:d=20' -c:a pcm_s16le {out}",
                     "");
}

std::string fixtureOf(const CodecClass& c) {
    const std::string source = sourceFile();
    if (source.empty())
        return {};
    return madeMedia(std::string("exact-") + c.name + "." + c.extension, c.command, source);
}

int runCut(const std::string& input, const std::string& output, int startMs, int endMs) {
    ConversionContext* ctx = conversionContext();
    fillContext(ctx, {.inputs = {input}, .output = output, .startSeconds = startMs / 1000.0,
                      .spanSeconds = (endMs - startMs) / 1000.0});
    runConversion(ctx);
    return ctx->fileStatus[0].load();
}

// Mean square difference between out's frames [at, at+length) and the source's frames shifted by lag.
double shiftError(const InterleavedAudio& source, const InterleavedAudio& out, long first, size_t at,
                  size_t length, long lag) {
    const long from = first + long(at) + lag;
    if (from < 0 || size_t(from) + length > source.frames() || at + length > out.frames())
        return std::numeric_limits<double>::infinity();
    const size_t ch = size_t(out.channels);
    double sum = 0;
    for (size_t k = 0; k < length * ch; ++k) {
        const double d = double(source.samples[size_t(from) * ch + k]) - out.samples[at * ch + k];
        sum += d * d;
    }
    return sum / double(length * ch);
}

// The shift (in frames) at which out's frames from at fit the source best, around its place.
long bestShift(const InterleavedAudio& source, const InterleavedAudio& out, long first, size_t at) {
    const size_t length = std::min<size_t>(1024, out.frames() - at);
    long best = 0;
    double bestError = std::numeric_limits<double>::infinity();
    for (long lag = -1152; lag <= 1152; ++lag) {
        const double error = shiftError(source, out, first, at, length, lag);
        if (error < bestError) {
            bestError = error;
            best = lag;
        }
    }
    return best;
}

float largestDifference(const InterleavedAudio& source, const InterleavedAudio& out, long first) {
    const size_t ch = size_t(out.channels);
    const size_t count = std::min(out.samples.size(), source.samples.size() - size_t(first) * ch);
    float largest = 0;
    for (size_t k = 0; k < count; ++k)
        largest = std::max(largest, std::fabs(source.samples[size_t(first) * ch + k] - out.samples[k]));
    return largest;
}

// The sample a typed whole millisecond marks (ties go to the later sample).
long sampleAtMs(int ms, int rate) { return std::lround(ms * double(rate) / 1000); }

InterleavedAudio playerDecode(const CodecClass& codec, const std::string& path) {
    return codec.player == Player::Oggdec ? decodeWithOggdec(path) : decodeAllChannels(path);
}

// out holds exactly the source's frames [first, last), each within tolerance.
void expectTheSpan(const InterleavedAudio& source, const InterleavedAudio& out, long first, long last,
                   float tolerance) {
    ASSERT_GT(out.frames(), 0u);
    EXPECT_EQ(out.channels, source.channels);
    EXPECT_EQ(out.rate, source.rate);
    EXPECT_EQ(long(out.frames()), last - first) << "decoded length of the cut";
    const size_t tail = out.frames() > 1024 ? out.frames() - 1024 : 0;
    for (size_t at : {size_t(0), tail})
        EXPECT_EQ(bestShift(source, out, first, at), 0) << "shift against the source at frame " << at;
    EXPECT_LE(largestDifference(source, out, first), tolerance) << "samples differ from the source's";
}

// The source frame at which out's frame `at` lies, searched `reach` frames either side of guess.
long placeInSource(const InterleavedAudio& source, const InterleavedAudio& out, size_t at, long guess, long reach) {
    const size_t length = std::min<size_t>(1024, out.frames() - at);
    long best = guess;
    double bestError = std::numeric_limits<double>::infinity();
    for (long place = guess - reach; place <= guess + reach; ++place) {
        const double error = shiftError(source, out, place - long(at), at, length, 0);
        if (error < bestError) {
            bestError = error;
            best = place;
        }
    }
    return best;
}

// "starts 20 ms early" as +20, "late" as -20, "on the mark" as 0; nothing when the note has no such words.
std::optional<long> noteMs(const std::string& note, const std::string& side, const char* outward) {
    std::smatch m;
    if (std::regex_search(note, m, std::regex(side + " on the mark")))
        return 0;
    if (!std::regex_search(note, m, std::regex(side + " ([0-9]+) ms (early|late)")))
        return std::nullopt;
    const long ms = std::stol(m[1]);
    return m[2] == outward ? ms : -ms;
}

// A cut of whole packets starts at or before its start mark and ends at or after its end mark,
// measured against the source's samples, and its note says by how much to the millisecond.
void expectOutwardAndTold(const InterleavedAudio& source, const InterleavedAudio& out, long first, long last,
                          const std::string& note) {
    ASSERT_GT(out.frames(), 8192u) << "too short to place";
    // Past the first packets, whose decode leans on audio the cut left out, and before the last
    // one, which an SBR decoder ends with its own flush.
    const size_t head = 4096, tail = out.frames() - 4096;
    const long start = placeInSource(source, out, head, first + long(head), 4608) - long(head);
    const long end = placeInSource(source, out, tail, start + long(tail), 4608) + 4096;
    EXPECT_LE(start, first) << "the cut starts after its mark";
    EXPECT_GE(end, last) << "the cut ends before its mark";
    EXPECT_EQ(end - start, long(out.frames())) << "samples are missing inside the cut";
    const double early = (first - start) * 1000.0 / source.rate, late = (end - last) * 1000.0 / source.rate;
    const std::optional<long> saidEarly = noteMs(note, "starts", "early"), saidLate = noteMs(note, "ends", "late");
    ASSERT_TRUE(saidEarly && saidLate) << note;
    EXPECT_NEAR(double(*saidEarly), early, 0.5) << note;
    EXPECT_NEAR(double(*saidLate), late, 0.5) << note;
}

void PrintTo(const CodecClass& c, std::ostream* os) { *os << c.name; }
void PrintTo(const Span& s, std::ostream* os) { *os << s.name; }

class ExactCutTable : public testing::TestWithParam<std::tuple<CodecClass, Span>> {};

TEST_P(ExactCutTable, CutDecodesToTheMarkedSamples) {
    const auto& [codec, span] = GetParam();
    const std::string input = fixtureOf(codec);
    ASSERT_FALSE(input.empty()) << "cannot make the fixture with: " << codec.command;
    const InterleavedAudio source = playerDecode(codec, input);
    ASSERT_GT(source.frames(), 0u);
    const int endMs = span.endMs < 0 ? int(std::ceil(source.frames() * 1000.0 / source.rate)) : span.endMs;

    ScratchDir dir;
    const std::string output = dir.path(std::string("cut.") + codec.extension);
    ASSERT_EQ(runCut(input, output, span.startMs, endMs), kStatusConverted);
    const InterleavedAudio out = playerDecode(codec, output);
    ASSERT_GT(out.frames(), 0u);
    EXPECT_EQ(out.channels, source.channels);
    EXPECT_EQ(out.rate, source.rate);
    const long first = sampleAtMs(span.startMs, source.rate);
    const long last = std::min<long>(sampleAtMs(endMs, source.rate), long(source.frames()));
    // A cut that is not exact says so, and by how much; an exact one has nothing to add.
    if (!codec.exactCut) {
        const std::string note = lastRunNote();
        EXPECT_EQ(note.rfind("cut to whole packets: starts ", 0), 0u) << note;
        // The end of the recording is the length the probe gives, where the reference decoder
        // plays another (the table says so).
        long recordingEnd = last;
        if (span.endMs < 0 && !codec.exactLength) {
            conversionContext()->probePath = input;
            ASSERT_EQ(probeMedia(conversionContext()), 0);
            recordingEnd = std::min(last, long(av_rescale(conversionContext()->probedDuration, source.rate, AV_TIME_BASE)));
        }
        expectOutwardAndTold(source, out, first, recordingEnd, note);
        return;
    }
    EXPECT_EQ(lastRunNote(), "");
    if (std::string_view(codec.name).rfind("aac", 0) == 0) {
        EXPECT_EQ(iTunesGaplessMismatch(output), "") << "iTunSMPB against the edit list";
    }

    {
        SCOPED_TRACE("as the reference player decodes it");
        expectTheSpan(source, out, first, last, codec.tolerance);
    }
    // The app's probe, player, peaks and checks read through our own decode path.
    {
        SCOPED_TRACE("through our own decode path");
        expectTheSpan(decodeThroughEngine(input), decodeThroughEngine(output), first, last, codec.tolerance);
    }
    ConversionContext* ctx = conversionContext();
    ctx->probePath = output;
    ASSERT_EQ(probeMedia(ctx), 0);
    EXPECT_NEAR(double(ctx->probedDuration), (last - first) * 1e6 / source.rate, 0.5e6 / source.rate)
        << "probed length of the cut";
}

std::string caseName(const testing::TestParamInfo<std::tuple<CodecClass, Span>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Classes, ExactCutTable, testing::Combine(testing::ValuesIn(kClasses), testing::ValuesIn(kSpans)),
                         caseName);

const CodecClass& classNamed(std::string_view name) {
    return *std::find_if(std::begin(kClasses), std::end(kClasses), [&](const CodecClass& c) { return c.name == name; });
}

// A cut of a Vorbis cut, whose first page drops a lead-in, is exact too, from its very start on.
TEST(OggVorbisCut, ACutOfACutIsExact) {
    const std::string input = fixtureOf(classNamed("vorbis_ogg"));
    ASSERT_FALSE(input.empty());
    const InterleavedAudio source = decodeWithOggdec(input);
    ScratchDir dir;
    const std::string once = dir.path("once.ogg");
    ASSERT_EQ(runCut(input, once, 3155, 10200), kStatusConverted);
    const long onceFrom = sampleAtMs(3155, source.rate), onceTo = sampleAtMs(10200, source.rate);
    for (auto [fromMs, toMs] : {std::pair{0, 2500}, {10, 7045}}) {
        SCOPED_TRACE(std::to_string(fromMs) + " to " + std::to_string(toMs) + " ms of the cut");
        const std::string twice = dir.path("twice.ogg");
        ASSERT_EQ(runCut(once, twice, fromMs, toMs), kStatusConverted);
        EXPECT_EQ(lastRunNote(), "");
        expectTheSpan(source, decodeWithOggdec(twice), onceFrom + sampleAtMs(fromMs, source.rate),
                      std::min(onceFrom + sampleAtMs(toMs, source.rate), onceTo), 0);
    }
}

// A span that ends inside the packet holding its start cannot be told by granules (the first
// audio page would also be the last, whose granule cuts the end): whole packets, and said so.
TEST(OggVorbisCut, ASpanInsideOnePacketIsCutToWholePacketsAndSaysSo) {
    const std::string input = fixtureOf(classNamed("vorbis_ogg"));
    ASSERT_FALSE(input.empty());
    ScratchDir dir;
    ASSERT_EQ(runCut(input, dir.path("cut.ogg"), 5000, 5002), kStatusConverted);
    EXPECT_EQ(lastRunNote().rfind("cut to whole packets: starts ", 0), 0u) << lastRunNote();
}

// A copy of an Ogg file whose last page states `granule`, its checksum made good so that the
// damage passes for the truth.
std::string withLastGranule(const std::string& path, int64_t granule, const ScratchDir& dir) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t page = bytes.rfind("OggS");
    auto put = [&](size_t at, uint64_t value, int size) {
        for (int k = 0; k < size; ++k)
            bytes[page + at + size_t(k)] = char(value >> (8 * k));
    };
    put(6, uint64_t(granule), 8);
    put(22, 0, 4);
    // FFmpeg's table gives the checksum with its bytes the other way round.
    put(22, av_bswap32(av_crc(av_crc_get_table(AV_CRC_32_IEEE), 0,
                              reinterpret_cast<const uint8_t*>(bytes.data() + page), bytes.size() - page)),
        4);
    const std::string copy = dir.path("damaged.ogg");
    std::ofstream(copy, std::ios::binary) << bytes;
    return copy;
}

// A last granule that claims an hour for seconds of packets is not carried into a cut that is
// reported exact.
TEST(OggVorbisCut, ADamagedLastGranuleLeavesTheCutToWholePackets) {
    const std::string input = fixtureOf(classNamed("vorbis_ogg"));
    ASSERT_FALSE(input.empty());
    ScratchDir dir;
    const std::string damaged = withLastGranule(input, 172800000, dir); // 01:05:18 at 44.1 kHz
    ASSERT_EQ(runCut(damaged, dir.path("cut.ogg"), 15250, 3918368), kStatusConverted);
    EXPECT_EQ(lastRunNote().rfind("cut to whole packets: ", 0), 0u) << lastRunNote();
}

class PlayedLengthTable : public testing::TestWithParam<CodecClass> {};

// The length the cutter offers is what a player plays, to the sample, and our own decode path
// plays as much.
TEST_P(PlayedLengthTable, ProbeGivesTheDecodedLength) {
    const CodecClass& codec = GetParam();
    const std::string input = fixtureOf(codec);
    ASSERT_FALSE(input.empty()) << "cannot make the fixture with: " << codec.command;
    const InterleavedAudio source = playerDecode(codec, input);
    ConversionContext* ctx = conversionContext();
    ctx->probePath = input;
    ASSERT_EQ(probeMedia(ctx), 0);
    const double decodedMicros = source.frames() * 1e6 / source.rate;
    if (!codec.exactLength)
        GTEST_SKIP() << codec.name << ": probed " << ctx->probedDuration << " µs, decoded " << decodedMicros;
    EXPECT_NEAR(double(ctx->probedDuration), decodedMicros, 1e6 / source.rate);
    EXPECT_EQ(decodeThroughEngine(input).frames(), source.frames()) << "decoded through our own path";
}

INSTANTIATE_TEST_SUITE_P(Classes, PlayedLengthTable, testing::ValuesIn(kClasses),
                         [](const auto& info) { return std::string(info.param.name); });

// The strip's fine peaks and the pause search seek an MP3 by its frame index: in every MP3 class
// above, a frame sought that way decodes as in a decode from the start, sample for sample.
class FrameSeekTable : public testing::TestWithParam<CodecClass> {};

TEST_P(FrameSeekTable, AFrameSoughtByTheIndexDecodesAsFromTheStart) {
    const CodecClass& codec = GetParam();
    const std::string input = fixtureOf(codec);
    ASSERT_FALSE(input.empty()) << "cannot make the fixture with: " << codec.command;
    const InterleavedAudio whole = decodeAllChannels(input);
    ASSERT_GT(whole.frames(), 0u);
    PeaksInput reader;
    ASSERT_FALSE(reader.open(input));
    // Every file of the table is one the index must describe: a seek left to the demuxer is a failure.
    ASSERT_TRUE(reader.seekByFrames(reader.indexMp3Frames())) << codec.name << ": the index does not describe this file";
    expectFramesAsDecodedFromTheStart(reader, whole, 7919);
}

std::vector<CodecClass> mp3Classes() {
    std::vector<CodecClass> mp3;
    for (const CodecClass& c : kClasses)
        if (std::string_view(c.extension) == "mp3")
            mp3.push_back(c);
    return mp3;
}

INSTANTIATE_TEST_SUITE_P(Classes, FrameSeekTable, testing::ValuesIn(mp3Classes()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
