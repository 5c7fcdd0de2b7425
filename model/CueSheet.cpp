// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CueSheet.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "model/MessageKeys.h"
#include "model/OutputName.h"
#include "model/TextEncoding.h"
#include "model/TimeCode.h"
#include "model/Trimmed.h"

namespace {

// Sheet times count 75 frames to the second, so a minute is 4500 frames; the writing and the
// reading of times both rest on this figure.
constexpr int kFramesPerSecond = 75;

// The first word of a line, and the rest.
std::string_view nextWord(std::string_view& rest) {
    rest = trimmed(rest);
    // With no blank left, end is npos: the whole text becomes the word and rest becomes empty, so
    // a further call gives an empty word rather than failing.
    size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : trimmed(rest.substr(end));
    return word;
}

// A value: quoted up to the last quote of the line (titles may hold quotes), or one word.
std::string valueOf(std::string_view rest, std::string_view* after = nullptr) {
    rest = trimmed(rest);
    if (!rest.empty() && rest.front() == '"') {
        // Searching from the back keeps inner quotes: "a "b" c" WAVE gives a "b" c. When the
        // opening quote is the only one, close is 0 and everything after it is taken as the value.
        size_t close = rest.find_last_of('"');
        if (close > 0) {
            if (after)
                *after = trimmed(rest.substr(close + 1));
            return std::string(rest.substr(1, close - 1));
        }
        return std::string(rest.substr(1));
    }
    std::string_view word = nextWord(rest);
    if (after)
        *after = rest;
    return std::string(word);
}

// Compares byte by byte without regard to case. The casts matter because tolower is undefined for
// a negative char, which bytes outside ASCII can be.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The last component of a path written on any system.
std::string lastComponent(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string quotedForSheet(std::string text) {
    // The sheet is read line by line, so a line break inside a title would cut its value in two.
    // Inner quotes can stay, since valueOf reads up to the last one.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return "\"" + text + "\"";
}

// Holds what carries over from one line to the next: the outcome being built and the latest FILE
// name, which each following TRACK takes as its own.
struct Reader {
    CueOutcome out;
    std::string currentFile;

    // Returns false so that line() can record the refusal and end the reading in one statement.
    bool refuse(const char* key, std::string detail) {
        out.key = key;
        out.detail = std::move(detail);
        return false;
    }

    bool line(std::string_view text, int lineNumber) {
        std::string_view rest = text;
        const std::string_view command = nextWord(rest);
        CueSheet& sheet = out.sheet;
        // Points into the vector, so it must not be used after the push_back in the TRACK branch.
        // It also decides where TITLE and PERFORMER go: to the sheet before the first TRACK, to
        // the latest track afterwards.
        CueTrack* track = sheet.tracks.empty() ? nullptr : &sheet.tracks.back();
        if (sameWord(command, "FILE")) {
            currentFile = valueOf(rest);
            sheet.files.push_back(currentFile);
        } else if (sameWord(command, "TRACK")) {
            CueTrack next;
            next.number = std::atoi(std::string(nextWord(rest)).c_str());
            next.file = currentFile;
            if (currentFile.empty())
                return refuse(key::cueUnreadable, "line " + std::to_string(lineNumber) + ": TRACK before FILE");
            sheet.tracks.push_back(std::move(next));
        } else if (sameWord(command, "TITLE")) {
            (track ? track->title : sheet.title) = valueOf(rest);
        } else if (sameWord(command, "PERFORMER")) {
            (track ? track->performer : sheet.performer) = valueOf(rest);
        } else if (sameWord(command, "INDEX") && track) {
            const std::string_view number = nextWord(rest);
            const int64_t at = parseCueTime(nextWord(rest));
            if (at < 0)
                return refuse(key::cueUnreadable, "line " + std::to_string(lineNumber) + ": bad INDEX time");
            // Only index 01 sets the start. Another index, such as 00, still has its time checked,
            // but leaves startFrames alone.
            if (number == "01" || number == "1")
                track->startFrames = at;
        }
        return true; // REM, FLAGS, ISRC, CATALOG, ... say nothing about where tracks start
    }
};

} // namespace

// Minutes are not carried into hours. 10000 frames give 10000 / 4500 = 2 minutes, 133 % 60 = 13
// seconds and 10000 % 75 = 25 frames, so "02:13:25"; 75 minutes give "75:00:00".
std::string cueTime(int64_t frames) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(frames / (60 * kFramesPerSecond)),
                  static_cast<long long>(frames / kFramesPerSecond % 60), static_cast<long long>(frames % kFramesPerSecond));
    return text;
}

// Takes exactly three colon-separated numbers and gives -1 for anything else, including empty
// text, a sign or a blank. "02:13:25" gives (2 * 60 + 13) * 75 + 25 = 10000.
int64_t parseCueTime(std::string_view text) {
    int64_t fields[3] = {0, 0, 0};
    int field = 0;
    size_t digits = 0;
    for (char c : text) {
        if (c == ':') {
            // The increment comes before the next digit is stored, so a third colon is refused
            // before it could index past fields.
            if (digits == 0 || ++field > 2)
                return -1;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 6) {
            fields[field] = fields[field] * 10 + (c - '0');
            ++digits;
        } else {
            return -1;
        }
    }
    if (field != 2 || digits == 0 || fields[1] >= 60 || fields[2] >= kFramesPerSecond)
        return -1;
    return (fields[0] * 60 + fields[1]) * kFramesPerSecond + fields[2];
}

