// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>

#include "cli/ProgressReporter.h"

namespace {

// A snapshot of a run of three jobs. The index also serves as the number of files done in the
// expected lines.
RunSnapshot at(int index, int percent, const char* file = "b.flac") {
    RunSnapshot s;
    s.currentIndex = index;
    s.fileProgress = percent;
    s.jobCount = 3;
    s.currentFile = file;
    return s;
}

// 12 and 18 share a tenth, so one line covers both, while 20 opens the next. The empty name at
// index 3 leaves only the count.
TEST(ProgressReporter, PlainLinesPerFileAndTenthOnly) {
    std::ostringstream err;
    ProgressReporter progress(err, false);
    progress.update(at(-1, -1, ""));  // still filling: nothing
    progress.update(at(1, 12));
    progress.update(at(1, 18));       // same tenth: nothing
    progress.update(at(1, 20));
    progress.update(at(3, 100, ""));
    progress.finish();
    EXPECT_EQ(err.str(),
              "Converting b.flac 12% done  1 of 3 files done\n"
              "Converting b.flac 20% done  1 of 3 files done\n"
              "3 of 3 files done\n");
}

// The bar has 30 cells, so 50% fills 15. The newline comes from the first finish, and the second
// adds nothing.
TEST(ProgressReporter, TerminalBarIsRedrawnInPlaceAndEndedOnce) {
    std::ostringstream err;
    ProgressReporter progress(err, true);
    progress.update(at(0, 50, "a.mp3"));
    progress.finish();
    progress.finish();
    EXPECT_EQ(err.str(), "\r[###############---------------] Converting a.mp3 50% done  0 of 3 files done\033[K\n");
}

// Both reporters get the same snapshot and differ only in the terminal flag. 40% fills 12 of the
// 30 cells, and part 3 of 10 replaces the file count.
TEST(ProgressReporter, APartOfASplitCountsThePartsNotItsOneFile) {
    RunSnapshot s = at(0, 40, "long.flac");
    s.jobCount = 1;
    std::ostringstream plain, terminal;
    ProgressReporter lines(plain, false, 3, 10), bar(terminal, true, 3, 10);
    lines.update(s);
    bar.update(s);
    bar.finish();
    EXPECT_EQ(plain.str(), "Converting long.flac 40% done  part 3 of 10\n");
    EXPECT_EQ(terminal.str(), "\r[############------------------] Converting long.flac 40% done  part 3 of 10\033[K\n");
}

} // namespace
