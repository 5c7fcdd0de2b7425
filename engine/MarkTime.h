// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A mark on a recording's time line as the user gave it: whole milliseconds (typed, or placed
// on the strip), whole CD frames of 1/75 s (a cue sheet) or a sample at the recording's rate
// (typed as a sample number). All are counted in ticks of 1/28224000 s, the coarsest unit that
// holds each of them exactly at every rate from 8 to 192 kHz, so that every cut, split part, cue
// track, check and note turns a mark into a sample by the one rule of sampleAt. The end of the
// recording is a mark of its own: the end of its last sample, not a rounded time.

#include <compare>
#include <cstdint>
#include <limits>

class MarkTime {
public:
    static constexpr int64_t kTicksPerSecond = 28224000;
    static constexpr int64_t kTicksPerMs = kTicksPerSecond / 1000;
    static constexpr int64_t kTicksPerCueFrame = kTicksPerSecond / 75;

    constexpr MarkTime() = default;
    static constexpr MarkTime fromMs(int64_t ms) { return MarkTime(ms * kTicksPerMs); }
    static constexpr MarkTime fromCueFrames(int64_t frames) { return MarkTime(frames * kTicksPerCueFrame); }
    // Whether a sample at `rate` Hz is a whole number of ticks, so that fromSample holds it.
    static constexpr bool holdsSamplesAt(int rate) { return rate > 0 && kTicksPerSecond % rate == 0; }
    // The start of sample `sample` at `rate` Hz; rate must be one holdsSamplesAt takes.
    static constexpr MarkTime fromSample(int64_t sample, int rate) { return MarkTime(sample * (kTicksPerSecond / rate)); }
    static constexpr MarkTime fromTicks(int64_t ticks) { return MarkTime(ticks); }
    static constexpr MarkTime end() { return MarkTime(kEndTicks); }

    constexpr bool isEnd() const { return ticks_ == kEndTicks; }
    constexpr int64_t ticks() const { return ticks_; }
    // The whole millisecond at or before the mark, for names and the fields; lengthMs for the end.
    constexpr int64_t wholeMs(int64_t lengthMs) const { return isEnd() ? lengthMs : floorDiv(ticks_, kTicksPerMs); }
    // Seconds, for progress and for the paths that can only cut between whole packets.
    double seconds(double lengthSeconds) const {
        return isEnd() ? lengthSeconds : double(ticks_) / double(kTicksPerSecond);
    }
    // Whether the mark lies on a whole cue frame, so that a sheet written back keeps it exactly.
    constexpr bool onCueFrame() const { return !isEnd() && ticks_ % kTicksPerCueFrame == 0; }
    constexpr int64_t nearestCueFrame() const { return floorDiv(2 * ticks_ + kTicksPerCueFrame, 2 * kTicksPerCueFrame); }

    // The first sample at or after the mark at `rate` Hz, counted from the recording's first
    // sample: the nearest sample boundary, a tie going to the later one. Integer arithmetic
    // only (wide enough for hundreds of hours at any rate), so a part's end and the next part's
    // start are always the same sample. The end mark is `length`, one past the recording's last
    // sample.
    constexpr int64_t sampleAt(int rate, int64_t length) const {
        if (isEnd())
            return length;
        const __int128 twice = __int128(2) * ticks_ * rate + kTicksPerSecond, unit = 2 * kTicksPerSecond;
        return int64_t(twice / unit - (twice % unit != 0 && twice < 0));
    }

    // The length to give sampleAt where the recording's own is not known in advance: a span to
    // the end then runs until the stream does.
    static constexpr int64_t kUntilTheStreamEnds = std::numeric_limits<int64_t>::max() / 4;

    friend constexpr auto operator<=>(const MarkTime&, const MarkTime&) = default;

private:
    static constexpr int64_t kEndTicks = std::numeric_limits<int64_t>::max();
    constexpr explicit MarkTime(int64_t ticks) : ticks_(ticks) {}
    static constexpr int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

    int64_t ticks_ = 0;
};
