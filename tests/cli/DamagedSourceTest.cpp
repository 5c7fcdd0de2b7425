// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and truncated sources on the command line, a row for each container and damage: the
// exit status and message each gives. None gives 0 with a file that plays less than its span, a
// short cut says how much is missing and where, truly, and the length a file is offered with is
// the length that plays.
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
    {"wav", "-c:a pcm_s16le"}, {"aiff", "-c:a pcm_s16be"}, {"flac", "-c:a flac"},
    {"ogg", "-c:a libvorbis"}, {"opus", "-c:a libopus"},
    // The sample tables first, so that a file cut short still has them.
    {"m4a", "-c:a aac -movflags +faststart"},
    {"mp3", "-c:a libmp3lame"},
};

std::string sourceIn(const std::string& extension) {
    for (const Container& c : kContainers)
        if (extension == c.extension)
            return madeMedia(std::string("damage-source.") + c.extension,
                             std::string("ffmpeg -v error -nostdin -y -i {in} ") + c.codec + " {out}",
                             media("stereo44.wav"));
    return {};
}

void writeAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void putBigEndian(std::string& bytes, size_t at, uint64_t value, int size) {
    for (int k = 0; k < size; ++k)
        bytes[at + size_t(k)] = char(value >> (8 * (size - 1 - k)));
}

void putLittleEndian(std::string& bytes, size_t at, uint64_t value, int size) {
    for (int k = 0; k < size; ++k)
        bytes[at + size_t(k)] = char(value >> (8 * k));
}

// An Ogg page's checksum: CRC-32, polynomial 0x04C11DB7, not reflected, over the page with its
// checksum field zero.
uint32_t oggChecksum(const std::string& page) {
    uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

enum class Damage { Packet, Truncated, LyingHeader };

// Eight bytes of noise in the middle of the file, five seconds in: inside one packet (or Ogg
// page). A FLAC frame's damage is seen by the decoder only in its header (FFmpeg checks no audio
// checksum), so there the header of the first frame past the middle is hit.
void damagePacket(std::string& bytes, const std::string& extension) {
    size_t at = bytes.size() / 2;
    if (extension == "flac")
        at = bytes.find("\xff\xf8", at) + 2;
    bytes.replace(at, 8, "\x12\x34\x56\x78\x9a\xbc\xde\xf0", 8);
}

// The header's length made to lie, as a damaged or careless writer leaves it.
void lieAboutLength(std::string& bytes, const std::string& extension) {
    if (extension == "wav") // the data chunk claims far more than the file holds
        putLittleEndian(bytes, bytes.find("data") + 4, 0x7FFFFFF0, 4);
    else if (extension == "aiff") // no sample frames at all
        putBigEndian(bytes, bytes.find("COMM") + 10, 0, 4);
    else if (extension == "flac") // STREAMINFO's 36-bit sample count (after rate, channels, bits) at its largest
        putBigEndian(bytes, 8 + 13, uint64_t(uint8_t(bytes[8 + 13]) & 0xF0) << 32 | 0xFFFFFFFFFull, 5);
    else if (extension == "ogg" || extension == "opus") { // the last granule: two days, checksum kept valid
        const size_t page = bytes.rfind("OggS");
        putLittleEndian(bytes, page + 6, 172800ull * 48000, 8);
        const size_t segments = uint8_t(bytes[page + 26]);
        size_t size = 27 + segments;
        for (size_t k = 0; k < segments; ++k)
            size += uint8_t(bytes[page + 27 + k]);
        putLittleEndian(bytes, page + 22, 0, 4);
        putLittleEndian(bytes, page + 22, oggChecksum(bytes.substr(page, size)), 4);
    } else if (extension == "m4a") { // the media header's duration: one sample
        const size_t mdhd = bytes.find("mdhd");
        const bool wide = bytes[mdhd + 4] == 1;
        putBigEndian(bytes, mdhd + 8 + (wide ? 16 : 8) + 4, 1, wide ? 8 : 4);
    } else if (extension == "mp3") { // the Info header's frame count: years
        putBigEndian(bytes, bytes.find("Info") + 8, 0x7FFFFFFF, 4);
    }
}

std::string damaged(std::string bytes, const std::string& extension, Damage damage) {
    switch (damage) {
    case Damage::Packet: damagePacket(bytes, extension); break;
    case Damage::Truncated: bytes.resize(bytes.size() * 6 / 10); break; // six seconds are left
    case Damage::LyingHeader: lieAboutLength(bytes, extension); break;
    }
    return bytes;
}

struct Row {
    const char* extension;
    Damage damage;
    int status;          // of the cut from 2 s to 8 s
    const char* message; // what its error output holds
};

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

// What a written cut plays: an Ogg Vorbis cut as libvorbisfile plays it, its first page's
// granule dropping the lead-in (which FFmpeg 5.1 plays); others as decodedSeconds counts.
double playedSeconds(const std::string& path, const std::string& extension) {
    if (extension != "ogg")
        return decodedSeconds(path);
    const InterleavedAudio audio = decodeWithOggdec(path);
    return audio.rate > 0 ? double(audio.frames()) / audio.rate : 0;
}

// "... starts 10 ms early, ends 4 ms late" gives 10 and 4 (late starts and early ends negative).
long noteMs(const std::string& err, const char* side, const char* outward) {
    std::smatch m;
    if (!std::regex_search(err, m, std::regex(std::string(side) + " ([0-9]+) ms (early|late)")))
        return 0;
    return (m[2] == outward ? 1 : -1) * std::stol(m[1]);
}

// Seconds missing by the message: the sum of its "N.NNN s missing at" parts.
double missingSeconds(const std::string& err) {
    double sum = 0;
    const std::regex part("([0-9]+\\.[0-9]{3}) s missing at [0-9:.]+");
    for (auto it = std::sregex_iterator(err.begin(), err.end(), part); it != std::sregex_iterator(); ++it)
        sum += std::stod((*it)[1]);
    return sum;
}

// The length `probe` prints, "NAME: HH:MM:SS.mmm, ...", in seconds.
double probedSeconds(const std::string& out) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(": ([0-9]+):([0-9]{2}):([0-9]{2}\\.[0-9]{3}),")))
        return -1;
    return std::stod(m[1]) * 3600 + std::stod(m[2]) * 60 + std::stod(m[3]);
}

