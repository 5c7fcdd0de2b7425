// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/EngineTestSupport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <limits>
#include <stdexcept>
#include <unistd.h>

#include "engine/ffmpeg/DecodeLoop.h"
#include "engine/ffmpeg/InputState.h"

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/log.h>
}

namespace {

// FFmpeg's own chatter (format dumps) is noise in test logs.
const bool quietFfmpeg = [] {
    // The level is global to the process, so it holds for later libav calls too; errors still get
    // through.
    av_log_set_level(AV_LOG_ERROR);
    return true;
}();

// Wraps text for the shell. A single quote cannot stand inside single quotes, so each one closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

// GoogleTest takes only letters, digits and underscores in parameter names, so cbr.mp3 becomes
// cbr_mp3. Names that differ only in punctuation come out the same, and one suite cannot hold
// both.
std::string testNameOf(const std::string& fileName) {
    std::string name = fileName;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Only builds the path and does not look for the file; madeMedia relies on that to name files that
// do not exist yet.
std::string mediaFile(const std::string& name) {
    const char* dir = std::getenv("SPLICER_MEDIA_DIR");
    if (!dir)
        throw std::runtime_error("SPLICER_MEDIA_DIR is not set");
    return std::string(dir) + "/" + name;
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "splicer-engine-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    // mkdtemp has written the real name over the six X's in place, so the pattern is copied only
    // after the call.
    dir_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload reports failure instead of throwing, which a destructor must not do.
    std::filesystem::remove_all(dir_, ignored);
}

// Writes a plan into the context. One context serves run after run in a process, so fields the
// plan does not mention, such as fades and level, are set back as well.
void fillContext(ConversionContext* ctx, const EngineJob& plan) {
    (void)quietFfmpeg;
    // The run record's path outlives the run, as the front end's does.
    static std::string outputPath;
    // Every output slot points into this one static string, so the next call changes what the
    // pointers of the previous plan refer to.
    outputPath = plan.output;
    const int count = static_cast<int>(plan.inputs.size());
    ctx->jobCount = count;
    ctx->inputCount = count;
    ctx->joinTotalSeconds = plan.joinTotalSeconds;
    ctx->fades = CutFades();
    ctx->levelFactor = 1;
    // Slots are filled only up to kMaxInputs, while jobCount and inputCount keep the plan's full
    // number.
    for (int i = 0; i < count && i < kMaxInputs; ++i) {
        ctx->inputPaths[i] = plan.inputs[i];
        ctx->outputPaths[i] = outputPath.c_str();
        // A join takes whole inputs and leaves its marks at zero. For a cut the end is derived:
        // start 2.0 and span 3.5 give 5.5.
        ctx->startSeconds[i] = plan.join ? 0 : plan.startSeconds;
        ctx->endSeconds[i] = plan.join ? 0 : plan.startSeconds + plan.spanSeconds;
        ctx->spanSeconds[i] = plan.join ? 0 : plan.spanSeconds;
        // The marks a plan makes of typed times: whole milliseconds.
        ctx->cutFrom[i] = MarkTime::fromMs(std::llround(ctx->startSeconds[i] * 1000));
        // Rounded, not truncated: 3.217 + 1.783 may land a hair below 5 as a double, and
        // truncating would then lose a millisecond from 5000.
        ctx->cutTo[i] = MarkTime::fromMs(std::llround(ctx->endSeconds[i] * 1000));
    }
    ctx->audioBitRate = plan.bitRate;
    ctx->audioSampleRate = plan.sampleRate;
    ctx->audioChannels = plan.channels;
    ctx->audioCodecId = AV_CODEC_ID_MP3;
    // Back to the values a fresh context holds, so an abort or progress left by an earlier run
    // does not reach this one.
    ctx->currentIndex = -1;
    ctx->abortRequested = 0;
    ctx->fileProgress = 0;
    ctx->isJoin = plan.join ? 1 : 0;
    ctx->reEncode = plan.reEncode ? 1 : 0;
    ctx->id3v2Version = plan.id3v2Version;
    ctx->losslessJoin = plan.losslessJoin ? 1 : 0;
    ctx->keptSpans.clear();
}

std::vector<int> statusesOf(const ConversionContext* ctx, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(ctx->fileStatus[i].load());
    return out;
}

// Runs through the shell, so callers quote their own paths. The exit status is dropped: a command
// that fails shows only as empty or short output.
std::string commandOutput(const std::string& command) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string out;
    char buffer[65536];
    size_t n;
    // Appends by count, not as a C string, because decoded audio is full of zero bytes.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The first match among container and stream tags wins, whatever the case of its key. The key goes
// into the pattern as it is, the value ends at the line break, and a missing tag reads the same as
// an empty one.
std::string tagOf(const std::string& path, const std::string& key) {
    const std::string text = probeText("-show_entries format_tags:stream_tags -of default=nw=1", path);
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("TAG:" + key + "=([^\n]*)", std::regex::icase)))
        return {};
    return match[1];
}

