// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the joiner list can be joined without re-encoding (a lossless splice of whole files),
// asked the same way by the command line's --copy and the joiner's settings and Start: the
// output takes the first file's extension, and every file must pass the splice's check.

#include <string>

struct JoinCopyCheck {
    std::string extension; // of the output: the first file's, as its add gave it
    std::string refusal;   // one line naming the file that stops the join, "" when none does
    bool ok() const { return refusal.empty(); }
};

// The joiner list as it is now; an empty list is refused. encodeLossyAgain: AAC, Vorbis and Opus
// pass too, to be encoded again whole.
JoinCopyCheck checkJoinCopy(bool encodeLossyAgain = false);