class DamagedSource : public CliFolderTest, public testing::WithParamInterface<Row> {};

TEST_P(DamagedSource, SaysWhatItHolds) {
    const Row& row = GetParam();
    const std::string source = sourceIn(row.extension);
    ASSERT_FALSE(source.empty());
    const fs::path file = dir / (std::string("damaged.") + row.extension);
    writeAll(file, damaged(fileContents(source), row.extension, row.damage));
    const double decodes = decodedSeconds(file.string());

    // The length the file is offered with is the length that plays, within a packet.
    if (row.damage != Damage::Packet) {
        const CliResult probed = runCommand({"probe", file.string()});
        ASSERT_EQ(probed.status, 0) << probed.err;
        EXPECT_NEAR(probedSeconds(probed.out), decodes, 0.03) << probed.out;
    }

    const fs::path out = dir / "out";
    fs::create_directories(out);
    const CliResult r = runCommand({"cut", file.string(), "--start", "00:00:02.000", "--end", "00:00:08.000",
                                    "--out", out.string()});
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    if (r.status != 0 && r.status != 3) {
        EXPECT_TRUE(fs::is_empty(out));
        return;
    }
    const std::string written = r.out.substr(0, r.out.find('\n'));
    ASSERT_TRUE(fs::exists(written)) << r.out;
    EXPECT_EQ(fs::path(written).filename().string(), std::string("damaged(00:00:02.000-00:00:08.000).") + row.extension);
    // What plays is the span, as far as the ends' packets reach past it, less what is said missing.
    const double expected = 6.0 + (noteMs(r.err, "starts", "early") + noteMs(r.err, "ends", "late")) / 1000.0 -
                            missingSeconds(r.err);
    EXPECT_NEAR(playedSeconds(written, row.extension), expected, 0.003) << r.err;

    // A header that lies is no reason for parts without audio: each of three holds its third.
    if (row.damage == Damage::LyingHeader) {
        const fs::path parts = dir / "parts";
        fs::create_directories(parts);
        const CliResult split = runCommand({"split", file.string(), "--parts", "3", "--out", parts.string()});
        EXPECT_EQ(split.status, 0) << split.err;
        std::istringstream lines(split.out);
        int count = 0;
        for (std::string part; std::getline(lines, part); ++count)
            EXPECT_NEAR(decodedSeconds(part), decodes / 3, 0.05) << part;
        EXPECT_EQ(count, 3) << split.out;
    }
}

const char* const kDone = "Done: The conversion finished.";
const char* const kShort = "splicer-cli: written, shorter than asked: ";
// The probe gives the length the data holds, so a span past it is refused and nothing written.
const char* const kPastTheEnd = "neither past the end of the file. (file length 00:00:0";

const Row kRows[] = {
    // PCM has no packets to lose: the noise is what the file holds.
    {"wav", Damage::Packet, 0, kDone},
    {"aiff", Damage::Packet, 0, kDone},
    // The frame whose header is damaged is refused by the decoder.
    {"flac", Damage::Packet, 3, kShort},
    // The Ogg page fails its checksum and is dropped with all its packets, about a second.
    {"ogg", Damage::Packet, 3, kShort},
    {"opus", Damage::Packet, 3, kShort},
    // The AAC decoder refuses the damaged packet.
    {"m4a", Damage::Packet, 3, kShort},
    // A damaged MP3 frame decodes to noise, or its header is lost and the frame with it, in the
    // source as in every decode of it: the file's time line has no such frame.
    {"mp3", Damage::Packet, 0, kDone},

    {"wav", Damage::Truncated, 2, kPastTheEnd},
    {"aiff", Damage::Truncated, 2, kPastTheEnd},
    {"flac", Damage::Truncated, 2, kPastTheEnd},
    {"ogg", Damage::Truncated, 2, kPastTheEnd},
    {"opus", Damage::Truncated, 2, kPastTheEnd},
    {"m4a", Damage::Truncated, 2, kPastTheEnd},
    {"mp3", Damage::Truncated, 2, kPastTheEnd},

    {"wav", Damage::LyingHeader, 0, kDone},
    {"aiff", Damage::LyingHeader, 0, kDone},
    {"flac", Damage::LyingHeader, 0, kDone},
    {"ogg", Damage::LyingHeader, 0, kDone},
    {"opus", Damage::LyingHeader, 0, kDone},
    {"m4a", Damage::LyingHeader, 0, kDone},
    {"mp3", Damage::LyingHeader, 0, kDone},
};

std::string rowName(const testing::TestParamInfo<Row>& info) {
    const char* damage[] = {"packet", "truncated", "lying_header"};
    return std::string(info.param.extension) + "_" + damage[int(info.param.damage)];
}

INSTANTIATE_TEST_SUITE_P(Containers, DamagedSource, testing::ValuesIn(kRows), rowName);

} // namespace