// Only the path is quoted; args may hold several options. The output keeps its final newline, so
// comparisons must include it.
std::string probeText(const std::string& args, const std::string& path) {
    return commandOutput("ffprobe -v error " + args + " " + quoted(path));
}

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

// Decodes the first audio stream to mono floats at its own rate. The options follow -i, so "-ss
// 295" decodes and discards up to that time instead of seeking, which keeps a reference exact to
// the sample.
DecodedAudio decodeAudio(const std::string& path, const std::string& outputOptions) {
    DecodedAudio audio;
    std::string rate = probeText("-select_streams a:0 -show_entries stream=sample_rate -of csv=p=0", path);
    // atoi stops at the newline; if the probe printed nothing the rate is 0.
    audio.rate = std::atoi(rate.c_str());
    std::string raw = commandOutput("ffmpeg -v error -nostdin -i " + quoted(path) + " " + outputOptions +
                                    " -map 0:a:0 -ac 1 -f f32le -c:a pcm_f32le -");
    // The stream has no header, so its size alone gives the count; a trailing partial sample is
    // dropped.
    audio.samples.resize(raw.size() / sizeof(float));
    if (!audio.samples.empty())
        std::memcpy(audio.samples.data(), raw.data(), audio.samples.size() * sizeof(float));
    return audio;
}

// Mean squared difference when sample n of part is laid over sample n + lag of whole. With
// partStart 4096 and lag -100, part's 4096 meets whole's 3996. The length must be above zero, as
// it is the divisor.
double lagError(const DecodedAudio& whole, const DecodedAudio& part, size_t partStart, size_t length, long lag) {
    const long first = static_cast<long>(partStart) + lag;
    // The sign is tested before the cast to size_t, where a negative start would wrap. Infinity
    // keeps an out-of-range lag from ever winning in bestLag.
    if (first < 0 || size_t(first) + length > whole.samples.size() || partStart + length > part.samples.size())
        return std::numeric_limits<double>::infinity();
    double sum = 0;
    for (size_t k = 0; k < length; ++k) {
        const double d = double(whole.samples[first + k]) - part.samples[partStart + k];
        sum += d * d;
    }
    return sum / double(length);
}

// Tries every lag from "from" to "to", both included. The cost is lags times length: 0.1 s either
// way at 44100 Hz with 4096 samples is 8821 lags, about 36 million steps.
long bestLag(const DecodedAudio& whole, const DecodedAudio& part, size_t partStart, size_t length, long from,
             long to) {
    long best = from;
    double bestError = std::numeric_limits<double>::infinity();
    for (long lag = from; lag <= to; ++lag) {
        const double error = lagError(whole, part, partStart, length, lag);
        // Strictly less, so the smallest lag wins a tie, as in silence. If no lag fits, "from" is
        // returned, so callers should check lagError as well.
        if (error < bestError) {
            bestError = error;
            best = lag;
        }
    }
    return best;
}

