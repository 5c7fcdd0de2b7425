// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a stream's or a file's time line starts: its start time, or 0 where the demuxer gives
// none. Time stamps are measured from here, so a file whose first packet is not at 0 cuts and
// plays from its first sample.

extern "C" {
#include <libavformat/avformat.h>
}

// In the stream's time base.
inline int64_t streamStart(const AVStream* stream)
{
    return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
}

// In seconds.
inline double streamStartSeconds(const AVStream* stream)
{
    return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time * av_q2d(stream->time_base);
}

inline double formatStartSeconds(const AVFormatContext* format)
{
    return format->start_time == AV_NOPTS_VALUE ? 0 : double(format->start_time) / AV_TIME_BASE;
}
