// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Peaks in the waveform data format that web players read, version 2: a JSON object, or the
// binary .dat layout (little-endian header of version, flags, sample rate, samples per pixel,
// length and channels, then min and max of each channel of each pixel).

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/peaks/Peaks.h"

void writeWaveformJson(std::ostream& out, const Peaks& peaks);
void writeWaveformDat(std::ostream& out, const Peaks& peaks);
// The bytes writeWaveformDat writes.
std::string waveformDatBytes(const Peaks& peaks);

// Reads a version 2 .dat (8- or 16-bit values, 8-bit ones scaled to 16); nothing, with the
// reason in `error`, when the bytes are not one.
std::optional<Peaks> readWaveformDat(std::string_view bytes, std::string& error);
