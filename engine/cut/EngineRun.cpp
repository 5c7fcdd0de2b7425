// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/EngineRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include "engine/ConversionContext.h"
#include "engine/cut/CutCheck.h"
#include "engine/ffmpeg/StreamStart.h"
#include "engine/probe/DataLength.h"
#include "engine/cut/InputAudio.h"
#include "engine/mp3/Mp3ExactCut.h"
#include "engine/ffmpeg/OpenInput.h"
#include "engine/cut/PacketCutPlace.h"
#include "engine/cut/RunOutcome.h"

namespace {

// Seconds decoded before a re-encoded cut's start, so that its first frame decodes cleanly.
constexpr double kDecoderPreroll = 0.5;

// A read error other than the end of the file means the input was not read through.
StepError readProblem(int ret) {
    if (ret == AVERROR_EOF)
        return {};
    return stepFailure(ret, "cannot read the file");
}

// Reads the input's packets until its end, a cancel, or a step of handle that is done; a read
// error other than the end of the file is the input's problem, not the run's.
template <typename Handle>
InputResult readPackets(InputState& input, const ConversionContext& ctx, Handle handle) {
    InputResult result;
    ff::PacketPtr packet = ff::makePacket();
    if (!packet) {
        result.runError = {AVERROR(ENOMEM), "out of memory"};
        return result;
    }
    while (!ctx.abortRequested.load()) {
        int ret = av_read_frame(input.inputFormat.get(), packet.get());
        if (ret < 0) {
            result.inputProblem = readProblem(ret);
            break;
        }
        StepResult step = handle(packet.get());
        av_packet_unref(packet.get());
        if (step.error) {
            result.runError = std::move(step.error);
            break;
        }
        if (step.done)
            break;
    }
    return result;
}

// An input that should have given audio but gave none is not reported as converted
// (a window past the real end of the audio, or nothing decodable).
StepError emptyResult(bool wroteAudio, bool audioExpected, bool cancelled) {
    if (wroteAudio || !audioExpected || cancelled)
        return {};
    return {AVERROR_INVALIDDATA, "no audio could be read in the chosen span"};
}

// The length given to a mark's sampleAt where the recording's own is not known in advance:
// a span to the end then runs until the stream does.
constexpr int64_t kUntilTheStreamEnds = std::numeric_limits<int64_t>::max() / 4;

// Times a cut of whole packets is made again with one more packet at an end it missed.
constexpr int kMostWidenings = 3;
// Seconds sought before the start for each packet a cut of whole packets keeps before it.
constexpr double kLeadSeekSeconds = 0.5;

} // namespace

EngineRun::EngineRun(ConversionContext* ctx, RunOutcome& outcome)
    : ctx_(ctx), outcome_(outcome), inputCount_(ctx->inputCount),
      outputPath_(ctx->outputPaths[0] ? ctx->outputPaths[0] : "") {}

EngineRun::~EngineRun() = default;

void EngineRun::execute() {
    for (;;) {
        if (ctx_->abortRequested.load())
            break;
        const int i = ctx_->currentIndex.load();
        if (convertInput(i) == Outcome::EndRun)
            return;
        ctx_->currentIndex.store(i + 1);
        if (i + 1 >= inputCount_)
            break;
    }
    finishOutput(); // a cancel between two inputs still leaves a finished file
}

