// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/SpliceCheck.h"

#include <algorithm>
#include <array>
#include "engine/cut/LosslessRecut.h"
#include "engine/ffmpeg/InputState.h"
#include "engine/mp3/Mp3ExactCut.h"
#include "engine/mp3/Mp3FrameIndex.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {

// What must be the same in every file, as a user reads it.
enum Property { kCodec, kMpegVersion, kRate, kChannels, kDepth, kSampleFormat, kPropertyCount };
using Description = std::array<std::string, kPropertyCount>;

// The name goes straight into the messages; an id that FFmpeg has no descriptor for still gives a
// readable sentence.
std::string codecName(AVCodecID id) {
    if (id == AV_CODEC_ID_MP3)
        return "MP3";
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    return descriptor ? descriptor->long_name : "this audio";
}

// The strings serve twice: firstDifference compares them and then shows them to the user. Their
// order must follow the Property enum. The MPEG version stays empty here and is filled in by
// examineMp3.
Description describe(const AVStream* stream, const AVCodecContext* decoder) {
    char layout[64] = "";
    av_channel_layout_describe(&decoder->ch_layout, layout, sizeof layout);
    // The raw depth comes first because a decoder may use a wider sample type than the audio has:
    // 24-bit audio decoded into 32-bit samples is described as 24-bit. Where the decoder gives no
    // raw depth, the sample type's size stands in, so 2 bytes give 16.
    const int bits = decoder->bits_per_raw_sample > 0 ? decoder->bits_per_raw_sample
                                                      : av_get_bytes_per_sample(decoder->sample_fmt) * 8;
    const char* format = av_get_sample_fmt_name(decoder->sample_fmt);
    return {codecName(stream->codecpar->codec_id), "", std::to_string(decoder->sample_rate) + " Hz", layout,
            std::to_string(bits) + "-bit samples", std::string("samples as ") + (format ? format : "?")};
}

const char* mpegVersion(const Mp3Header& header) {
    // The version is a two-bit field in the frame header: a word beginning FFFB gives 3, MPEG-1,
    // and one beginning FFF3 gives 2, MPEG-2.
    const int version = (header.word >> 19) & 3;
    return version == 3 ? "MPEG-1" : version == 2 ? "MPEG-2" : "MPEG-2.5";
}

// MP3 is spliced by its frames (Mp3SpliceRun): they must be found, and of one MPEG version.
std::string examineMp3(const std::string& path, Description& description) {
    const std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(path);
    if (!index || index->frames().empty())
        return path + ": no MP3 frames that can be copied (free format, or damaged)";
    // The first frame's header speaks for the whole file. Its mono or stereo replaces the
    // decoder's layout name, so MP3 files are compared by channel count.
    description[kMpegVersion] = mpegVersion(index->firstHeader());
    description[kChannels] = index->firstHeader().mono ? "mono" : "stereo";
    return {};
}

// One file's description, or why it cannot be spliced at all.
std::string examine(const std::string& path, const AVFormatContext* output, const std::string& doing,
                    bool encodeLossyAgain, Description& description) {
    InputState input;
    StepError error = openInputFile(input, path);
    if (!error)
        error = setUpDecoders(input);
    if (error)
        return path + ": " + error.reason;
    const AVStream* stream = input.selectedStream();
    const AVCodecContext* decoder = input.selectedDecoder();
    if (!stream || !decoder)
        return path + ": no audio stream that can be decoded";
    // Filled before the routes below are tried, since examineMp3 only overwrites two of its
    // entries.
    description = describe(stream, decoder);
    if (LosslessRecut::appliesTo(stream, decoder, output))
        return {};
    // Tried before encoding again, so MP3 that can be cut by its frames is accepted that way even
    // when encodeLossyAgain is set.
    if (Mp3ExactCut::appliesTo(input.inputFormat.get(), stream, output))
        return examineMp3(path, description);
    const AVCodecID id = stream->codecpar->codec_id;
    if (encodeLossyAgain && LosslessRecut::encodesAgain(stream, decoder, output))
        return {};
    // From here on no route has taken the file, and the tests only choose the message: a lossy
    // codec that cannot be encoded again, a lossy codec with encoding again not asked for, or a
    // lossless codec the output cannot take.
    if (encodeLossyAgain && !LosslessRecut::isLossless(id))
        return path + ": " + codecName(id) + " cannot be encoded again into a ." + output->oformat->name + " file";
    if (!LosslessRecut::isLossless(id))
        return path + ": " + doing + " " + codecName(id) + " without re-encoding is not supported yet";
    return path + ": " + codecName(id) + " cannot be written into a ." + output->oformat->name +
           " file without re-encoding";
}

// The first file whose property differs from what most files (the earliest among equals) have.
std::string firstDifference(const std::vector<std::string>& paths, const std::vector<Description>& files) {
    // Properties are compared in enum order, so files that differ in both codec and rate are
    // reported for the codec.
    for (int p = 0; p < kPropertyCount; ++p) {
        const auto count = [&](const std::string& value) {
            return std::count_if(files.begin(), files.end(), [&](const Description& d) { return d[p] == value; });
        };
        std::string most = files.front()[p];
        // Only a strictly greater count replaces the choice, so a tie keeps the earlier value:
        // with 44100 Hz and 48000 Hz, one file each, the second file is named. With 48000, 44100
        // and 44100 the first one is.
        for (const Description& file : files)
            if (count(file[p]) > count(most))
                most = file[p];
        for (size_t i = 0; i < files.size(); ++i)
            if (files[i][p] != most)
                return paths[i] + ": " + files[i][p] + ", the others " + most;
    }
    return {};
}

} // namespace

std::string spliceRefusal(const std::vector<std::string>& paths, const std::string& outputName,
                          const std::string& doing, bool encodeLossyAgain) {
    AVFormatContext* raw = nullptr;
    // The context serves only to pick a format from the name and to ask what it can hold; no
    // output file is opened or written.
    if (avformat_alloc_output_context2(&raw, nullptr, nullptr, outputName.c_str()) < 0 || !raw)
        return outputName + ": no output format for this file name";
    const ff::OutputFormatPtr output(raw);
    std::vector<Description> files(paths.size());
    // The first file refused ends the check, so files are compared with one another only after
    // each has passed by itself.
    for (size_t i = 0; i < paths.size(); ++i)
        if (std::string problem = examine(paths[i], output.get(), doing, encodeLossyAgain, files[i]); !problem.empty())
            return problem;
    // firstDifference reads the front of the list, so an empty list must be answered here.
    return paths.empty() ? std::string() : firstDifference(paths, files);
}
