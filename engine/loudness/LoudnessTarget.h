// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The level a join evens its inputs to: off, an integrated loudness (LUFS) with a true-peak
// ceiling of -1 dBTP, or the audiobook preset, which aims the plain RMS level at -20 dB (the
// middle of the -23..-18 dB that audiobook checks ask for) under a -3 dBTP ceiling. Held as text
// ("", "podcast", "acx" or a number) where settings are kept.

#include <optional>
#include <string>
#include <string_view>

#include "engine/loudness/LoudnessFigures.h"

class LoudnessTarget {
public:
    enum class Measure { Off, Integrated, AudiobookRms };

    static LoudnessTarget off() { return {}; }
    static LoudnessTarget integrated(double lufs);
    static LoudnessTarget podcast();
    static LoudnessTarget audiobook();
    // "podcast", "acx", a number of LUFS, or "" for off; nullopt (problem set) for anything else
    // and for a target above 0 LUFS or below the -70 LUFS where loudness gating stops counting.
    static std::optional<LoudnessTarget> parse(std::string_view text, std::string& problem);

    bool on() const { return measure_ != Measure::Off; }
    Measure measure() const { return measure_; }
    double level() const { return level_; }          // LUFS, or dB RMS for the audiobook preset
    double ceilingDb() const { return ceilingDb_; }  // dBTP
    // The ceiling the limiter keeps to: MP3 encoding raises peaks a little, so the samples it
    // is given stay this far under the ceiling the written file must keep.
    double limiterCeilingDb() const { return ceilingDb_ - kEncoderHeadroomDb; }
    bool checksAudiobook() const { return measure_ == Measure::AudiobookRms; }
    // The gain that brings audio measured as figures to the target; 0 for audio with nothing
    // to measure (silence), which no gain would bring there.
    double gainDbFor(const LoudnessFigures& figures) const;
    // The text it is kept as: "", "podcast", "acx" or the number.
    std::string text() const;
    // "-16 LUFS" or "RMS -20 dB", for reports.
    std::string describe() const;

    static constexpr double kPodcastLufs = -16;
    static constexpr double kAudiobookRmsDb = -20;
    static constexpr double kEncoderHeadroomDb = 1.0;

private:
    Measure measure_ = Measure::Off;
    double level_ = 0;
    double ceilingDb_ = -1;
    bool podcast_ = false;
};
