// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliTexts.h"

#include <map>

#include "model/MessageKeys.h"

std::string cliText(std::string_view k) {
    static const std::map<std::string_view, const char*> texts = {
        {key::probeRefused, "This file cannot be used: it is not audio that can be read, it holds video, "
                            "or its length is unknown."},
        {key::badCutTimes, "The start and end times are not valid: use HH:MM:SS.mmm, with the start before "
                           "the end and neither past the end of the file."},
        {key::noOutputFolder, "Choose an output folder first."},
        {key::tooFewFiles, "Add at least two files to join."},
        {key::tooManyFiles, "Too many files for one join."},
        {key::runFailed, "The conversion failed."},
        {key::runSucceeded, "The conversion finished."},
        {key::done, "Done"},
        {key::writtenShort, "written, shorter than asked"},
        {key::missingAt, "%1 s missing at %2"},
        {key::missingInside, "%1 s missing inside the span"},
        {key::ready, "Ready"},
        {key::failed, "Failed"},
        {key::cancelled, "Cancelled"},
        {key::cancelQuestion, "Cancel the conversion?"},
        {key::currentFile, "Converting"},
        {key::fileDone, "done"},
        {key::filesDoneOf, "of"},
        {key::files, "files done"},
        {key::folderMissing, "The output folder does not exist."},
        {key::folderNotAFolder, "The output folder is a file, not a folder."},
        {key::folderNotWritable, "The output folder cannot be written to."},
        {key::outputNameUnusable, "No name can be found for the output file in this folder."},
        {key::outputNameTooLong, "The output file's name does not fit this folder's file system."},
        {key::outputNamesUsedUp, "Every numbered name for the output file is already taken in this folder."},
        {key::splitBadCount, "The number of parts must be at least 2 and fit the file's length."},
        {key::splitBadInterval, "The interval must be longer than zero and shorter than the file."},
        {key::splitPointOutside, "A split point lies outside the file."},
        {key::splitTimesOutOfOrder, "The split times are not in rising order."},
        {key::splitPartTooShort, "A part would be shorter than one frame of the file's codec."},
        {key::splitTooManyParts, "The split would make too many parts."},
        {key::splitNothingTicked, "No part is chosen to be written."},
        {key::splitNoPauses, "No pause was found that divides the file."},
        {key::cueUnreadable, "The cue sheet cannot be read."},
        {key::cueOtherFile, "The cue sheet describes another file."},
        {key::cueNoTracks, "The cue sheet holds no tracks."},
        {key::cueBeyondFile, "A track of the cue sheet starts past the end of the file."},
        {clikey::cancelled, "The conversion was cancelled."},
        {clikey::noSuchFile, "No such file."},
        {clikey::cueNotWritten, "The cue sheet cannot be written."},
        {clikey::pauseSearchFailed, "The file could not be searched for pauses."},
    };
    auto found = texts.find(k);
    return found == texts.end() ? std::string(k) : found->second;
}
