#include "CliTexts.h"

#include <map>

#include "MessageKeys.h"

std::string cliText(std::string_view k) {
    static const std::map<std::string_view, const char*> texts = {
        {key::probeRefused, "This file cannot be used: it is not audio that can be read, it holds video, "
                            "or its length is unknown."},
        {key::badCutTimes, "The start and end times are not valid: use HH:MM:SS.mmm, with the start not after "
                           "the end and neither past the end of the file."},
        {key::noOutputFolder, "Choose an output folder first."},
        {key::tooFewFiles, "Add at least two files to join."},
        {key::runFailed, "The conversion failed."},
        {key::runSucceeded, "The conversion finished."},
        {key::done, "Done"},
        {key::ready, "Ready"},
        {key::failed, "Failed"},
        {key::cancelQuestion, "Cancel the conversion?"},
        {key::currentFile, "Converting"},
        {key::fileDone, "done"},
        {key::filesDoneOf, "of"},
        {key::files, "files done"},
        {clikey::cancelled, "The conversion was cancelled."},
        {clikey::noSuchFolder, "The output folder does not exist or is not a folder."},
        {clikey::folderNotWritable, "The output folder is not writable."},
        {clikey::noSuchFile, "No such file."},
        {clikey::tooManyFiles, "A join takes at most 9999 files."},
    };
    auto found = texts.find(k);
    return found == texts.end() ? std::string(k) : found->second;
}
