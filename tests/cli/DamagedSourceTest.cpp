// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and truncated sources on the command line, a row for each container and damage: the
// exit status and message each gives. None gives 0 with a file that plays less than its span, and
// a short cut says how much is missing and where, truly.
#include <fstream>
#include <regex>

#include "tests/cli/CliFixture.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

// Each source is ten seconds of stereo44.wav in its container; each cut asks for 2 s to 8 s.
struct Container {
    const char* extension;
    const char* codec; // ffmpeg's options for the audio
};
const Container kContainers[] = {
    {"wav", "-c:a pcm_s16le"}, {"aiff", "-c:a pcm_s16be"}, {"flac", "-c:a flac"},    {"ogg", "-c:a libvorbis"},
    {"opus", "-c:a libopus"},  {"m4a", "-c:a aac"},        {"mp3", "-c:a libmp3lame"},
};

std::string sourceIn(const std::string& extension) {
    for (const Container& c : kContainers)
        if (extension == c.extension)
            return madeMedia(std::string("damage-source.") + c.extension,
                             std::string("ffmpeg -v error -nostdin -y -i {in} ") + c.codec + " {out}",
                             media("stereo44.wav"));
    return {};
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Eight bytes of noise in the middle of the file, five seconds in: inside one packet (or Ogg
// page). A FLAC frame's damage is seen by the decoder only in its header (FFmpeg checks no audio
// checksum), so there the header of the first frame past the middle is hit.
std::string packetDamaged(std::string bytes, const std::string& extension) {
    size_t at = bytes.size() / 2;
    if (extension == "flac")
        at = bytes.find("\xff\xf8", at) + 2;
    bytes.replace(at, 8, "\x12\x34\x56\x78\x9a\xbc\xde\xf0", 8);
    return bytes;
}

struct Row {
    const char* extension;
    int status;          // of the cut from 2 s to 8 s
    const char* message; // the first line of it that is not progress
};

class DamagedPacket : public CliFolderTest, public testing::WithParamInterface<Row> {};

// "... starts 10 ms early, ends 4 ms late" gives 10 and 4 (late starts and early ends negative).
long noteMs(const std::string& err, const char* side, const char* outward) {
    std::smatch m;
    if (!std::regex_search(err, m, std::regex(std::string(side) + " ([0-9]+) ms (early|late)")))
        return 0;
    return (m[2] == outward ? 1 : -1) * std::stol(m[1]);
}

// Every sample the decoder gives, counted by ffprobe: ffmpeg's output drops those whose time
// stamps overlap, as the neighbours of a refused FLAC frame do.
double decodedSeconds(const std::string& path) {
    std::istringstream frames(probeText("-select_streams a:0 -show_frames -show_entries frame=nb_samples -of csv=p=0", path));
    long samples = 0;
    for (std::string line; std::getline(frames, line);)
        samples += std::atol(line.c_str());
    const int rate = std::atoi(probeText("-select_streams a:0 -show_entries stream=sample_rate -of csv=p=0", path).c_str());
    return rate > 0 ? double(samples) / rate : 0;
}

// Seconds missing by the message: the sum of its "N.NNN s missing at" parts.
double missingSeconds(const std::string& err) {
    double sum = 0;
    const std::regex part("([0-9]+\\.[0-9]{3}) s missing at [0-9:.]+");
    for (auto it = std::sregex_iterator(err.begin(), err.end(), part); it != std::sregex_iterator(); ++it)
        sum += std::stod((*it)[1]);
    return sum;
}

TEST_P(DamagedPacket, CutSaysWhatItHolds) {
    const Row& row = GetParam();
    const std::string source = sourceIn(row.extension);
    ASSERT_FALSE(source.empty());
    const fs::path damaged = dir / (std::string("damaged.") + row.extension);
    writeAll(damaged, packetDamaged(readAll(source), row.extension));
    const fs::path out = dir / "out";
    fs::create_directories(out);

    const CliResult r = runCommand({"cut", damaged.string(), "--start", "00:00:02.000", "--end", "00:00:08.000",
                                    "--out", out.string()});
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    const std::string written = r.out.substr(0, r.out.find('\n'));
    ASSERT_TRUE(fs::exists(written)) << r.out;
    EXPECT_EQ(fs::path(written).filename().string(), std::string("damaged(00:00:02.000-00:00:08.000).") + row.extension);
    // What plays is the span, as far as the ends' packets reach past it, less what is said missing.
    const double played = decodedSeconds(written);
    const double expected = 6.0 + (noteMs(r.err, "starts", "early") + noteMs(r.err, "ends", "late")) / 1000.0 -
                            missingSeconds(r.err);
    EXPECT_NEAR(played, expected, 0.003) << r.err;
}

const Row kPacketRows[] = {
    // PCM has no packets to lose: the noise is what the file holds.
    {"wav", 0, "Done: The conversion finished."},
    {"aiff", 0, "Done: The conversion finished."},
    // The frame whose header is damaged is refused by the decoder.
    {"flac", 3, "splicer-cli: written, shorter than asked: 0."},
    // The Ogg page fails its checksum and is dropped with all its packets, about a second.
    {"ogg", 3, "splicer-cli: written, shorter than asked: 1."},
    {"opus", 3, "splicer-cli: written, shorter than asked: 1."},
    // The AAC decoder refuses the damaged packet.
    {"m4a", 3, "splicer-cli: written, shorter than asked: 0.0"},
    // A damaged MP3 frame decodes to noise, or its header is lost and the frame with it, in the
    // source as in every decode of it: the file's time line has no such frame.
    {"mp3", 0, "Done: The conversion finished."},
};

INSTANTIATE_TEST_SUITE_P(Containers, DamagedPacket, testing::ValuesIn(kPacketRows),
                         [](const auto& info) { return std::string(info.param.extension); });

} // namespace
