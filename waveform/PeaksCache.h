// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finished peaks kept in the user's cache folder, one entry per audio file, keyed by the file's
// path, size and modification time, so a file opened again draws at once. An entry that does
// not match the file as it is now, or is damaged or foreign, is ignored (and later replaced).
// The folder is kept under a size limit by removing the entries used longest ago.

#include <QString>
#include <optional>

#include "engine/peaks/Peaks.h"

// What an entry is keyed by: the file as it was at one moment.
struct FileStamp {
    QString path; // absolute
    qint64 size = -1;
    qint64 modified = 0; // ms since the epoch
    bool operator==(const FileStamp&) const = default;
};

class PeaksCache {
public:
    // The file at `path` as it is now; nothing when it is not a regular file.
    static std::optional<FileStamp> stamp(const QString& path);

    static constexpr qint64 kDefaultLimitBytes = qint64(256) << 20;

    // <CacheLocation>/peaks
    static QString defaultFolder();

    explicit PeaksCache(QString folder = defaultFolder(), qint64 limitBytes = kDefaultLimitBytes);

    // The peaks of the audio file at `path`, when a valid entry for it exists; marks it used.
    std::optional<Peaks> load(const QString& path) const;
    // Stores the peaks of `path` and trims the folder to the limit; false when it cannot write.
    bool save(const QString& path, const Peaks& peaks) const;
    // The same for peaks built from the file as `before` found it: nothing is stored when the
    // file has changed since (the peaks would be kept under the new file's key).
    bool save(const QString& path, const Peaks& peaks, const FileStamp& before) const;
    // Where the entry of `path` lives.
    QString entryPath(const QString& path) const;

private:
    bool saveUnder(const FileStamp& key, const QString& path, const Peaks& peaks) const;
    void trim() const;

    QString folder_;
    qint64 limitBytes_;
};
