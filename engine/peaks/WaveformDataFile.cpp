// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/peaks/WaveformDataFile.h"

#include <cstring>

namespace {

constexpr int32_t kVersion = 2;
// Set when values take one byte each; the reader accepts both widths, while the writer leaves it
// clear.
constexpr uint32_t kFlag8Bit = 1;
// Six 32-bit fields of four bytes each.
constexpr size_t kHeaderBytes = 24;
constexpr int32_t kMaxChannels = 24;

void putLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

// The caller makes sure that four bytes exist from `at`. Going through uint8_t keeps a byte such
// as 0x80 from sign-extending over the higher bits.
uint32_t getLe32(std::string_view in, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(in[at + i])) << (8 * i);
    return v;
}

} // namespace

void writeWaveformJson(std::ostream& out, const Peaks& peaks) {
    const PeaksFormat& f = peaks.format;
    // The version is spelled out here, so it has to change together with kVersion. The length
    // counts buckets, not single values.
    out << "{\"version\":2,\"channels\":" << f.channels << ",\"sample_rate\":" << f.sampleRate
        << ",\"samples_per_pixel\":" << f.samplesPerBucket << ",\"bits\":16,\"length\":" << peaks.bucketCount()
        << ",\"data\":[";
    for (size_t i = 0; i < peaks.values.size(); ++i) {
        if (i)
            out << ',';
        out << peaks.values[i];
    }
    out << "]}\n";
}

// The order of the fields must match the offsets 0 to 20 that readWaveformDat reads.
std::string waveformDatBytes(const Peaks& peaks) {
    const PeaksFormat& f = peaks.format;
    std::string out;
    out.reserve(kHeaderBytes + peaks.values.size() * 2);
    putLe32(out, uint32_t(kVersion));
    putLe32(out, 0); // 16-bit values
    putLe32(out, uint32_t(f.sampleRate));
    putLe32(out, uint32_t(f.samplesPerBucket));
    putLe32(out, uint32_t(peaks.bucketCount()));
    putLe32(out, uint32_t(f.channels));
    // Low byte first, in two's complement: -2 becomes 0xFFFE and is stored as FE FF.
    for (int16_t v : peaks.values) {
        out.push_back(char(uint16_t(v) & 0xff));
        out.push_back(char(uint16_t(v) >> 8));
    }
    return out;
}

void writeWaveformDat(std::ostream& out, const Peaks& peaks) {
    const std::string bytes = waveformDatBytes(peaks);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::optional<Peaks> readWaveformDat(std::string_view bytes, std::string& error) {
    // Keeps the header reads below in bounds and the size subtraction further down from wrapping.
    if (bytes.size() < kHeaderBytes) {
        error = "too short for a header";
        return std::nullopt;
    }
    const int32_t version = int32_t(getLe32(bytes, 0));
    const uint32_t flags = getLe32(bytes, 4);
    Peaks peaks;
    peaks.format.sampleRate = int32_t(getLe32(bytes, 8));
    peaks.format.samplesPerBucket = int32_t(getLe32(bytes, 12));
    // Held in 64 bits so that the multiplication below does not wrap at 32.
    const uint64_t length = getLe32(bytes, 16);
    peaks.format.channels = int32_t(getLe32(bytes, 20));
    if (version != kVersion || (flags & ~kFlag8Bit) || !peaks.format.isValid() ||
        peaks.format.channels > kMaxChannels) {
        error = "not a version 2 waveform data header";
        return std::nullopt;
    }
    const size_t valueBytes = (flags & kFlag8Bit) ? 1 : 2;
    const uint64_t values = length * uint64_t(peaks.format.valuesPerBucket());
    // Checked before the resize, so a huge claimed length allocates nothing. Trailing bytes fail
    // too: 12 values of 16 bits need exactly 24 + 24 = 48 bytes.
    if (bytes.size() - kHeaderBytes != values * valueBytes) {
        error = "the data does not match the header's length";
        return std::nullopt;
    }
    peaks.values.resize(size_t(values));
    const char* data = bytes.data() + kHeaderBytes;
    for (size_t i = 0; i < values; ++i) {
        // Scaling stays within int16_t: -128 becomes -32768 and 127 becomes 32512.
        if (valueBytes == 1)
            peaks.values[i] = int16_t(int8_t(data[i]) * 256);
        else
            peaks.values[i] = int16_t(uint16_t(uint8_t(data[2 * i])) | uint16_t(uint8_t(data[2 * i + 1])) << 8);
    }
    return peaks;
}
