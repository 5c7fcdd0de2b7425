// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Progress of a run on stderr: a bar redrawn in place on a terminal, plain lines otherwise
// (one per file and per tenth of the work, so logs stay short). A run that is one part of a
// split counts the parts, not its one file.

#include <ostream>
#include <string>

#include "model/ConversionRun.h"

class ProgressReporter {
public:
    // partNumber > 0: the run is part partNumber of partCount of a split.
    ProgressReporter(std::ostream& err, bool terminal, int partNumber = 0, int partCount = 0)
        : err_(err), terminal_(terminal), partNumber_(partNumber), partCount_(partCount) {}
    void update(const RunSnapshot& s);
    void finish(); // ends the bar's line so later messages start on their own

    // "Converting a.wav 40% done  1 of 3 files done" from the message keys; for a part of a
    // split "Converting a.wav 40% done  part 3 of 10".
    static std::string describe(const RunSnapshot& s, int partNumber = 0, int partCount = 0);

private:
    void drawBar(const RunSnapshot& s);
    void printLine(const RunSnapshot& s);

    std::ostream& err_;
    bool terminal_;
    int partNumber_;
    int partCount_;
    bool barShown_ = false;
    int lastIndex_ = -2;
    int lastTenth_ = -2;
};