namespace {

// A WAV stream as a decoder writes it to a pipe: its format chunk gives rate, channels and the
// sample format (32-bit float or 16-bit integers), and the data runs to the end of the pipe (the
// size fields of a piped header are not to be trusted).
InterleavedAudio parsePipedWav(const std::string& raw) {
    InterleavedAudio audio;
    // memcpy because fields may lie at unaligned offsets. Neither reader checks bounds; the
    // callers do.
    auto u16 = [&](size_t at) {
        uint16_t v = 0;
        std::memcpy(&v, raw.data() + at, 2);
        return v;
    };
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, raw.data() + at, 4);
        return v;
    };
    int bits = 0;
    // Skips the RIFF word, the size and the WAVE word, to the first chunk.
    size_t at = 12;
    while (at + 8 <= raw.size()) {
        const std::string id = raw.substr(at, 4);
        if (id == "data") {
            at += 8;
            // The width comes from the format chunk, which must therefore stand before the data.
            // Any other width returns rate and channels without samples.
            if (bits == 32) {
                audio.samples.resize((raw.size() - at) / sizeof(float));
                if (!audio.samples.empty())
                    std::memcpy(audio.samples.data(), raw.data() + at, audio.samples.size() * sizeof(float));
            } else if (bits == 16) {
                // The cast to int16_t restores the sign: 0xC000 is -16384 and becomes -0.5.
                for (; at + 2 <= raw.size(); at += 2)
                    audio.samples.push_back(float(int16_t(u16(at))) / 32768.0f);
            }
            return audio;
        }
        // Offsets count from the chunk's id: 8 bytes of chunk header, 2 of format tag, then
        // channels at 10, rate at 12 and bits at 22. The tag is not read, so 32 bits are taken as
        // float.
        if (id == "fmt " && at + 24 <= raw.size()) {
            audio.channels = u16(at + 10);
            audio.rate = static_cast<int>(u32(at + 12));
            bits = u16(at + 22);
        }
        at += 8 + u32(at + 4);
    }
    // No data chunk was found, as when the command printed nothing: the result is empty, without
    // rate or channels.
    return {};
}

// One decoded frame appended to out as interleaved float, whatever its sample format.
void appendFrame(const AVFrame* frame, InterleavedAudio& out) {
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    const int channels = frame->ch_layout.nb_channels;
    const int bytes = av_get_bytes_per_sample(format);
    for (int n = 0; n < frame->nb_samples; ++n) {
        for (int c = 0; c < channels; ++c) {
            // Planar audio has one buffer per channel; packed audio has one for all. In packed
            // 16-bit stereo, sample 3 of channel 1 lies at byte (3 * 2 + 1) * 2 = 14.
            const uint8_t* at = planar ? frame->extended_data[c] + size_t(n) * bytes
                                       : frame->extended_data[0] + (size_t(n) * channels + c) * bytes;
            float value = 0;
            // Mapping to the packed twin lets one case serve both layouts.
            switch (av_get_packed_sample_fmt(format)) {
            // Unsigned 8-bit audio is centred on 128: 0 becomes -1 and 128 becomes 0.
            case AV_SAMPLE_FMT_U8: value = (float(*at) - 128) / 128.0f; break;
            case AV_SAMPLE_FMT_S16: value = float(*reinterpret_cast<const int16_t*>(at)) / 32768.0f; break;
            case AV_SAMPLE_FMT_S32: value = float(double(*reinterpret_cast<const int32_t*>(at)) / 2147483648.0); break;
            case AV_SAMPLE_FMT_FLT: value = *reinterpret_cast<const float*>(at); break;
            case AV_SAMPLE_FMT_DBL: value = float(*reinterpret_cast<const double*>(at)); break;
            // A format not listed adds zeros, so the sample count still holds.
            default: break;
            }
            out.samples.push_back(value);
        }
    }
}

