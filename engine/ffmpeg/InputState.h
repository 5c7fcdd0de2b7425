// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way an input is opened for reading (by a run, the probe, the peaks, the preview and
// the cut checks): the container with its stream information, and the decoders of its streams.

#include <string>
#include <vector>
#include "engine/ffmpeg/StepError.h"
#include "engine/ffmpeg/StreamSlot.h"

struct InputState {
    ff::InputFormatPtr inputFormat;
    std::vector<StreamSlot> streamSlots;
    int selectedAudioStream = -1; // first (or best) audio stream with an open decoder

    AVStream* selectedStream() const {
        return selectedAudioStream < 0 ? nullptr : inputFormat->streams[selectedAudioStream];
    }
    AVCodecContext* selectedDecoder() const {
        return selectedAudioStream < 0 ? nullptr : streamSlots[size_t(selectedAudioStream)].decoder.get();
    }
};

// What a reader asks of a decoder beyond FFmpeg's defaults.
struct DecoderSetup {
    int threadCount = 0;          // 0: FFmpeg's choice
    AVRational framerate{0, 1};   // video only, before the decoder is opened
};

// Opens path (plain files only), reads its stream information into input and makes one
// slot per stream.
StepError openInputFile(InputState& input, const std::string& path);

// A decoder context for stream, filled from its parameters but not opened.
StepError fillDecoder(ff::CodecContextPtr& decoder, const AVStream* stream, const AVCodec* codec);

// A decoder of codec, opened: filled from stream's parameters first when a stream is given.
StepError openDecoder(ff::CodecContextPtr& decoder, const AVCodec* codec, const AVStream* stream,
                      const DecoderSetup& setup = {});

// Opens path and the decoder of its best audio stream, which becomes the selected stream;
// the demuxer drops every other stream's packets.
StepError openBestAudio(InputState& input, const std::string& path, const DecoderSetup& setup = {});

// The decoders of a conversion, in the slots openInputFile made: every stream that can carry
// audio gets a decoder context, and audio ones are opened.
StepError setUpDecoders(InputState& input);
