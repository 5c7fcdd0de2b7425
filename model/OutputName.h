// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Output file names: "<folder>/<base>.<ext>", numbered "_0", "_1", ... while an entry of that
// name exists (a file, a folder, a link even when dangling), so no existing file is chosen.
// A name longer than the folder's file system takes has its stem shortened; a folder that
// cannot be searched, or numbering that runs out, is refused before any run.

#include <cstdint>
#include <string>

struct OutputPath {
    std::string path;   // the free path; "" when refused
    std::string key;    // message key of the refusal; "" when ok
    std::string detail; // the system's reason, when it gave one
    bool ok() const { return key.empty(); }
};

// Numbered names stop here: "_<kMaxOutputNumber - 1>" is the last one tried.
inline constexpr int kMaxOutputNumber = 10000;

// "<folder>/<fileName>(<start>-<end>).<extension>", numbered; the times formatted from the
// parsed milliseconds, so no typed text reaches the name. fileName is shortened when needed.
OutputPath cutOutputPath(const std::string& folder, const std::string& fileName, const std::string& extension,
                         int32_t startMs, int32_t endMs);

// "<folder>/<NN> - <title>.<extension>", numbered: a titled part of a split. NN has `digits`
// digits (at least 2); the title is made safe for any file system (cleanFileName).
OutputPath partOutputPath(const std::string& folder, int number, int digits, const std::string& title,
                          const std::string& extension);

// A title as a name any file system takes: "/ \ : * ? \" < > |", NUL and other control
// characters become "_", and leading dots and spaces and trailing dots and spaces go (the
// length is fitted when the name is made).
std::string cleanFileName(const std::string& text);

// "<folder>/<fileName><tail>.<extension>", numbered: a file written again whole with something
// changed, which tail (such as "(-6.02dB)") says; tail stays whole when fileName is shortened.
OutputPath changedOutputPath(const std::string& folder, const std::string& fileName, const std::string& tail,
                             const std::string& extension);

// "<folder>/join.<extension>", numbered.
OutputPath joinOutputPath(const std::string& folder, const std::string& extension = "mp3");

// The first free numbered path after finalPath was found taken: the same stem and extension
// (and time suffix of a cut), numbered from 0. For a run whose name was taken meanwhile.
OutputPath nextFreeOutputPath(const std::string& finalPath);

// Name without extension and extension without the dot of a path's last component.
struct FileNameParts {
    std::string name;
    std::string extension;
};
FileNameParts splitFileName(const std::string& path);
