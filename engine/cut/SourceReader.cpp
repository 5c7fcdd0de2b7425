// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/SourceReader.h"

#include <algorithm>

#include "engine/probe/DataLength.h"

namespace {

// Whether the stream's time stamps count whole samples: one sample, or else each packet of the
// codec's fixed frame size, is a whole number of time base units.
bool timesCountSamples(const AVFormatContext* format, int rate) {
    const AVStream* stream = nullptr;
    for (unsigned s = 0; s < format->nb_streams && !stream; ++s)
        if (format->streams[s]->discard != AVDISCARD_ALL)
            stream = format->streams[s];
    if (!stream || rate <= 0 || stream->time_base.num <= 0)
        return false;
    const int64_t perSample = int64_t(rate) * stream->time_base.num;
    const int64_t frameSize = stream->codecpar->frame_size;
    return stream->time_base.den % perSample == 0 || (frameSize > 0 && frameSize * stream->time_base.den % perSample == 0);
}

} // namespace

StepError SourceReader::open(const std::string& path, std::shared_ptr<const Mp3FrameIndex> index) {
    if (StepError error = input_.open(path))
        return error;
    // An MP3 file's demuxer seeks by estimate: its frames are found by the index instead.
    if (!index)
        index = input_.indexMp3Frames();
    const std::shared_ptr<const Mp3FrameIndex> frames = index;
    if (input_.seekByFrames(std::move(index))) {
        played_ = frames->playedSamples();
        seekable_ = true;
        return {};
    }
    played_ = checkedPlayedSamples(input_.format(), path, sampleRate());
    seekable_ = input_.canStartAnywhere() && timesCountSamples(input_.format(), sampleRate());
    return {};
}

StepError SourceReader::read(int64_t from, int64_t count, SampleStretch& out) {
    out = SampleStretch();
    if (!seekable_)
        return readCounting(from, count, out);
    // Decoding starts this far before the place so that the decoder has settled there (overlap,
    // bit reservoir, predicted band energies); a seek by the frame index settles by itself.
    const int64_t settle = input_.seeksExactly() ? 0 : sampleRate() / 2;
    const int64_t seekTo = std::max<int64_t>(0, from - settle);
    if (StepError error = readAfterSeek(seekTo, from, count, out))
        return error;
    // A demuxer whose seek landed past the place is read from the start instead.
    if (out.frames() == 0 && seekTo > 0)
        return readAfterSeek(0, from, count, out);
    return {};
}

// Keeps the samples from `from` on while they follow one another.
StepError SourceReader::readAfterSeek(int64_t seekTo, int64_t from, int64_t count, SampleStretch& out) {
    out = SampleStretch();
    if (StepError error = input_.seekBefore(seekTo))
        return error;
    const int64_t to = from + count;
    while (out.frames() < count && input_.nextFrame(running_)) {
        const AVFrame* frame = input_.frame();
        const int64_t start = input_.frameStart();
        if (start >= to)
            break;
        const int64_t keepFrom = std::max(start, from + out.frames());
        const int64_t keepTo = std::min(start + frame->nb_samples, to);
        if (keepFrom >= keepTo)
            continue;
        if (keepFrom != from + out.frames())
            break;
        if (!out.append(frame, int(keepFrom - start), int(keepTo - keepFrom)))
            return {AVERROR_INVALIDDATA, "the source changes its sample format or channels"};
    }
    return {};
}

// Places by counting every sample played from the start; a read that starts at or after the
// end of the last one goes on from there.
StepError SourceReader::readCounting(int64_t from, int64_t count, SampleStretch& out) {
    if (counted_ < 0 || from < counted_) {
        if (StepError error = input_.seekBefore(0))
            return error;
        counted_ = 0;
    }
    const int64_t to = from + count;
    while (counted_ < to && input_.nextFrame(running_)) {
        const AVFrame* frame = input_.frame();
        const int64_t start = counted_;
        counted_ += frame->nb_samples;
        const int64_t keepFrom = std::max(start, from), keepTo = std::min(counted_, to);
        if (keepFrom < keepTo && !out.append(frame, int(keepFrom - start), int(keepTo - keepFrom)))
            return {AVERROR_INVALIDDATA, "the source changes its sample format or channels"};
    }
    return {};
}