EngineRun::Outcome EngineRun::convertInput(int i) {
    InputState input;
    const double requestedStart = ctx_->startSeconds[i];
    if (StepError error = prepareInput(i, input))
        return endRun(i, error);
    if (const int stream = exactCutStream(i, input); stream >= 0) {
        // A file the index cannot describe (free format, say) is copied by whole packets.
        if (std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(ctx_->inputPaths[i]))
            return cutExactMp3(i, input, stream, std::make_shared<const Mp3FrameIndex>(std::move(*index)));
    }
    seekToCutStart(i, input);
    const InputResult read = readInput(i, input);
    if (read.runError)
        return endRun(i, read.runError);
    const StepError& inputProblem = read.inputProblem;
    if (i == inputCount_ - 1 || ctx_->abortRequested.load()) {
        if (StepError finishError = finishOutput())
            return endRun(i, finishError);
    }
    if (method_ != CutMethod::Packets && !inputProblem && !ctx_->abortRequested.load())
        return provenOrCopied(i, requestedStart);
    if (inputProblem)
        markFailed(i, inputProblem);
    else if (!ctx_->abortRequested.load() && !ctx_->isJoin && !ctx_->reEncode && inputCount_ == 1 &&
             ctx_->spanSeconds[i] > 0)
        return measuredPacketCut(i, requestedStart);
    else if (!ctx_->abortRequested.load())
        ctx_->fileStatus[i].store(kStatusConverted);
    return Outcome::Next;
}

// The output is closed as a complete file, holding all audio of the inputs before, before the
// failure is published.
EngineRun::Outcome EngineRun::endRun(int i, const StepError& error) {
    finishOutput();
    markFailed(i, error);
    return Outcome::EndRun;
}

void EngineRun::markFailed(int i, const StepError& error) { outcome_.inputFailed(i, error); }

InputResult EngineRun::readInput(int i, InputState& input) {
    if (ctx_->reEncode)
        return reencodeInput(i, input);
    switch (method_) {
    case CutMethod::LosslessRecut: return recutLossless(i, input);
    case CutMethod::OggOpus: return copyOggPackets(i, input, *oggOpus_);
    case CutMethod::OggVorbis: return copyOggPackets(i, input, *oggVorbis_);
    case CutMethod::Mp4Aac: return copyMp4Aac(i, input);
    case CutMethod::Packets: break;
    }
    return copyInput(i, input);
}

StepError EngineRun::prepareInput(int i, InputState& input) {
    const std::string& path = ctx_->inputPaths[i];
    if (StepError error = openInputFile(input, path))
        return error;
    if (StepError error = setUpDecoders(input))
        return error;
    av_dump_format(input.inputFormat.get(), 0, path.c_str(), 0);
    if (i > 0) {
        if (!ctx_->reEncode)
            copier_.mapInput(input);
        return {};
    }
    if (StepError error = createOutput())
        return error;
    chooseMethod(i, input);
    if (StepError error = setUpOutput(input))
        return error;
    if (StepError error = setUpTags(input))
        return error;
    av_dump_format(outputFormat_.get(), 0, outputPath_.c_str(), 1);
    return writeHeader();
}

StepError EngineRun::createOutput() {
    AVFormatContext* raw = nullptr;
    int ret = avformat_alloc_output_context2(&raw, nullptr, nullptr, outputPath_.c_str());
    if (ret < 0 || !raw)
        return stepFailure(ret < 0 ? ret : AVERROR_MUXER_NOT_FOUND, "no output format for this file name");
    outputFormat_.reset(raw);
    return {};
}

// Only a copied cut of one input with a span, not yet refused by its check, is made exactly.
bool EngineRun::exactCutWanted(int i) const {
    return !(ctx_->reEncode || ctx_->isJoin || inputCount_ != 1 || ctx_->spanSeconds[i] <= 0 || exactRefused_);
}

// A copied cut of one input other than MP3 into MP3 (which exactCutStream takes).
void EngineRun::chooseMethod(int i, const InputState& input) {
    method_ = CutMethod::Packets;
    if (!exactCutWanted(i))
        return;
    method_ = chooseCutMethod(input, input.selectedAudioStream, outputFormat_.get());
}

