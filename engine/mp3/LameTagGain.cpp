// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/LameTagGain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "engine/gain/GainSteps.h"
#include "engine/mp3/Mp3Frame.h"

extern "C" {
#include <libavutil/crc.h>
#include <libavutil/intreadwrite.h>
}

namespace {

// Offsets in the LAME extension, from its version string.
constexpr int kPeak = 11;       // 32 bits, 1.0 = 2^23
constexpr int kRadioGain = 15;  // 16 bits each: name, originator, sign, 9 bits of 0.1 dB
constexpr int kAudiophileGain = 17;
constexpr int kMp3Gain = 25;    // signed steps of 1.5 dB already laid on the frames
constexpr int kMusicCrc = 32;
constexpr int kTagCrc = 34;     // over the frame up to here
constexpr int kExtensionBytes = 36;

// Where the whole LAME extension lies in the frame, or -1.
int lameExtensionAt(const std::vector<uint8_t>& frame) {
    const std::optional<Mp3Header> header = frame.size() >= 4 ? readMp3Header(frame.data()) : std::nullopt;
    if (!header || size_t(header->bytes) != frame.size())
        return -1;
    const std::optional<XingTagPlace> xing = xingTagPlace(frame.data(), *header);
    return xing && xing->lame >= 0 && xing->lame + kExtensionBytes <= header->bytes ? xing->lame : -1;
}

// A gain field moved by -decibels; one that is not set stays so.
uint16_t movedGain(uint16_t field, double decibels) {
    if ((field >> 13) == 0)
        return field;
    const long tenths = (field & 0x1ff) * ((field & 0x200) ? -1 : 1);
    const long moved = std::clamp<long>(tenths - std::lround(decibels * 10), -511, 511);
    return uint16_t((field & 0xfc00) | (moved < 0 ? 0x200 : 0) | std::labs(moved));
}

} // namespace

uint16_t lameTagCrc(uint16_t crc, const uint8_t* data, size_t size) {
    return uint16_t(av_crc(av_crc_get_table(AV_CRC_16_ANSI_LE), crc, data, size));
}

bool moveLameTagGain(std::vector<uint8_t>& frame, int steps, uint16_t musicCrc) {
    const int at = lameExtensionAt(frame);
    if (at < 0)
        return false;
    uint8_t* d = frame.data() + at;
    const double decibels = gainStepsDb(steps);
    if (const uint32_t peak = AV_RB32(d + kPeak); peak != 0)
        AV_WB32(d + kPeak, uint32_t(std::clamp(std::llround(peak * std::pow(10.0, decibels / 20)), 1LL, 0xffffffffLL)));
    for (const int field : {kRadioGain, kAudiophileGain})
        AV_WB16(d + field, movedGain(AV_RB16(d + field), decibels));
    d[kMp3Gain] = uint8_t(int8_t(std::clamp(int(int8_t(d[kMp3Gain])) + steps, -128, 127)));
    AV_WB16(d + kMusicCrc, musicCrc);
    AV_WB16(d + kTagCrc, lameTagCrc(0, frame.data(), size_t(at + kTagCrc)));
    return true;
}