// The first refused line ends the reading. The outcome then has its key set and may still hold the
// tracks read before that line, so the key must be looked at before the sheet is used.
CueOutcome parseCueSheet(std::string_view bytes, const std::string& encoding) {
    Reader reader;
    DecodedText decoded = decodeText(bytes, encoding);
    if (!decoded.ok()) {
        reader.refuse(key::cueUnreadable, decoded.error);
        return reader.out;
    }
    reader.out.sheet.encoding = decoded.encoding;
    // A view into decoded, which therefore has to live until the loop is done.
    std::string_view text = decoded.text;
    int lineNumber = 0;
    while (!text.empty()) {
        size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!reader.line(line, ++lineNumber))
            return reader.out;
    }
    if (reader.out.sheet.tracks.empty())
        reader.refuse(key::cueNoTracks, "");
    return reader.out;
}

// All checks come before the first change to the plan, so a refused outcome carries a plan without
// points or titles.
PlanOutcome planFromCue(const CueSheet& sheet, const std::string& sourcePath, int32_t durationMs) {
    PlanOutcome out{SplitPlan(durationMs), "", ""};
    const std::string source = lastComponent(sourcePath);
    // Only last components are compared, so folders written in the sheet do not matter. One plan
    // splits one source, hence a single FILE with another name refuses the whole sheet.
    for (const std::string& file : sheet.files)
        if (!sameWord(lastComponent(file), source)) {
            out.key = key::cueOtherFile;
            out.detail = lastComponent(file);
            return out;
        }
    if (sheet.tracks.empty()) {
        out.key = key::cueNoTracks;
        return out;
    }
    // A lead-in before track 1 is a part of its own.
    const int64_t parts = int64_t(sheet.tracks.size()) + (sheet.tracks.front().startFrames > 0 ? 1 : 0);
    if (parts > kMostSplitParts)
        return tooManyParts(parts, kMostSplitParts, "in one split");
    // Starting at -1 lets the first track begin at frame 0, while each later one must begin after
    // the track before it; equal starts would leave a part with no length.
    int64_t previous = -1;
    for (const CueTrack& track : sheet.tracks) {
        const std::string name = "track " + std::to_string(track.number);
        if (track.startFrames < 0) {
            out.key = key::cueUnreadable;
            out.detail = name + " has no INDEX 01";
            return out;
        }
        if (track.startFrames <= previous) {
            out.key = key::splitTimesOutOfOrder;
            out.detail = name + " at " + cueTime(track.startFrames);
            return out;
        }
        if (MarkTime::fromCueFrames(track.startFrames) >= MarkTime::fromMs(durationMs)) {
            out.key = key::cueBeyondFile;
            out.detail = name + " at " + cueTime(track.startFrames) + ", file length " + msToTimeCode(durationMs);
            return out;
        }
        previous = track.startFrames;
    }
    // Each track starts at its frame exactly: 588 samples a frame at 44.1 kHz, so the tracks of
    // a disc's image are the disc's tracks, sample for sample.
    SplitPlan& plan = out.plan;
    const bool leadIn = sheet.tracks.front().startFrames > 0;
    if (leadIn)
        plan.setTicked(0, false);
    // Points are added in rising order, so each new part is the last one and its index is settled
    // when its title is set. Starts 0 and 10000 add one point and fill parts 0 and 1; starts 150
    // and 10000 add two and fill parts 1 and 2, part 0 being the unticked lead-in.
    for (size_t i = 0; i < sheet.tracks.size(); ++i) {
        const CueTrack& track = sheet.tracks[i];
        if (track.startFrames > 0)
            plan.addPoint(MarkTime::fromCueFrames(track.startFrames)); // inside and rising, checked above
        const int part = int(i) + (leadIn ? 1 : 0);
        plan.setTicked(part, true);
        plan.setTitle(part, track.title);
        // The sheet's performer stands in for a track that names none.
        plan.setPerformer(part, track.performer.empty() ? sheet.performer : track.performer);
    }
    plan.albumTitle = sheet.title;
    plan.albumPerformer = sheet.performer;
    return out;
}

std::string writeCueSheet(const SplitPlan& plan, const std::string& sourcePath) {
    std::ostringstream sheet;
    if (!plan.albumPerformer.empty())
        sheet << "PERFORMER " << quotedForSheet(plan.albumPerformer) << "\n";
    if (!plan.albumTitle.empty())
        sheet << "TITLE " << quotedForSheet(plan.albumTitle) << "\n";
    const std::string name = lastComponent(sourcePath);
    const bool mp3 = sameWord(splitFileName(name).extension, "mp3");
    sheet << "FILE " << quotedForSheet(name) << (mp3 ? " MP3" : " WAVE") << "\n";
    const std::vector<SplitPart> parts = plan.parts();
    // An unticked first part is taken for a lead-in and gets no TRACK. Track 01 then starts above
    // frame 0, from which planFromCue makes the unticked lead-in again. Later unticked parts are
    // still written, so the numbers run on without gaps.
    const size_t first = parts.size() > 1 && !parts.front().ticked ? 1 : 0;
    for (size_t i = first; i < parts.size(); ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", int(i - first + 1));
        sheet << "  TRACK " << number << " AUDIO\n";
        if (!parts[i].title.empty())
            sheet << "    TITLE " << quotedForSheet(parts[i].title) << "\n";
        // A performer equal to the album's is left out, since planFromCue fills it in from the
        // sheet's own PERFORMER line.
        if (!parts[i].performer.empty() && parts[i].performer != plan.albumPerformer)
            sheet << "    PERFORMER " << quotedForSheet(parts[i].performer) << "\n";
        // A point on a frame (one read from a sheet) is written back as that frame exactly.
        sheet << "    INDEX 01 " << cueTime(parts[i].start.nearestCueFrame()) << "\n";
    }
    return sheet.str();
}