StepError EngineRun::setUpOutput(InputState& input) {
    if (method_ == CutMethod::LosslessRecut) {
        lossless_ = std::make_unique<LosslessRecut>();
        return lossless_->setUp(input, input.selectedAudioStream, outputFormat_.get());
    }
    if (!ctx_->reEncode && method_ == CutMethod::OggOpus) {
        if (StepError error = copier_.setUp(input, outputFormat_.get()))
            return error;
        return planOggOpus(0, input);
    }
    if (!ctx_->reEncode && method_ == CutMethod::OggVorbis) {
        oggVorbis_ = std::make_unique<OggVorbisCut>(input.inputFormat->streams[input.selectedAudioStream],
                                                    ctx_->cutFrom[0], ctx_->cutTo[0], outputFormat_.get());
        return copier_.setUp(input, outputFormat_.get());
    }
    if (!ctx_->reEncode && method_ == CutMethod::Mp4Aac) {
        if (StepError error = copier_.setUp(input, outputFormat_.get()))
            return error;
        return planMp4Aac(0, input);
    }
    if (!ctx_->reEncode)
        return copier_.setUp(input, outputFormat_.get());
    encoder_ = std::make_unique<AudioEncoder>();
    return encoder_->open(*ctx_, outputFormat_.get());
}

// After the audio streams, so that those keep the numbers the copier and the encoder gave them.
StepError EngineRun::setUpTags(const InputState& input) {
    TagSpan span; // a join carries the first file's tags as they are
    if (!ctx_->isJoin) {
        span.start = std::max(ctx_->startSeconds[0], 0.0);
        span.length = ctx_->spanSeconds[0] > 0 ? ctx_->spanSeconds[0] : -1;
        span.part = ctx_->part;
    }
    const MediaTags source = readMediaTags(input.inputFormat.get(), input.selectedAudioStream, ctx_->inputPaths[0]);
    return tags_.prepare(outputFormat_.get(), tagsForOutput(source, span), ctx_->id3v2Version);
}

StepError EngineRun::writeHeader() {
    AVFormatContext* out = outputFormat_.get();
    const bool ownsFile = !(out->oformat->flags & AVFMT_NOFILE);
    if (ownsFile) {
        AVDictionary* rawOptions = nullptr;
        int ret = ff::allowFilesOnly(&rawOptions);
        if (ret >= 0)
            ret = avio_open2(&out->pb, ff::fileUrl(outputPath_).c_str(), AVIO_FLAG_WRITE, nullptr, &rawOptions);
        ff::DictionaryPtr unusedOptions(rawOptions);
        if (ret < 0)
            return stepFailure(ret, "cannot create the output file");
    }
    StepError tagError = tags_.writeLeadingTag(out);
    int ret = tagError ? tagError.code : avformat_write_header(out, tags_.headerOptions());
    if (ret >= 0 && (tagError = tags_.writePictures(out)))
        ret = tagError.code;
    if (ret < 0) {
        outputFormat_.reset();
        if (ownsFile)
            std::remove(outputPath_.c_str()); // nothing usable was written
        return tagError ? tagError : stepFailure(ret, "cannot write the output header");
    }
    headerWritten_ = true;
    return {};
}

// The audio stream of a copied cut that can be cut to the sample (one MP3 file into MP3), or -1.
int EngineRun::exactCutStream(int i, const InputState& input) const {
    const int s = input.selectedAudioStream;
    if (!exactCutWanted(i) || s < 0 || input.streamSlots[s].outIndex != 0 || audioStreamCount(outputFormat_.get()) != 1)
        return -1;
    return Mp3ExactCut::appliesTo(input.inputFormat.get(), input.inputFormat->streams[s], outputFormat_.get()) ? s : -1;
}

