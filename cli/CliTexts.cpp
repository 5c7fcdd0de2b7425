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
        {clikey::cancelled, "The conversion was cancelled."},
        {clikey::noSuchFile, "No such file."},
    };
    auto found = texts.find(k);
    return found == texts.end() ? std::string(k) : found->second;
}
