// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/probe/DataLength.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/ffmpeg/DecodeLoop.h"
#include "engine/ffmpeg/InputState.h"
#include "engine/ffmpeg/StreamStart.h"
#include "engine/mp3/Mp3FrameIndex.h"
#include "engine/ffmpeg/OpenInput.h"
#include "engine/probe/PlayedLength.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace {

// The tail read for the end of the last packets: more than two Ogg pages or FLAC frames.
constexpr int64_t kTailBytes = 32 * 1024;

const AVStream* firstAudio(const AVFormatContext* format) {
    for (unsigned s = 0; s < format->nb_streams; ++s)
        if (format->streams[s]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return format->streams[s];
    return nullptr;
}

bool named(const AVFormatContext* format, const char* name) { return std::strcmp(format->iformat->name, name) == 0; }

bool isPcm(AVCodecID codec) { return codec >= AV_CODEC_ID_PCM_S16LE && codec < AV_CODEC_ID_ADPCM_IMA_QT; }

// Samples a gapless decoder plays of an MP3 file: the LAME header's count where the file's size
// confirms it, else counted frame by frame.
std::optional<int64_t> mp3Samples(const std::string& path) {
    if (std::optional<int64_t> claimed = Mp3FrameIndex::claimedPlayedSamples(path))
        return claimed;
    if (std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(path))
        return index->playedSamples();
    return std::nullopt;
}

// The bytes of a chunk file's audio data that the file holds: the WAV "data" chunk or the AIFF
// "SSND" chunk's sound data, cut at the file's end.
std::optional<int64_t> pcmDataBytes(const std::string& path) {
    ff::IoContextPtr io = ff::openReadFile(path);
    if (!io)
        return std::nullopt;
    AVIOContext* pb = io.get();
    const int64_t fileSize = avio_size(pb);
    uint8_t head[12];
    if (fileSize <= 12 || avio_read(pb, head, 12) != 12)
        return std::nullopt;
    const bool wave = !std::memcmp(head, "RIFF", 4) && !std::memcmp(head + 8, "WAVE", 4);
    const bool aiff = !std::memcmp(head, "FORM", 4) && (!std::memcmp(head + 8, "AIFF", 4) || !std::memcmp(head + 8, "AIFC", 4));
    if (!wave && !aiff)
        return std::nullopt;
    while (!avio_feof(pb)) {
        uint8_t id[4];
        if (avio_read(pb, id, 4) != 4)
            break;
        const int64_t size = wave ? avio_rl32(pb) : avio_rb32(pb);
        const int64_t start = avio_tell(pb);
        if (wave && !std::memcmp(id, "data", 4)) {
            // A streamed file leaves the size at 0 or all ones: its data runs to the end.
            const int64_t present = std::max<int64_t>(fileSize - start, 0);
            return size == 0 || size == 0xFFFFFFFF ? present : std::min(present, size);
        }
        if (aiff && !std::memcmp(id, "SSND", 4)) {
            const int64_t offset = avio_rb32(pb);
            avio_rb32(pb); // block size
            const int64_t present = std::max<int64_t>(fileSize - (start + 8 + offset), 0);
            return std::min(present, std::max<int64_t>(size - 8 - offset, 0));
        }
        if (avio_seek(pb, start + size + (size & 1), SEEK_SET) < 0)
            break;
    }
    return std::nullopt;
}

// The end of the last packets of a FLAC or Ogg stream, in its time base: read from near the
// file's end and decoded, the first packet placed by its time stamp and its length, every one
// after it by the samples it decodes to. Neither a damaged last granule (which gives the last
// Ogg packets any time stamp and length) nor a last FLAC frame cut short by the file's end
// counts for more than a decoder makes of it.
std::optional<int64_t> endOfLastPackets(const std::string& path) {
    InputState input;
    if (openBestAudio(input, path, {.threadCount = 1}))
        return std::nullopt;
    AVFormatContext* format = input.inputFormat.get();
    const AVStream* stream = input.selectedStream();
    AVCodecContext* decoder = input.selectedDecoder();
    // The decoder drops nothing by itself: a lead-in it would drop (Opus pre-skip, which a cut
    // makes longer than a packet) lies before the first packet's end, where counting starts, and
    // the padding the last packet ends with is taken off below.
    decoder->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
    const int64_t size = format->pb ? avio_size(format->pb) : -1;
    if (size > kTailBytes && av_seek_frame(format, -1, size - kTailBytes, AVSEEK_FLAG_BYTE) < 0)
        return std::nullopt;
    ff::PacketPtr packet = ff::makePacket();
    ff::FramePtr frame = ff::makeFrame();
    if (!packet || !frame)
        return std::nullopt;
    std::optional<int64_t> end;
    int64_t decoded = 0;
    const FrameSink count = [&](const AVFrame* f) {
        const AVFrameSideData* skip = av_frame_get_side_data(f, AV_FRAME_DATA_SKIP_SAMPLES);
        const int64_t padding = skip && skip->size >= 8 ? int64_t(AV_RL32(skip->data + 4)) : 0;
        decoded += std::max<int64_t>(0, f->nb_samples - padding);
        return StepResult();
    };
    while (av_read_frame(format, packet.get()) >= 0) {
        const bool ours = packet->stream_index == stream->index;
        if (ours && end) {
            if (decodePacket(decoder, packet.get(), frame.get(), count).error)
                return std::nullopt;
        } else if (ours && packet->pts != AV_NOPTS_VALUE && packet->duration > 0) {
            end = packet->pts + packet->duration;
            decodePacket(decoder, packet.get(), frame.get(), [](const AVFrame*) { return StepResult(); });
        }
        av_packet_unref(packet.get());
    }
    if (!end || decodePacket(decoder, nullptr, frame.get(), count).error)
        return std::nullopt;
    return *end + av_rescale_q(decoded, AVRational{1, decoder->sample_rate}, stream->time_base);
}

// The end of the MP4 sample table's last packet that lies inside the file, in the stream's time
// base, and the longest packet's length.
struct TableEnd {
    int64_t end = 0;
    int64_t longest = 0;
};

std::optional<TableEnd> mp4TableEnd(const AVFormatContext* format, const AVStream* stream) {
    AVStream* indexed = const_cast<AVStream*>(stream); // FFmpeg 5.1 reads the index through a non-const stream
    const int count = avformat_index_get_entries_count(indexed);
    const int64_t fileSize = format->pb ? avio_size(format->pb) : -1;
    if (count < 2 || fileSize <= 0)
        return std::nullopt;
    TableEnd table;
    const AVIndexEntry* previous = nullptr;
    for (int k = 0; k < count; ++k) {
        const AVIndexEntry* entry = avformat_index_get_entry(indexed, k);
        if (!entry || entry->pos + entry->size > fileSize)
            break;
        if (previous)
            table.longest = std::max(table.longest, entry->timestamp - previous->timestamp);
        table.end = entry->timestamp + std::max<int64_t>(table.longest, 0);
        previous = entry;
    }
    if (!previous || table.longest <= 0)
        return std::nullopt;
    return table;
}

// What the data says of the stream's length in samples, and how far the header may lie from it
// without being wrong (an MP4 edit list ends inside the last packet).
struct DataSamples {
    int64_t samples = 0;
    int64_t slack = 0;
};

std::optional<DataSamples> samplesByData(const AVFormatContext* format, const AVStream* stream,
                                         const std::string& path, int rate) {
    const AVRational sampleBase{1, rate};
    const int64_t origin = streamStart(stream);
    const AVCodecParameters* par = stream->codecpar;
    if ((named(format, "wav") || named(format, "aiff")) && isPcm(par->codec_id) && par->block_align > 0) {
        if (std::optional<int64_t> bytes = pcmDataBytes(path))
            return DataSamples{*bytes / par->block_align, 0};
        return std::nullopt;
    }
    if (named(format, "flac") || named(format, "ogg")) {
        if (std::optional<int64_t> end = endOfLastPackets(path))
            return DataSamples{av_rescale_q(*end - origin, stream->time_base, sampleBase), 0};
        return std::nullopt;
    }
    if (std::strstr(format->iformat->name, "mp4")) {
        if (std::optional<TableEnd> table = mp4TableEnd(format, stream))
            return DataSamples{av_rescale_q(table->end - origin, stream->time_base, sampleBase),
                               av_rescale_q(table->longest, stream->time_base, sampleBase)};
    }
    return std::nullopt;
}

} // namespace

int64_t checkedPlayedSamples(const AVFormatContext* format, const std::string& path, int rate) {
    const AVStream* stream = firstAudio(format);
    if (!stream || rate <= 0)
        return -1;
    if (named(format, "mp3") && stream->codecpar->codec_id == AV_CODEC_ID_MP3) {
        if (std::optional<int64_t> samples = mp3Samples(path); samples && stream->codecpar->sample_rate == rate)
            return *samples;
    }
    const int64_t claimed = playedSamples(format, rate);
    const std::optional<DataSamples> data = samplesByData(format, stream, path, rate);
    if (!data || data->samples <= 0)
        return claimed;
    if (claimed < 0 || claimed > data->samples || claimed < data->samples - data->slack)
        return data->samples;
    return claimed;
}
