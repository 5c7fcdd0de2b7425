// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ConversionWorker.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <string>
#include <utility>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include "model/FileLists.h"
#include "engine/ConversionContext.h"
#include "model/DiagnosticLog.h"
#include "engine/cut/EngineError.h"
#include "model/Mp3Fit.h"
#include "model/OutputSettings.h"
#include "engine/cut/Transcoder.h"

namespace {

ConversionWorker::Engine& engine() {
    static ConversionWorker::Engine e;
    return e;
}

// atoi's reading (leading blanks, a sign, digits up to the first non-digit, none gives 0),
// saturating where atoi's overflow would be undefined.
int32_t leadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX)
            return negative ? INT32_MIN : INT32_MAX;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// A join's bit rate is kbit/s. A larger figure is the bit/s a cutter add left in the shared
// profile; multiplied by 1000 it would ask LAME for 128,000 kbit/s.
int32_t joinBitRate(int32_t profileValue) {
    if (profileValue < 0 || profileValue > kMaxPlausibleKbps)
        profileValue = leadingInt(kJoinDefaultBitrate);
    return profileValue * 1000;
}

// Running total of a join in whole seconds, truncated after each addition; a bogus huge
// duration saturates instead of overflowing the int32.
int32_t truncatedSum(double seconds, int32_t total) {
    double sum = seconds + total;
    if (!(sum < 2147483647.0))
        return INT32_MAX;
    return sum > -2147483648.0 ? static_cast<int32_t>(sum) : INT32_MIN;
}

// A re-encoded cut keeps its own file's audio: the shared profile holds whatever the latest
// add in either view wrote (a joiner add leaves kbit/s and another file's rate). A record
// made without a probe has none, and the profile stands.
void useOwnAudio(ConversionContext* ctx, const ListedFile& item) {
    if (item.probedSampleRate() <= 0 || item.probedChannels() <= 0)
        return;
    ctx->audioBitRate = item.probedBitRate();
    ctx->audioChannels = item.probedChannels();
    ctx->audioSampleRate = item.probedSampleRate();
}

// own: the cut's record, nullptr for a join.
void readSettings(ConversionContext* ctx, const ListedFile* own) {
    const OutputSettings& setting = currentSetting();
    ctx->audioBitRate = leadingInt(setting.aBitrate());
    ctx->audioChannels = leadingInt(setting.aChannels());
    ctx->audioSampleRate = leadingInt(setting.aSamplerate());
    if (own)
        useOwnAudio(ctx, *own);
    diagnosticLog("abitrate:%d bps, ch:%d, sample:%d Hz", ctx->audioBitRate, ctx->audioChannels,
                  ctx->audioSampleRate);
}

// The seconds a cut holds: its span's, or those of the spans it keeps laid end to end.
double keptSeconds(const RunRequest& info, double start, double end, double length) {
    if (info.keptSpans().empty())
        return end - start;
    double seconds = 0;
    for (const MarkSpan& span : info.keptSpans())
        seconds += span.end.seconds(length) - span.start.seconds(length);
    return seconds;
}

void fillInput(ConversionContext* ctx, const RunRequest& info, int32_t i) {
    const ListedFile* item = FileLists::itemAt(i);
    ctx->inputPaths[i] = item->inputFile();
    ctx->outputPaths[i] = info.fullPath().c_str();
    const bool planned = info.isCutter() != 0 && info.hasSpan();
    // A record's own span is held in the record's milliseconds.
    ctx->cutFrom[i] = planned ? info.spanStart() : MarkTime::fromMs(std::llround(item->startTime()));
    ctx->cutTo[i] = planned ? info.spanEnd() : MarkTime::fromMs(std::llround(item->endTime()));
    ctx->startSeconds[i] = ctx->cutFrom[i].seconds(item->duration());
    ctx->endSeconds[i] = ctx->cutTo[i].seconds(item->duration());
    diagnosticLog("curNode.start:%f ms, curNode.end:%f ms", ctx->startSeconds[i] * 1000, ctx->endSeconds[i] * 1000);
    if (info.isCutter() != 0)
        ctx->spanSeconds[i] = keptSeconds(info, ctx->startSeconds[i], ctx->endSeconds[i], item->duration());
    else
        ctx->joinTotalSeconds = truncatedSum(static_cast<double>(item->endTime() / 1000.0f) * 1000, ctx->joinTotalSeconds);
    readSettings(ctx, info.isCutter() != 0 ? item : nullptr);
    ctx->audioCodecId = AV_CODEC_ID_MP3;
}

// Every re-encoded output is MP3. The profile holds what the last add probed, and a 96 kHz or
// 5.1 file would make LAME refuse the whole run at its end.
void fitToMp3(ConversionContext* ctx) {
    ctx->audioSampleRate = mp3SampleRateFor(ctx->audioSampleRate);
    ctx->audioChannels = mp3ChannelsFor(ctx->audioChannels);
}

bool anyMislabelledMp3(const ConversionContext* ctx) {
    return ctx->mp3HoldsMp2 || ctx->mp3HoldsAac || ctx->mp3HoldsPcm || ctx->mp3HoldsFlac;
}

} // namespace

void ConversionWorker::setEngine(Engine e) { engine() = std::move(e); }

void ConversionWorker::run(const RunRequest& info, const std::atomic<bool>* cancelled) {
    diagnosticLog("conversion(path:%s, isDirectly:%d)", info.fullPath().c_str(), info.isDirectly());
    ConversionContext* ctx = conversionContext();
    ctx->jobCount = FileLists::count();
    ctx->inputCount = FileLists::count();
    ctx->joinTotalSeconds = 0;
    ctx->fileProgress = -1;
    diagnosticLog("len:%d", ctx->inputCount);
    ctx->fades = info.isCutter() != 0 ? info.fades() : CutFades();
    ctx->levelFactor = info.isCutter() != 0 ? info.levelFactor() : 1;
    // The context has room for kMaxInputs; a longer list (which no plan lets through) goes to
    // the engine unfilled, and the engine refuses it as a whole.
    for (int32_t i = 0; i < ctx->inputCount && i < kMaxInputs; ++i)
        fillInput(ctx, info, i);
    ctx->currentIndex = -1;
    ctx->abortRequested = 0;
    // A cancel that came while the context was filled would be lost by the reset above.
    if (cancelled && cancelled->load())
        ctx->abortRequested = 1;
    ctx->fileProgress = 0;
    ctx->isJoin = info.isCutter() == 0 ? 1 : 0;
    ctx->id3v2Version = info.id3v2Version() == 3 || info.id3v2Version() == 4 ? info.id3v2Version() : 0;
    ctx->part = info.isCutter() ? info.part() : PartLabels();
    ctx->loudness = info.isCutter() ? LoudnessTarget::off() : info.loudness();
    if (ctx->isJoin) {
        ctx->audioBitRate = joinBitRate(ctx->audioBitRate);
        ctx->reEncode = 1;
    } else {
        ctx->reEncode = 0;
    }
    ctx->keptSpans = info.isCutter() ? info.keptSpans() : std::vector<MarkSpan>();
    ctx->losslessJoin = ctx->isJoin && info.losslessJoin() ? 1 : 0;
    ctx->encodeLossyAgain = info.encodeLossyAgain() ? 1 : 0;
    if (ctx->losslessJoin || !ctx->keptSpans.empty())
        ctx->reEncode = 0; // lossless audio encoded again as it is, never to MP3
    else if (anyMislabelledMp3(ctx))
        ctx->reEncode = 1;
    if (ctx->reEncode)
        fitToMp3(ctx);
    if (engine())
        engine()(ctx);
    else
        runConversion(ctx);
}
