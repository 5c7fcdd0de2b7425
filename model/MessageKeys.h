// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys of the user-visible texts. Shared steps return keys; each front end turns them into
// text (the desktop app through its translations, the command line through its own table).

#include <functional>
#include <string>
#include <string_view>

namespace key {
inline constexpr const char* probeRefused = "wx";      // added file cannot be used
inline constexpr const char* badCutTimes = "qcxsr";    // start/end do not parse, are not in order or pass the end
inline constexpr const char* fadesLongerThanCut = "qcfdl"; // fade-in and fade-out together last longer than the span
inline constexpr const char* levelNotForParts = "qcfdzy"; // fades or a gain set while split points are in place
inline constexpr const char* noOutputFolder = "mlbcz"; // output folder is empty
inline constexpr const char* tooFewFiles = "zslgwj";   // join with fewer than two files
inline constexpr const char* tooManyFiles = "wjgd";    // join with more files than one run takes
inline constexpr const char* runFailed = "jqsb";       // failure report
inline constexpr const char* runSucceeded = "jqcg";    // success report message
inline constexpr const char* done = "wc";              // success report title; status "converted"
inline constexpr const char* writtenShort = "xrbz";    // a cut written, but shorter than its span; where follows
inline constexpr const char* missingAt = "qsy";        // "%1 s missing at %2": seconds, then the time in the source
inline constexpr const char* missingInside = "qsnb";   // "%1 s missing inside the span", where unknown
inline constexpr const char* ready = "zb";             // status "ready"
inline constexpr const char* failed = "sb";            // status "failed"
inline constexpr const char* cancelled = "yqx";        // status "cancelled"
inline constexpr const char* cancelQuestion = "task";
inline constexpr const char* currentFile = "dqwj";     // progress line: before the file name
inline constexpr const char* fileDone = "wjwc";        // progress line: after the percentage
inline constexpr const char* filesDoneOf = "wjwczg";   // overall line: between done and total
inline constexpr const char* files = "wj1";            // overall line: after the total
inline constexpr const char* partOfParts = "fgdjg";    // overall line of a split: "part %1 of %2"
inline constexpr const char* partsWritten = "fgqbwc";  // split's success report: all %1 parts written to the folder
inline constexpr const char* partFailed = "fgdsb";     // split's failure report: part %1 of %2 failed
inline constexpr const char* partsKept = "fgybl";      // split stopped short: %1 of %2 parts written stay
inline constexpr const char* partsCancelled = "fgyqx"; // split's cancel report
inline constexpr const char* settingFormat = "szgs";   // settings dialog labels
inline constexpr const char* settingEncoder = "szbmq";
inline constexpr const char* settingBitrate = "szbtl";
inline constexpr const char* settingSample = "szcyl";
inline constexpr const char* settingChannel = "szsd";
inline constexpr const char* settingId3v2 = "szid3";     // label of the ID3v2 version box
inline constexpr const char* id3v2AsFirstFile = "szid3y"; // its first choice: the first file's version
inline constexpr const char* settingLoudness = "szxd";     // label of the loudness box
inline constexpr const char* loudnessOff = "szxdg";        // loudness box: left as it is
inline constexpr const char* loudnessPodcast = "szxdp";    // loudness box: -16 LUFS
inline constexpr const char* loudnessAudiobook = "szxda";  // loudness box: the audiobook preset
inline constexpr const char* loudnessNumber = "szxdn";     // loudness box: the number beside it
inline constexpr const char* columnFile = "hbwj";      // joiner table column titles
inline constexpr const char* columnBegin = "hbks";
inline constexpr const char* columnEnd = "hbjs";
inline constexpr const char* columnStatus = "hbzt";
inline constexpr const char* columnLoudness = "hbxd";  // integrated loudness, measured in the background
inline constexpr const char* folderMissing = "scmlbcz";      // output folder does not exist
inline constexpr const char* folderNotAFolder = "scmlbsml";  // output folder names a file
inline constexpr const char* folderNotWritable = "scmlbkx";  // output folder cannot be written
inline constexpr const char* outputNameUnusable = "wjmbky";  // the folder cannot be searched for a free name
inline constexpr const char* outputNameTooLong = "wjmgc";    // no name fits the file system, even shortened
inline constexpr const char* outputNamesUsedUp = "bhyj";     // every numbered name is taken
inline constexpr const char* splitBadCount = "fgfs";         // split: fewer than two parts
inline constexpr const char* splitBadInterval = "fgjg";      // split: an interval not inside the file's length
inline constexpr const char* splitPointOutside = "fgdyj";    // split: a point at or outside the file's ends
inline constexpr const char* splitTimesOutOfOrder = "fgsx";  // split: points or cue times that do not rise
inline constexpr const char* splitPartTooShort = "fgdd";     // split: a part shorter than one frame of the codec
inline constexpr const char* splitTooManyParts = "fgtdfs";   // split: more parts than one plan holds or the file fits
inline constexpr const char* splitNothingTicked = "fgwx";    // split: every part unticked
inline constexpr const char* partsNotAsOne = "ygbnxr";       // ticked parts as one file: the file cannot be spliced
inline constexpr const char* joinNotCopied = "hbbnfz";       // join without re-encoding: a file stops it
inline constexpr const char* splitNoPauses = "fgwtd";        // split at pauses: none found
inline constexpr const char* pauseSearchFailed = "tdsb";     // split at pauses: the file could not be searched
inline constexpr const char* cueUnreadable = "cuedq";        // cue sheet: cannot be read or decoded
inline constexpr const char* cueOtherFile = "cueqt";         // cue sheet: names another file than the source
inline constexpr const char* cueNoTracks = "cuewg";          // cue sheet: holds no track
inline constexpr const char* cueNotWritten = "cuebx";        // cue sheet: cannot be saved (or would replace the audio)
inline constexpr const char* cueBeyondFile = "cuecc";        // cue sheet: a track starts past the file's end
} // namespace key

// Turns a key into the user's text; a key without text shows as itself.
using Localiser = std::function<std::string(std::string_view key)>;

inline std::string keyAsText(std::string_view k) { return std::string(k); }