// The ffmpeg command line's decode of path, given inputOptions, as a WAV stream.
InterleavedAudio decodeToWav(const std::string& inputOptions, const std::string& path) {
    // inputOptions stand before -i and so act on the reading and decoding side, where callers
    // switch off edit lists and skipping. Rate and channels stay as decoded.
    return parsePipedWav(commandOutput("ffmpeg -v error -nostdin " + inputOptions + " -i " + quoted(path) +
                                       " -map 0:a:0 -map_metadata -1 -bitexact -f wav -c:a pcm_f32le -"));
}

// What the first audio track of an MP4 file says of its presentation, read from its boxes.
struct Mp4AudioEdits {
    struct Edit {
        int64_t duration;  // movie time scale
        int64_t mediaTime; // media time scale; -1: an empty edit
    };
    // Zero means the header was not found; applyEdits then leaves the media as it is.
    uint32_t movieScale = 0, mediaScale = 0;
    // Kept apart from edits because a list without entries plays nothing, while no list plays
    // everything.
    bool hasList = false;
    std::vector<Edit> edits;
};

// Reads up to 8 bytes, and fewer if the data ends first. The uint8_t cast keeps bytes from 0x80 up
// from being sign-extended.
uint64_t bigEndian(const std::string& bytes, size_t at, int size) {
    uint64_t value = 0;
    for (int k = 0; k < size && at + size_t(k) < bytes.size(); ++k)
        value = value << 8 | uint8_t(bytes[at + size_t(k)]);
    return value;
}

// Calls visit(type, body, end) for each box in [from, to) of bytes.
template <typename Visit>
void forEachBox(const std::string& bytes, size_t from, size_t to, Visit visit) {
    // A box's size includes its header. Size 1 means that a 64-bit size follows the type, moving
    // the body to byte 16; size 0 means that the box runs to the end of the range.
    for (size_t at = from; at + 8 <= to;) {
        uint64_t size = bigEndian(bytes, at, 4);
        size_t body = at + 8;
        if (size == 1) {
            size = bigEndian(bytes, at + 8, 8);
            body = at + 16;
        } else if (size == 0) {
            size = to - at;
        }
        // A size smaller than its own header could keep the walk from advancing, and one past the
        // range would leave the parent box; either ends the walk.
        if (size < body - at || at + size > to)
            return;
        // Offsets are absolute, so a visitor can walk the box's children in the same bytes.
        visit(bytes.substr(at + 4, 4), body, size_t(at + size));
        at += size_t(size);
    }
}

// A header's time scale (mvhd, mdhd): after the version word and two dates.
uint32_t timeScaleOf(const std::string& bytes, size_t body) {
    // Version 1 has 8-byte dates, 4 + 8 + 8 = 20; version 0 has 4-byte ones, 4 + 4 + 4 = 12.
    return uint32_t(bigEndian(bytes, body + (bytes[body] == 1 ? 20 : 12), 4));
}

