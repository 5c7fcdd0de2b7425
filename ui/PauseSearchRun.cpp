// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PauseSearchRun.h"

#include <QFile>
#include <algorithm>

#include "engine/peaks/PeakBuckets.h"

namespace {
// Runs a pause search on a std::thread and fetches its result by polling. The worker writes
// result_ and then sets done_; the timer sees the flag, joins the worker and only then reads
// result_, which is why result_ needs no lock. cancel_ goes the other way, handed to the finder by
// reference.
constexpr int kPollMs = 20;

PauseSearch findFromPeaksOrFile(const std::string& path, const Peaks& peaks, const PauseSettings& settings,
                                const std::atomic<bool>& cancel)
{
    return peaks.bucketCount() > 0 ? findPauses(path, peaks, settings, cancel)
                                   : findPausesInFile(path, settings, cancel);
}

PauseSearchRun::Finder& finder()
{
    static PauseSearchRun::Finder current = findFromPeaksOrFile;
    return current;
}
} // namespace

void PauseSearchRun::setFinder(Finder replacement)
{
    finder() = replacement ? std::move(replacement) : Finder(findFromPeaksOrFile);
}

Peaks wholePeaks(const PeakBuckets& buckets)
{
    Peaks peaks;
    const std::vector<PeakBuckets::Span> spans = buckets.knownSpans();
    // Complete means a single span from bucket 0 to at least the expected count. With 100
    // expected, spans 0 to 40 and 60 to 100 give an empty result, and so does 0 to 99 alone.
    if (spans.size() != 1 || spans[0].begin != 0 || spans[0].end < buckets.expectedCount())
        return peaks;
    peaks.format = buckets.format();
    const int perBucket = peaks.format.valuesPerBucket();
    peaks.values.resize(size_t(spans[0].end) * size_t(perBucket));
    // Buckets are laid end to end: with 4 values each, bucket 3 fills values 12 to 15.
    for (int64_t b = 0; b < spans[0].end; ++b)
        std::copy_n(buckets.bucket(b), perBucket, peaks.values.begin() + std::ptrdiff_t(b * perBucket));
    return peaks;
}

PauseSearchRun::PauseSearchRun(const QString& path, std::shared_ptr<const PeakBuckets> peaks,
                               const PauseSettings& settings, Completion completion, QObject* parent)
    : QObject(parent), completion_(std::move(completion))
{
    const std::string file = QFile::encodeName(path).toStdString();
    // The finder is copied here, on the constructing thread, so a later setFinder does not touch a
    // run already started.
    worker_ = std::thread([this, file, peaks = std::move(peaks), settings, find = finder()] {
        const Peaks whole = peaks ? wholePeaks(*peaks) : Peaks();
        result_ = find(file, whole, settings, cancel_);
        done_.store(true);
    });
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &PauseSearchRun::poll);
    poll_.start();
}

PauseSearchRun::~PauseSearchRun()
{
    // The flag is set before the join so that a finder watching it can stop early; destroying a
    // thread still joinable would terminate the program.
    cancel_.store(true);
    if (worker_.joinable())
        worker_.join();
}

void PauseSearchRun::poll()
{
    if (!done_.load())
        return;
    poll_.stop();
    worker_.join();
    // Also covers a cancel that arrived after the finder had already produced a full result.
    if (cancel_.load())
        result_.status = PauseSearch::Status::Cancelled;
    // The completion may destroy this run: it works on copies, and nothing follows it.
    const Completion completion = std::move(completion_);
    const PauseSearch result = result_;
    if (completion)
        completion(result);
}
