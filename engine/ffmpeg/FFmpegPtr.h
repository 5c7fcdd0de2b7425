// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Move-only owners of FFmpeg objects: every early return releases what was opened.

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace ff {

// An input opened by avformat_open_input.
struct InputFormatDeleter {
    // The call also sets the pointer it is given to null, which here is only the parameter;
    // unique_ptr never passes null to a deleter.
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
// An output made by avformat_alloc_output_context2; closes its file when one was opened.
struct OutputFormatDeleter {
    void operator()(AVFormatContext* c) const {
        // The file must be closed before the context is freed, as the context holds the pointer to
        // it. Formats flagged AVFMT_NOFILE do their own input and output, so pb is left alone for
        // them.
        if (c->oformat && !(c->oformat->flags & AVFMT_NOFILE))
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    // Drops the packet's reference to its data too, so a packet still holding data can simply go
    // out of scope.
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwrDeleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct AudioFifoDeleter {
    // Takes the pointer itself, where the other free functions here take its address.
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
struct IoContextDeleter {
    // Closes the file as well as freeing the context, so a pb that a format context closes must
    // not be held here too.
    void operator()(AVIOContext* c) const { avio_closep(&c); }
};
struct DictionaryDeleter {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatDeleter>;
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;
using DictionaryPtr = std::unique_ptr<AVDictionary, DictionaryDeleter>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextDeleter>;

// Null when memory runs out, so callers test the result before use.
inline FramePtr makeFrame() { return FramePtr(av_frame_alloc()); }
inline PacketPtr makePacket() { return PacketPtr(av_packet_alloc()); }

} // namespace ff