Mp4AudioEdits readAudioEdits(const std::string& bytes) {
    Mp4AudioEdits result;
    forEachBox(bytes, 0, bytes.size(), [&](const std::string& type, size_t body, size_t end) {
        if (type != "moov")
            return;
        forEachBox(bytes, body, end, [&](const std::string& type, size_t body, size_t end) {
            if (type == "mvhd")
                result.movieScale = timeScaleOf(bytes, body);
            // A media scale already set means that an audio track was taken; later tracks are
            // passed over.
            if (type != "trak" || result.mediaScale)
                return;
            // Collected apart from the result, because whether the track is audio is known only
            // once all its boxes are read, and the edit list may come before the handler.
            Mp4AudioEdits track;
            bool audio = false;
            forEachBox(bytes, body, end, [&](const std::string& type, size_t body, size_t end) {
                if (type == "mdia")
                    forEachBox(bytes, body, end, [&](const std::string& type, size_t body, size_t) {
                        if (type == "mdhd")
                            track.mediaScale = timeScaleOf(bytes, body);
                        if (type == "hdlr")
                            audio = bytes.substr(body + 8, 4) == "soun";
                    });
                if (type == "edts")
                    forEachBox(bytes, body, end, [&](const std::string& type, size_t body, size_t) {
                        if (type != "elst")
                            return;
                        track.hasList = true;
                        const bool wide = bytes[body] == 1;
                        // Two 8-byte times and a 4-byte rate make 20; with 4-byte times it is 12.
                        const size_t entry = wide ? 20 : 12;
                        for (uint64_t k = 0, n = bigEndian(bytes, body + 4, 4); k < n; ++k) {
                            const size_t at = body + 8 + size_t(k) * entry;
                            // The step through int32_t turns 0xFFFFFFFF into -1, the mark of an
                            // empty edit; without it a short entry would read as a huge media
                            // time.
                            const int64_t mediaTime = wide ? int64_t(bigEndian(bytes, at + 8, 8))
                                                           : int64_t(int32_t(bigEndian(bytes, at + 4, 4)));
                            // The rate is 16.16 fixed point, so 0x10000 is 1. applyEdits copies
                            // samples one for one and could not honour another rate.
                            if (bigEndian(bytes, at + entry - 4, 4) != 0x10000)
                                throw std::runtime_error("an edit at another rate than 1 is not read here");
                            track.edits.push_back({int64_t(bigEndian(bytes, at, wide ? 8 : 4)), mediaTime});
                        }
                    });
            });
            if (audio) {
                result.mediaScale = track.mediaScale;
                result.hasList = track.hasList;
                result.edits = track.edits;
            }
        });
    });
    return result;
}

// The presentation of every decoded sample: each edit in turn, an empty one as silence, a
// normal one as the media's samples from its media time for its duration. Times become decoded
// samples at the decoded rate, which is not the media's time scale in every file (HE-AAC
// counted at its core rate).
InterleavedAudio applyEdits(const InterleavedAudio& media, const Mp4AudioEdits& list) {
    if (!list.hasList || !list.movieScale || !list.mediaScale)
        return media;
    InterleavedAudio played{media.rate, media.channels, {}};
    const size_t ch = size_t(media.channels);
    for (const Mp4AudioEdits::Edit& edit : list.edits) {
        // The duration counts in the movie's scale: 2500 at 1000 per second is 110250 samples at
        // 44100 Hz.
        const int64_t length = std::llround(double(edit.duration) * media.rate / list.movieScale);
        if (edit.mediaTime < 0) {
            played.samples.insert(played.samples.end(), size_t(length) * ch, 0.0f);
            continue;
        }
        // The media time has its own scale: 1024 at 22050 is sample 2048 of audio decoded at 44100
        // Hz.
        const int64_t mediaTime = std::llround(double(edit.mediaTime) * media.rate / list.mediaScale);
        const size_t from = std::min(size_t(mediaTime), media.frames());
        // Clamped to what was decoded, so an edit reaching past the end plays short.
        const size_t to = std::min(size_t(mediaTime + length), media.frames());
        // Frames times channels, since samples are interleaved.
        played.samples.insert(played.samples.end(), media.samples.begin() + long(from * ch),
                              media.samples.begin() + long(to * ch));
    }
    return played;
}

bool isMp4(const std::string& bytes) { return bytes.size() >= 8 && bytes.substr(4, 4) == "ftyp"; }

} // namespace