void EngineRun::seekToCutStart(int i, InputState& input) {
    AVFormatContext* format = input.inputFormat.get();
    ctx_->inputStartTime = formatStartSeconds(format);
    readFrom_ = ctx_->inputStartTime;
    if (ctx_->isJoin || ctx_->startSeconds[i] <= 0 || method_ == CutMethod::Mp4Aac) // planned to the packet
        return;
    ctx_->startSeconds[i] += ctx_->inputStartTime;
    // Decoding starts a little earlier so the first kept frame has the frames it leans on (MP3
    // bit reservoir, AAC overlap); the cut window drops the extra samples. A copy starts at the
    // packet that holds the start.
    double target = ctx_->startSeconds[i];
    if (ctx_->reEncode)
        target = std::max(target - kDecoderPreroll, ctx_->inputStartTime);
    else if (method_ == CutMethod::OggOpus)
        target = std::max(target - OggOpusCut::prerollSeconds(), 0.0);
    else if (method_ == CutMethod::Packets && leadPackets_ > 0)
        target = std::max(target - kLeadSeekSeconds * leadPackets_, ctx_->inputStartTime);
    else if (method_ == CutMethod::OggVorbis)
        target = std::max(target - oggVorbis_->prerollSeconds(), 0.0);
    readFrom_ = target;
    // A failed seek leaves reading at the start; the cut window still drops what lies before.
    av_seek_frame(format, -1, static_cast<int64_t>(target * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
}

void EngineRun::updateProgress(int i, double position) {
    ctx_->position = position;
    int percent = 0;
    if (ctx_->isJoin) {
        // Inputs shorter than a second in sum have no total to measure against.
        percent = ctx_->joinTotalSeconds > 0 ? int(std::max(position, 0.0) * 100 / ctx_->joinTotalSeconds)
                                             : i * 100 / inputCount_;
    } else if (ctx_->spanSeconds[i] > 0) {
        percent = int(std::max(position, 0.0) * 100 / ctx_->spanSeconds[i]);
    }
    ctx_->fileProgress.store(std::min(percent, 100));
}

InputResult EngineRun::reencodeInput(int i, InputState& input) {
    if (input.selectedAudioStream < 0)
        return {{}, {AVERROR_STREAM_NOT_FOUND, "the file holds no audio"}};
    InputAudio audio(ctx_, input.selectedDecoder(), *encoder_);
    if (StepError error = audio.setUp())
        return {error, {}};
    const double span = ctx_->spanSeconds[i];
    if (!ctx_->isJoin) {
        const int64_t limit = span > 0 ? std::llround(span * encoder_->context()->sample_rate) : 0;
        audio.setWindow(std::max(ctx_->startSeconds[i], 0.0), limit, readFrom_);
    }
    InputResult result = readPackets(input, *ctx_, [&](const AVPacket* packet) -> StepResult {
        if (!ctx_->isJoin && (span <= 0 || audio.limitReached()))
            return StepResult::finished();
        updateProgress(i, encoder_->position());
        if (packet->stream_index != input.selectedAudioStream)
            return {};
        return audio.decodePacket(packet);
    });
    if (result.runError)
        return result;
    result.runError = audio.flush();
    ctx_->position = encoder_->position();
    if (!result.inputProblem)
        result.inputProblem =
            emptyResult(audio.samplesWritten() > 0, ctx_->isJoin || span > 0, ctx_->abortRequested.load());
    return result;
}

InputResult EngineRun::copyInput(int i, InputState& input) {
    copier_.startInput(ctx_->isJoin ? CopySpan() : copySpanOf(i, input));
    if (const AVStream* stream = input.selectedStream())
        packetOrigin_ = streamStartSeconds(stream);
    InputResult result = readPackets(input, *ctx_, [&](AVPacket* packet) {
        updateProgress(i, copier_.position());
        return copier_.copyPacket(input, packet);
    });
    if (result.runError)
        return result;
    ctx_->position = copier_.position();
    if (!result.inputProblem)
        result.inputProblem = emptyResult(copier_.packetsOfInput() > 0, ctx_->isJoin || ctx_->spanSeconds[i] > 0,
                                          ctx_->abortRequested.load());
    return result;
}

// The packets holding the marked samples, in the copied stream's time: from the one holding the
// start mark's sample to the one holding the end mark's last sample.
CopySpan EngineRun::copySpanOf(int i, const InputState& input) const {
    const AVStream* stream = input.selectedStream();
    const int rate = stream ? stream->codecpar->sample_rate : 0;
    const int64_t played = rate > 0 ? checkedPlayedSamples(input.inputFormat.get(), ctx_->inputPaths[i], rate) : -1;
    if (ctx_->spanSeconds[i] <= 0)
        return CopySpan::nothing();
    return CopySpan::ofMarks(stream, ctx_->cutFrom[i], ctx_->cutTo[i], played >= 0 ? played : kUntilTheStreamEnds,
                             leadPackets_, tailPackets_);
}

// The cut's frames come straight from the file by the index, the output is finished, and only
// an output that proves to hold the span is reported as converted.
EngineRun::Outcome EngineRun::cutExactMp3(int i, InputState& input, int stream,
                                           std::shared_ptr<const Mp3FrameIndex> frames) {
    const Mp3FrameIndex& index = *frames;
    const int rate = index.sampleRate();
    const int64_t played = index.playedSamples();
    const int64_t start = ctx_->cutFrom[i].sampleAt(rate, played);
    const int64_t end = std::min(ctx_->cutTo[i].sampleAt(rate, played), played);
    const std::optional<Mp3CutPlan> plan = planMp3Cut(index, start, end);
    if (!plan)
        return endRun(i, {AVERROR_INVALIDDATA, "no audio could be read in the chosen span"});
    ff::IoContextPtr source = ff::openReadFile(ctx_->inputPaths[i]);
    if (!source)
        return endRun(i, {AVERROR(EIO), "cannot read the file"});
    copier_.startInput();
    Mp3ExactCut cut(index, source.get(), input.inputFormat->streams[stream]->time_base, stream);
    StepError error = cut.write(
        *plan, ctx_->abortRequested, [&](AVPacket* packet) { return copier_.copyWhole(input, packet); },
        [&](double seconds) { updateProgress(i, seconds); });
    if (!error)
        error = finishOutput();
    if (error)
        return endRun(i, error);
    ctx_->position = double(end - start) / rate;
    if (ctx_->abortRequested.load())
        return Outcome::Next;
    return provenOrCopied(i, ctx_->startSeconds[i], std::move(frames));
}

// The pre-skip goes into the header, so the first kept packet is found before it is written;
// a start that cannot be placed leaves the cut to whole packets.
StepError EngineRun::planOggOpus(int i, InputState& input) {
    AVFormatContext* format = input.inputFormat.get();
    const int s = input.selectedAudioStream;
    const double origin = formatStartSeconds(format);
    oggOpus_ = std::make_unique<OggOpusCut>(format->streams[s], ctx_->cutFrom[i], ctx_->cutTo[i]);
    const double readFrom = ctx_->startSeconds[i] > 0
                                ? std::max(ctx_->startSeconds[i] + origin - OggOpusCut::prerollSeconds(), 0.0)
                                : origin;
    AVStream* out = outputFormat_->streams[input.streamSlots[s].outIndex];
    if (oggOpus_->plan(format, readFrom, out)) {
        oggOpus_.reset();
        method_ = CutMethod::Packets;
        exactRefused_ = true;
    }
    // Reading starts again where the plan did (a cut from 0 does not seek later).
    av_seek_frame(format, -1, std::llround(readFrom * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    return {};
}

// A cut whose span could not be laid out may have written nothing; it is made again.
template <typename OggCut>
InputResult EngineRun::copyOggPackets(int i, InputState& input, OggCut& cut) {
    copier_.startInput();
    const int stream = input.selectedAudioStream;
    const OggPacketRun::Write write = [&](AVPacket* packet) { return copier_.copyWhole(input, packet); };
    InputResult result = readPackets(input, *ctx_, [&](const AVPacket* packet) {
        updateProgress(i, copier_.position());
        return packet->stream_index == stream ? cut.take(packet, write) : StepResult{};
    });
    if (!result.runError && !ctx_->abortRequested.load())
        result.runError = cut.finish(write);
    return copiedSpan(result, cut.exact());
}

// The end of a copy whose packets a cut chose: an input that gave none has no audio in the span.
InputResult EngineRun::copiedSpan(InputResult result, bool audioExpected) {
    if (result.runError)
        return result;
    ctx_->position = copier_.position();
    if (!result.inputProblem)
        result.inputProblem = emptyResult(copier_.packetsOfInput() > 0, audioExpected, ctx_->abortRequested.load());
    return result;
}

// The first kept packet is found before the header, which carries the edit list's time scale;
// a start that cannot be placed leaves the cut to whole packets.
StepError EngineRun::planMp4Aac(int i, InputState& input) {
    AVFormatContext* format = input.inputFormat.get();
    mp4Aac_ = std::make_unique<Mp4AacCut>(format, input.selectedStream(), ctx_->cutFrom[i], ctx_->cutTo[i]);
    if (StepError refused = mp4Aac_->plan(format, outputFormat_.get())) {
        av_log(nullptr, AV_LOG_WARNING, "%s; cut to whole packets\n", refused.reason.c_str());
        mp4Aac_.reset();
        method_ = CutMethod::Packets;
        exactRefused_ = true;
    }
    return {};
}

InputResult EngineRun::copyMp4Aac(int i, InputState& input) {
    copier_.startInput();
    const Mp4AacCut::Write write = [&](AVPacket* packet) { return copier_.copyWhole(input, packet); };
    InputResult result = readPackets(input, *ctx_, [&](const AVPacket* packet) {
        updateProgress(i, copier_.position());
        return mp4Aac_->take(packet, write);
    });
    return copiedSpan(result);
}

InputResult EngineRun::recutLossless(int i, InputState& input) {
    const int stream = input.selectedAudioStream;
    const int rate = lossless_->sampleRate();
    const int64_t origin = std::llround(ctx_->inputStartTime * rate); // the window is in stream time
    lossless_->setWindow(origin + ctx_->cutFrom[i].sampleAt(rate, kUntilTheStreamEnds),
                         origin + ctx_->cutTo[i].sampleAt(rate, kUntilTheStreamEnds));
    InputResult result = readPackets(input, *ctx_, [&](const AVPacket* packet) {
        ctx_->position = lossless_->position();
        updateProgress(i, lossless_->position());
        return packet->stream_index == stream ? lossless_->take(packet) : StepResult{};
    });
    if (!result.runError && !ctx_->abortRequested.load())
        result.runError = lossless_->finish();
    if (result.runError)
        return result;
    ctx_->position = lossless_->position();
    if (!result.inputProblem)
        result.inputProblem = emptyResult(lossless_->samplesKept() > 0, true, ctx_->abortRequested.load());
    return result;
}

// An exact cut is reported only once the written file is seen to hold the span; otherwise the
// cut is made again from whole packets, and the note says so.
EngineRun::Outcome EngineRun::provenOrCopied(int i, double requestedStart, std::shared_ptr<const Mp3FrameIndex> index) {
    // A cut that could not be finished exactly is one of whole packets, not a failed check.
    if (StepError unfinished = finishExactCut()) {
        av_log(nullptr, AV_LOG_WARNING, "%s; cut again to whole packets\n", unfinished.reason.c_str());
    } else {
        const CutVerdict verdict =
            runCutCheck({outputPath_, ctx_->inputPaths[i], ctx_->cutFrom[i], ctx_->cutTo[i], std::move(index)});
        if (verdict.passed()) {
            ctx_->fileStatus[i].store(kStatusConverted);
            return Outcome::Next;
        }
        av_log(nullptr, AV_LOG_WARNING, "%s; cut again to whole packets\n", verdict.failure.reason.c_str());
        refusal_ = verdict.failure.reason;
    }
    ctx_->startSeconds[i] = requestedStart;
    return copyAfterRefusedExactCut(i);
}

EngineRun::Outcome EngineRun::copyAfterRefusedExactCut(int i) {
    lossless_.reset();
    oggOpus_.reset();
    oggVorbis_.reset();
    mp4Aac_.reset();
    copier_ = StreamCopier();
    headerWritten_ = false;
    exactRefused_ = true;
    return convertInput(i);
}

// A cut of whole packets is measured from the written file, and says how far its ends lie from
// the marks. One that misses asked audio at an end the source has audio beyond is made again
// with one more packet there: no asked sample may be lost to the rounding.
EngineRun::Outcome EngineRun::measuredPacketCut(int i, double requestedStart) {
    SourceReader source;
    if (StepError error = source.open(ctx_->inputPaths[i])) {
        markFailed(i, {error.code, "cannot measure the cut: " + error.reason});
        return Outcome::Next;
    }
    const int rate = source.sampleRate();
    const int64_t played = source.playedSamples();
    const int64_t length = played >= 0 ? played : kUntilTheStreamEnds;
    const int64_t start = ctx_->cutFrom[i].sampleAt(rate, length);
    const int64_t end = std::min(ctx_->cutTo[i].sampleAt(rate, length), length);
    const int64_t guess = std::llround((copier_.keptFrom() - packetOrigin_) * rate);
    PacketCutPlace place;
    if (StepError error = measurePacketCut(outputPath_, source, guess, place)) {
        markFailed(i, {error.code, "cannot measure the cut: " + error.reason});
        return Outcome::Next;
    }
    // A decoder may give nothing for the first packet it is fed: a cut of one packet plays
    // nothing until it has one more before it.
    if (place.played == 0 && widenings_ >= kMostWidenings) {
        markFailed(i, {AVERROR_INVALIDDATA, "no audio could be read in the chosen span"});
        return Outcome::Next;
    }
    // An end the source has no more audio past is not widened: the file ends there.
    const bool startMissed = place.played == 0 || (place.from > start && place.from > 0);
    const bool endMissed = place.to < end && copier_.reachedSpanEnd();
    if ((startMissed || endMissed) && widenings_ < kMostWidenings) {
        ++widenings_;
        leadPackets_ += startMissed;
        tailPackets_ += endMissed;
        return copyAgainWider(i, requestedStart);
    }
    outcome_.note((refusal_.empty() ? "" : "the exact cut did not pass its check (" + refusal_ + "); ") +
                  packetCutNote(place, start, end, rate));
    const int64_t lengthMs = played >= 0 ? played * 1000 / rate : 0;
    outcome_.shortWrite(packetCutShortfall(place, start, end, rate, ctx_->cutFrom[i].wholeMs(lengthMs),
                                           ctx_->cutTo[i].wholeMs(lengthMs)));
    ctx_->fileStatus[i].store(kStatusConverted);
    return Outcome::Next;
}

EngineRun::Outcome EngineRun::copyAgainWider(int i, double requestedStart) {
    copier_ = StreamCopier();
    headerWritten_ = false;
    ctx_->startSeconds[i] = requestedStart;
    return convertInput(i);
}

// What an exact cut still does to its finished file before the check: the muxer cannot write an
// MP4 edit's end nor iTunSMPB. A Vorbis span inside the packet holding its start cannot be laid
// out at all.
StepError EngineRun::finishExactCut() {
    if (oggVorbis_ && !oggVorbis_->exact())
        return {AVERROR_PATCHWELCOME, "the span lies inside one packet"};
    return mp4Aac_ ? mp4Aac_->finishFile(outputPath_) : StepError{};
}

StepError EngineRun::finishOutput() {
    if (!outputFormat_)
        return {};
    StepError error;
    if (headerWritten_) {
        if (encoder_) {
            error = encoder_->finish();
            ctx_->position = encoder_->position();
        }
        int ret = av_write_trailer(outputFormat_.get());
        if (ret < 0 && !error)
            error = stepFailure(ret, "cannot finish the output");
        AVFormatContext* out = outputFormat_.get();
        if (!(out->oformat->flags & AVFMT_NOFILE)) {
            ret = avio_closep(&out->pb);
            if (ret < 0 && !error)
                error = stepFailure(ret, "cannot close the output");
        }
    }
    outputFormat_.reset();
    return error;
}
