// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ProgressReporter.h"

#include <algorithm>

#include "cli/CliTexts.h"
#include "model/MessageKeys.h"

namespace {
// Turns snapshots of a run into progress text. update() passes each usable snapshot to drawBar()
// or printLine(), which share the wording of describe(), and finish() closes a bar that was drawn.
constexpr int kBarWidth = 30;
}

std::string ProgressReporter::describe(const RunSnapshot& s, int partNumber, int partCount) {
    std::string text;
    if (s.fileProgress >= 0 && !s.currentFile.empty())
        text = cliText(key::currentFile) + " " + s.currentFile + " " + std::to_string(s.fileProgress) + "% " +
               cliText(key::fileDone) + "  ";
    // A part of a split ends here, with the part's number in place of the file count.
    if (partNumber > 0)
        return text + "part " + std::to_string(partNumber) + " " + cliText(key::filesDoneOf) + " " +
               std::to_string(partCount);
    // The index may be negative before the first file. Otherwise it equals the number of files
    // finished: index 1 of 3 reads as 1 of 3 done.
    int done = std::max(s.currentIndex, 0);
    return text + std::to_string(done) + " " + cliText(key::filesDoneOf) + " " + std::to_string(s.jobCount) +
           " " + cliText(key::files);
}

void ProgressReporter::update(const RunSnapshot& s) {
    if (s.fileProgress < 0)
        return; // the driver is still filling the run in
    if (terminal_)
        drawBar(s);
    else
        printLine(s);
}

void ProgressReporter::drawBar(const RunSnapshot& s) {
    // The last file may end below 100% in the engine's count; a finished run shows a full bar.
    int percent = s.phase == RunPhase::Succeeded ? 100 : std::clamp(s.fileProgress, 0, 100);
    // 40% fills 12 of the 30 places. With percent kept within 0 to 100, neither string below gets
    // a negative length.
    int filled = percent * kBarWidth / 100;
    err_ << "\r[" << std::string(filled, '#') << std::string(kBarWidth - filled, '-') << "] " << describe(s, partNumber_, partCount_)
         << "\033[K" << std::flush;
    barShown_ = true;
}

void ProgressReporter::printLine(const RunSnapshot& s) {
    // 47% falls in tenth 4, and nothing more is printed until the tenth or the file changes.
    int tenth = std::clamp(s.fileProgress, 0, 100) / 10;
    if (s.currentIndex == lastIndex_ && tenth == lastTenth_)
        return;
    lastIndex_ = s.currentIndex;
    lastTenth_ = tenth;
    err_ << describe(s, partNumber_, partCount_) << "\n" << std::flush;
}

void ProgressReporter::finish() {
    if (barShown_)
        err_ << "\n" << std::flush;
    // Cleared so that a second call adds no empty line.
    barShown_ = false;
}
