#include "OutputName.h"

#include <filesystem>

#include "CommonAction.h"

std::string numberedOutputPath(const std::string& folder, const std::string& base, const std::string& ext) {
    std::string candidate = folder + "/" + base + "." + ext;
    for (long counter = 0; CommonAction::fileExist(candidate); ++counter)
        candidate = folder + "/" + base + "_" + std::to_string(counter) + "." + ext;
    return candidate;
}

std::string cutOutputPath(const std::string& folder, const std::string& fileName, const std::string& extension,
                          const std::string& startText, const std::string& endText) {
    return numberedOutputPath(folder, fileName + "(" + startText + "-" + endText + ")", extension);
}

std::string joinOutputPath(const std::string& folder) { return numberedOutputPath(folder, "join", "mp3"); }

FileNameParts splitFileName(const std::string& path) {
    std::filesystem::path last = std::filesystem::path(path).filename();
    std::string extension = last.extension().string();
    if (!extension.empty())
        extension.erase(0, 1); // the dot
    return {last.stem().string(), extension};
}
