// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/OutputFile.h"

#include <cstdio>
#include "engine/cut/AudioEncoder.h"
#include "engine/tags/TagLibCopy.h"
#include "engine/ffmpeg/OpenInput.h"

namespace {

// Takes one output file from muxer to closed file. create(), writeHeader() and finish() run in
// that order and share format_: while it is null, finish() has nothing to do and reports success.
// headerWritten_ decides whether finish() completes the file or merely drops the muxer. The kind
// worked out here, from the container's name and the first audio stream's codec, steers the TagLib
// pass that ends a successful finish.
TagLibKind outputKind(const AVFormatContext* out) {
    for (unsigned s = 0; s < out->nb_streams; ++s)
        if (const AVCodecParameters* codec = out->streams[s]->codecpar; codec->codec_type == AVMEDIA_TYPE_AUDIO)
            return tagLibKindOf(out->oformat->name, codec->codec_id);
    return TagLibKind::None;
}

} // namespace

StepError OutputFile::create() {
    headerWritten_ = false;
    format_.reset();
    AVFormatContext* raw = nullptr;
    int ret = avformat_alloc_output_context2(&raw, nullptr, nullptr, path_.c_str());
    if (ret < 0 || !raw)
        return stepFailure(ret < 0 ? ret : AVERROR_MUXER_NOT_FOUND, "no output format for this file name");
    format_.reset(raw);
    return {};
}

StepError OutputFile::writeHeader(const MediaTags& tags, int id3v2Version, const std::string& sourcePath) {
    AVFormatContext* out = format_.get();
    sourcePath_ = sourcePath;
    if (StepError error = tags_.prepare(out, tags, id3v2Version))
        return error;
    av_dump_format(out, 0, path_.c_str(), 1);
    const bool ownsFile = !(out->oformat->flags & AVFMT_NOFILE);
    if (ownsFile) {
        AVDictionary* rawOptions = nullptr;
        int ret = ff::allowFilesOnly(&rawOptions);
        if (ret >= 0)
            ret = avio_open2(&out->pb, ff::fileUrl(path_).c_str(), AVIO_FLAG_WRITE, nullptr, &rawOptions);
        // Wrapped only after the open, because avio_open2 replaces the dictionary with the entries
        // it did not use, and that one must be freed.
        ff::DictionaryPtr unusedOptions(rawOptions);
        if (ret < 0)
            return stepFailure(ret, "cannot create the output file");
    }
    StepError tagError = tags_.writeLeadingTag(out);
    int ret = tagError ? tagError.code : avformat_write_header(out, tags_.headerOptions());
    if (ret >= 0 && (tagError = tags_.writePictures(out)))
        ret = tagError.code;
    if (ret < 0) {
        // With format_ null, the finish() that a failing run still makes returns at once and
        // writes no trailer to a file without a header.
        format_.reset();
        if (ownsFile)
            std::remove(path_.c_str()); // nothing usable was written
        return tagError ? tagError : stepFailure(ret, "cannot write the output header");
    }
    headerWritten_ = true;
    return {};
}

StepError OutputFile::finish(AudioEncoder* encoder) {
    if (!format_)
        return {};
    StepError error;
    // The encoder's last packets must go in before the trailer. A failure does not stop the
    // trailer or the close, and the first error is the one returned.
    if (headerWritten_) {
        if (encoder)
            error = encoder->finish();
        int ret = av_write_trailer(format_.get());
        if (ret < 0 && !error)
            error = stepFailure(ret, "cannot finish the output");
        AVFormatContext* out = format_.get();
        if (!(out->oformat->flags & AVFMT_NOFILE)) {
            ret = avio_closep(&out->pb);
            if (ret < 0 && !error)
                error = stepFailure(ret, "cannot close the output");
            // TagLib works on the path, so the muxer's handle is closed first; out is still needed
            // for its streams, so format_ is reset afterwards.
            if (!error)
                error = copyTagsWithTagLib(path_, outputKind(out), tags_.tags(), sourcePath_);
        }
    }
    format_.reset();
    headerWritten_ = false;
    return error;
}
