#pragma once
// Output file names: "<folder>/<base>.<ext>", numbered "_0", "_1", ... while a file or folder
// of that name exists, so no existing file is ever chosen.

#include <string>

// First free path of base.ext in folder.
std::string numberedOutputPath(const std::string& folder, const std::string& base, const std::string& ext);

// "<folder>/<fileName>(<startText>-<endText>).<extension>", numbered; the texts as the fields show them.
std::string cutOutputPath(const std::string& folder, const std::string& fileName, const std::string& extension,
                          const std::string& startText, const std::string& endText);

// "<folder>/join.mp3", numbered.
std::string joinOutputPath(const std::string& folder);

// Name without extension and extension without the dot of a path's last component.
struct FileNameParts {
    std::string name;
    std::string extension;
};
FileNameParts splitFileName(const std::string& path);
