// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3SpliceMeasure.h"

#include <cmath>
#include "engine/ffmpeg/DecodeLoop.h"
#include "engine/ffmpeg/InputState.h"
#include "engine/mp3/Mp3SpliceSamples.h"

namespace {

// The samples after a run that the new frames still reach: the transform's overlap into the
// next granule, and the synthesis filter's tail after it.
constexpr int64_t kSettling = 2 * 576;

struct Sums {
    double error = 0;
    double signal = 0;
    int64_t count = 0;
};

// The seam a played sample lies in, or -1; windows are in order.
class SeamWindows {
public:
    explicit SeamWindows(const std::vector<Mp3SeamError>& seams) : seams_(seams) {}
    int at(int64_t q) {
        while (next_ < seams_.size() && q >= seams_[next_].to)
            ++next_;
        return next_ < seams_.size() && q >= seams_[next_].from ? int(next_) : -1;
    }

private:
    const std::vector<Mp3SeamError>& seams_;
    size_t next_ = 0;
};

} // namespace

StepError measureMp3Splice(const std::string& path, const Mp3SplicePlan::Sources& sources, const Mp3SplicePlan& plan,
                           int channels, const std::atomic<uint8_t>& cancel, Mp3SpliceMeasure& measure) {
    measure = {};
    for (const Mp3SeamRun& run : plan.runs)
        measure.seams.push_back({std::max<int64_t>(0, plan.playedAt(run.first)),
                                 std::min(plan.played, plan.playedAt(run.end) + kSettling)});
    InputState written;
    if (StepError error = openBestAudio(written, path))
        return error;
    AVCodecContext* decoder = written.selectedDecoder();
    if (decoder->ch_layout.nb_channels != channels || decoder->sample_fmt != AV_SAMPLE_FMT_FLTP)
        return {AVERROR_INVALIDDATA, "the written file does not decode as its sources do"};
    FrameReader reader(written.inputFormat.get(), written.selectedAudioStream, decoder);
    Mp3SpliceSamples exact(sources, plan.pieces, channels);
    std::vector<Sums> sums(measure.seams.size());
    SeamWindows windows(measure.seams);
    ff::FramePtr frame = ff::makeFrame();
    std::vector<float> want;
    for (;;) {
        const FrameReader::Result got = reader.next(frame.get());
        if (got.status == FrameReader::Status::Failed)
            return got.error;
        if (got.status == FrameReader::Status::End || cancel.load())
            break;
        const int64_t from = measure.decoded, n = frame->nb_samples;
        measure.decoded += n;
        if (StepError error = exact.read(from, n, want))
            return error;
        for (int64_t i = 0; i < n; ++i) {
            const int seam = windows.at(from + i);
            for (int c = 0; c < channels; ++c) {
                const float g = reinterpret_cast<const float*>(frame->extended_data[c])[i];
                const float w = want[size_t(i * channels + c)];
                if (seam >= 0) {
                    sums[size_t(seam)].error += double(g - w) * double(g - w);
                    sums[size_t(seam)].signal += double(w) * double(w);
                    ++sums[size_t(seam)].count;
                } else if (g != w && measure.firstStray < 0) {
                    measure.firstStray = from + i;
                }
            }
        }
        av_frame_unref(frame.get());
    }
    for (size_t s = 0; s < sums.size(); ++s) {
        const double count = double(std::max<int64_t>(1, sums[s].count));
        measure.seams[s].errorRms = std::sqrt(sums[s].error / count);
        measure.seams[s].signalRms = std::sqrt(sums[s].signal / count);
    }
    return {};
}

std::string Mp3SpliceMeasure::fault(const Mp3SplicePlan& plan, int sampleRate) const {
    if (decoded != plan.played)
        return "the written file plays " + std::to_string(decoded) + " samples where its pieces hold " +
               std::to_string(plan.played);
    if (firstStray >= 0)
        return "the written file differs from its sources at " +
               std::to_string(double(firstStray) / sampleRate) + " s, away from any seam";
    return {};
}
