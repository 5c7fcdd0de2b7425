// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Progress of a run on stderr: a bar redrawn in place on a terminal, plain lines otherwise
// (one per file and per tenth of the work, so logs stay short).

#include <ostream>
#include <string>

#include "model/ConversionRun.h"

class ProgressReporter {
public:
    ProgressReporter(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
    void update(const RunSnapshot& s);
    void finish(); // ends the bar's line so later messages start on their own

    // "Converting a.wav 40% done  1 of 3 files done" from the message keys.
    static std::string describe(const RunSnapshot& s);

private:
    void drawBar(const RunSnapshot& s);
    void printLine(const RunSnapshot& s);

    std::ostream& err_;
    bool terminal_;
    bool barShown_ = false;
    int lastIndex_ = -2;
    int lastTenth_ = -2;
};