// Checks the iTunSMPB tag against the edit list and the decoded length. An empty string means they
// agree; otherwise it says what differs.
std::string iTunesGaplessMismatch(const std::string& path) {
    const std::string text = probeText("-show_entries format_tags=iTunSMPB -of default=nw=1:nk=1", path);
    unsigned long long zero = 0, priming = 0, padding = 0, length = 0;
    // The fields are hexadecimal. The first is read only to reach the three after it.
    if (std::sscanf(text.c_str(), "%llx %llx %llx %llx", &zero, &priming, &padding, &length) != 4)
        return "no iTunSMPB";
    std::ifstream in(path, std::ios::binary);
    const Mp4AudioEdits list = readAudioEdits({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    // With a single edit and equal scales, its duration and media time share one unit and can be
    // compared with the tag directly.
    if (!list.hasList || list.edits.size() != 1 || list.movieScale != list.mediaScale)
        return "not one edit counted in samples";
    const InterleavedAudio media = decodeToWav("-ignore_editlist 1 -flags2 +skip_manual", path);
    std::string mismatch;
    // An empty edit's -1 becomes a huge unsigned number here and so shows as a mismatch.
    if (priming != uint64_t(list.edits[0].mediaTime))
        mismatch += "priming " + std::to_string(priming) + " against the edit's " + std::to_string(list.edits[0].mediaTime) + "; ";
    if (length != uint64_t(list.edits[0].duration))
        mismatch += "length " + std::to_string(length) + " against the edit's " + std::to_string(list.edits[0].duration) + "; ";
    // Together they must account for every decoded sample: 1024 + 44100 + 956 = 46080, for
    // example.
    if (priming + length + padding != media.frames())
        mismatch += "priming, length and padding against " + std::to_string(media.frames()) + " decoded";
    return mismatch;
}

// For MP4 the edits are applied by the code above, so the expected audio does not depend on
// FFmpeg's own handling of edit lists.
InterleavedAudio decodeAllChannels(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!isMp4(bytes))
        return decodeToWav("", path);
    // Every sample of every packet: neither the edit list nor iTunSMPB's priming applied.
    return applyEdits(decodeToWav("-ignore_editlist 1 -flags2 +skip_manual", path), readAudioEdits(bytes));
}

// A second decoder, independent of FFmpeg. It writes 16-bit samples, the other width parsePipedWav
// reads; if the tool is not installed the result is empty.
InterleavedAudio decodeWithOggdec(const std::string& path) {
    return parsePipedWav(commandOutput("oggdec --quiet --bits 16 --output - " + quoted(path)));
}

// Decodes with the engine's own reader, for comparison with the command-line decoders. Failure to
// open, or partway through, gives empty audio, so a partial decode is not mistaken for a whole
// one.
InterleavedAudio decodeThroughEngine(const std::string& path) {
    InterleavedAudio audio;
    InputState input;
    if (openBestAudio(input, path))
        return audio;
    const AVCodecContext* decoder = input.selectedDecoder();
    audio.rate = decoder->sample_rate;
    audio.channels = decoder->ch_layout.nb_channels;
    FrameReader reader(input.inputFormat.get(), input.selectedAudioStream, input.selectedDecoder());
    ff::FramePtr frame = ff::makeFrame();
    for (;;) {
        const FrameReader::Result next = reader.next(frame.get());
        if (next.status != FrameReader::Status::Frame)
            return next.status == FrameReader::Status::End ? audio : InterleavedAudio{};
        appendFrame(frame.get(), audio);
        av_frame_unref(frame.get());
    }
}

// Makes a media file once and reuses it; an empty string means that it could not be made. An
// existing file is returned without running the command, so a changed command needs a new name or
// the old file deleted.
std::string madeMedia(const std::string& name, const std::string& command, const std::string& input) {
    const std::string path = mediaFile(name);
    if (fileExists(path))
        return path;
    // Test processes run in parallel: each makes its own copy and the first rename wins.
    const std::string part = mediaFile("part" + std::to_string(getpid()) + "-" + name);
    std::string line = command;
    // Replaces each placeholder wherever it occurs. The values are already quoted, so the command
    // must not put quotes around them.
    for (auto [key, value] : {std::pair<std::string, std::string>{"{in}", quoted(input)}, {"{out}", quoted(part)}})
        for (size_t at; (at = line.find(key)) != std::string::npos;)
            line.replace(at, key.size(), value);
    // Success needs both a zero exit status and a file; otherwise the partial output is removed.
    if (std::system((line + " >/dev/null 2>&1").c_str()) != 0 || !fileExists(part)) {
        std::remove(part.c_str());
        return {};
    }
    // Part and target share a folder, so the rename puts the file in place in one step: other
    // processes see no file or a complete one.
    std::filesystem::rename(part, path);
    return path;
}
