// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loudness/LoudnessTarget.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Below this libebur128's absolute gate counts nothing: no input could be measured there.
constexpr double kQuietestLufs = -70;
// limiterCeilingDb() takes a further 1 dB off, so the limiter works to -4 dB for this preset.
constexpr double kAudiobookCeilingDb = -3;

// %g keeps six significant digits and drops trailing zeros: -16.0 becomes "-16", -16.50 becomes
// "-16.5".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

LoudnessTarget LoudnessTarget::integrated(double lufs) {
    LoudnessTarget target;
    target.measure_ = Measure::Integrated;
    target.level_ = lufs;
    return target;
}

// The same level as integrated(-16); the flag only makes text() give back the word and not the
// number.
LoudnessTarget LoudnessTarget::podcast() {
    LoudnessTarget target = integrated(kPodcastLufs);
    target.podcast_ = true;
    return target;
}

LoudnessTarget LoudnessTarget::audiobook() {
    LoudnessTarget target;
    target.measure_ = Measure::AudiobookRms;
    target.level_ = kAudiobookRmsDb;
    target.ceilingDb_ = kAudiobookCeilingDb;
    return target;
}

// The preset words are tried first, and what remains must be a number in full. problem is written
// only when nullopt is returned.
std::optional<LoudnessTarget> LoudnessTarget::parse(std::string_view text, std::string& problem) {
    if (text.empty())
        return off();
    if (text == "podcast")
        return podcast();
    if (text == "acx")
        return audiobook();
    // strtod needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const double lufs = std::strtod(copy.c_str(), &end);
    // Refuses text with no number, text with something after it ("-16 LUFS"), and the "inf" and
    // "nan" that strtod accepts. An overflowing number comes back infinite and fails here too.
    if (end == copy.c_str() || *end != '\0' || !std::isfinite(lufs)) {
        problem = "the loudness target is podcast, acx or a number of LUFS, not \"" + copy + "\"";
        return std::nullopt;
    }
    if (lufs > 0) {
        problem = "a loudness target above 0 LUFS would clip: " + copy + " LUFS";
        return std::nullopt;
    }
    // Both bounds are themselves allowed: 0 and -70 pass.
    if (lufs < kQuietestLufs) {
        problem = "a loudness target below -70 LUFS cannot be measured: " + copy + " LUFS";
        return std::nullopt;
    }
    return integrated(lufs);
}

// For a -16 LUFS target, audio at -23 LUFS gets +7 dB and audio at -10 LUFS gets -6 dB. The finite
// check covers the -inf of silence as well as the NaN of a failed measure.
double LoudnessTarget::gainDbFor(const LoudnessFigures& figures) const {
    const double measured = measure_ == Measure::AudiobookRms ? figures.rmsDb : figures.integratedLufs;
    if (measure_ == Measure::Off || !std::isfinite(measured))
        return 0;
    return level_ - measured;
}

std::string LoudnessTarget::text() const {
    switch (measure_) {
    case Measure::Off:
        return {};
    case Measure::AudiobookRms:
        return "acx";
    case Measure::Integrated:
        return podcast_ ? "podcast" : number(level_);
    }
    return {};
}

std::string LoudnessTarget::describe() const {
    if (measure_ == Measure::AudiobookRms)
        return "RMS " + number(level_) + " dB";
    return number(level_) + " LUFS";
}
