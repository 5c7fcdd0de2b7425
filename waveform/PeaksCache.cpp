// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/PeaksCache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "engine/peaks/WaveformDataFile.h"

extern "C" {
#include <libavutil/adler32.h>
}

namespace {

constexpr quint64 kMagic = 0x534b4145504c5053; // "SPLPEAKS"
constexpr quint32 kEntryVersion = 2;
const QString kSuffix = QStringLiteral(".peaks");

using FileKey = FileStamp;

std::optional<FileKey> keyOf(const QString& path) { return PeaksCache::stamp(path); }

// A checksum that finds damage, cheap enough for a few MB on every open.
quint32 checksumOf(const char* bytes, qsizetype size) {
    return av_adler32_update(1, reinterpret_cast<const uint8_t*>(bytes), size_t(size));
}

} // namespace

QString PeaksCache::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/peaks");
}

std::optional<FileStamp> PeaksCache::stamp(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return FileStamp{info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch()};
}

PeaksCache::PeaksCache(QString folder, qint64 limitBytes) : folder_(std::move(folder)), limitBytes_(limitBytes) {}

QString PeaksCache::entryPath(const QString& path) const {
    const QByteArray name = QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    return folder_ + QLatin1Char('/') + QString::fromLatin1(name.toHex()) + kSuffix;
}

std::optional<Peaks> PeaksCache::load(const QString& path) const {
    const std::optional<FileKey> key = keyOf(path);
    QFile file(entryPath(path));
    if (!key || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One read of the whole entry; the peaks are parsed where they lie.
    const QByteArray entry = file.readAll();
    QDataStream in(entry);
    quint64 magic = 0;
    quint32 version = 0, checksum = 0;
    quint64 datSize = 0;
    FileKey stored;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kEntryVersion)
        return std::nullopt;
    in >> stored.path >> stored.size >> stored.modified >> checksum >> datSize;
    const qint64 datStart = in.device()->pos();
    if (in.status() != QDataStream::Ok || stored.path != key->path || stored.size != key->size ||
        stored.modified != key->modified || quint64(entry.size() - datStart) != datSize ||
        checksumOf(entry.constData() + datStart, qsizetype(datSize)) != checksum)
        return std::nullopt;
    std::string error;
    std::optional<Peaks> peaks = readWaveformDat({entry.constData() + datStart, size_t(datSize)}, error);
    if (peaks)
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime); // used now
    return peaks;
}

bool PeaksCache::save(const QString& path, const Peaks& peaks, const FileStamp& before) const {
    // Kept under the stamp the build began with: a change after this look makes the entry
    // simply not match the file any more.
    const std::optional<FileStamp> now = stamp(path);
    return now && *now == before && saveUnder(before, path, peaks);
}

bool PeaksCache::save(const QString& path, const Peaks& peaks) const {
    const std::optional<FileKey> key = keyOf(path);
    return key && saveUnder(*key, path, peaks);
}

bool PeaksCache::saveUnder(const FileStamp& stamped, const QString& path, const Peaks& peaks) const {
    const FileStamp* key = &stamped;
    if (!QDir().mkpath(folder_))
        return false;
    const std::string bytes = waveformDatBytes(peaks);
    const QByteArray dat(bytes.data(), qsizetype(bytes.size()));
    QSaveFile file(entryPath(path)); // whole or absent, even when two saves race
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out << kMagic << kEntryVersion << key->path << key->size << key->modified
        << checksumOf(dat.constData(), dat.size()) << quint64(dat.size());
    out.writeRawData(dat.constData(), int(dat.size()));
    if (out.status() != QDataStream::Ok || !file.commit())
        return false;
    trim();
    return true;
}

void PeaksCache::trim() const {
    // Newest first: everything past the limit is what was used longest ago.
    const QFileInfoList entries = QDir(folder_).entryInfoList({QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Time);
    qint64 total = 0;
    for (const QFileInfo& entry : entries) {
        total += entry.size();
        if (total > limitBytes_)
            QFile::remove(entry.absoluteFilePath());
    }
}
