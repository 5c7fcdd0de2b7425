// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliTexts.h"

#include <array>
#include <map>
#include <optional>

#include "cli/EnglishTable.h"
#include "model/MessageKeys.h"

namespace {

// Where a terminal line reads better in other words than the window's alert, and the
// command line's own texts.
const std::map<std::string_view, const char*>& ownTexts() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. The map holds views of its keys, so the characters behind them must live as long.
    static const std::map<std::string_view, const char*> texts = {
        {key::probeRefused, "This file cannot be used: it is not audio that can be read, it holds video, "
                            "or its length is unknown."},
        {key::badCutTimes, "The start and end times are not valid: use HH:MM:SS.mmm, with the start before "
                           "the end and neither past the end of the file."},
        {key::noOutputFolder, "Choose an output folder first."},
        {key::runSucceeded, "The conversion finished."},
        {key::writtenShort, "written, shorter than asked"},
        {key::cancelQuestion, "Cancel the conversion?"},
        {key::currentFile, "Converting"},
        {key::files, "files done"},
        {clikey::cancelled, "The conversion was cancelled."},
        {clikey::noSuchFile, "No such file."},
        {clikey::cueNotWritten, "The cue sheet cannot be written."},
        {clikey::pauseSearchFailed, "The file could not be searched for pauses."},
        {clikey::gainNeedsReencode, "The gain of this file can only be changed by encoding it again (--reencode)."},
        {clikey::gainNoEncoder, "This file cannot be encoded again: there is no encoder of its codec for its "
                                "format."},
        {clikey::fadeNeedsReencode, "Fades on this file need its audio encoded again (--reencode): only MP3 and "
                                    "lossless files (WAV, AIFF, FLAC, ALAC, WavPack) are faded as they are."},
    };
    return texts;
}

// The keys whose text the command line shares with the window, word for word.
constexpr std::array kSharedKeys = {
    key::tooFewFiles, key::tooManyFiles, key::runFailed, key::done, key::ready, key::failed, key::cancelled,
    key::fileDone, key::filesDoneOf, key::folderMissing, key::folderNotAFolder, key::folderNotWritable,
    key::outputNameUnusable, key::outputNameTooLong, key::outputNamesUsedUp, key::splitBadCount,
    key::splitBadInterval, key::splitPointOutside, key::splitTimesOutOfOrder, key::splitPartTooShort,
    key::splitTooManyParts, key::splitNothingTicked, key::splitNoPauses, key::cueUnreadable, key::cueOtherFile,
    key::cueNoTracks, key::cueBeyondFile, key::missingAt, key::missingInside, key::fadesLongerThanCut,
};

// Goes from left to right and never reads its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<". An ampersand that starts none of the five entities is copied as it is.
std::string unescaped(std::string_view xml) {
    static const std::array<std::pair<std::string_view, char>, 5> entities = {
        {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}}};
    std::string text;
    for (size_t i = 0; i < xml.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : entities)
            if (xml.substr(i, entity.size()) == entity) {
                text += c;
                i += entity.size();
                replaced = true;
                break;
            }
        if (!replaced)
            text += xml[i++];
    }
    return text;
}

// The translation of message `id` in the English table (one line each there).
std::optional<std::string> englishText(std::string_view id) {
    const std::string_view table = kEnglishTable;
    // The closing quote and bracket belong to the search text, so an id that is only the beginning
    // of a longer one does not match it.
    const size_t message = table.find("<message id=\"" + std::string(id) + "\">");
    if (message == std::string_view::npos)
        return std::nullopt;
    const size_t end = table.find("</message>", message);
    const std::string_view open = "<translation>";
    const size_t from = table.find(open, message);
    const size_t to = table.find("</translation>", from);
    // When this message has no plain translation tag, the search runs on into a later message; the
    // closing tag found there lies past end, so the other message's text is not returned. A
    // missing opening tag makes both searches give npos.
    if (from == std::string_view::npos || to == std::string_view::npos || to > end)
        return std::nullopt;
    // The opening tag is 13 characters long: with from at 100 and to at 120, the text is the 7
    // characters starting at 113.
    return unescaped(table.substr(from + open.size(), to - from - open.size()));
}

} // namespace

// Tries the command line's own wording first, so it wins over the table for a key found in both.
// The table is searched only for keys listed in kSharedKeys; a new shared key must be added there,
// or its raw name is printed.
std::string cliText(std::string_view k) {
    if (auto own = ownTexts().find(k); own != ownTexts().end())
        return own->second;
    for (std::string_view shared : kSharedKeys)
        if (shared == k)
            if (std::optional<std::string> text = englishText(k))
                return *text;
    // Also reached when a shared key has no usable translation, so the caller gets the key itself
    // instead of an error.
    return std::string(k);
}
