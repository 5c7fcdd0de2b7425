// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/AcceptedExtensions.h"

#include <QFileInfo>

const QStringList& acceptedAudioExtensionList()
{
    static const QStringList list = {
        "flac", "ra", "midi", "ogg", "ape", "aac", "m4a", "aiff", "aif", "au",
        "ac3", "wav", "wma", "mp3", "mp2", "mpa", "amr", "alac", "wv", "tak",
        "tta", "dsf", "dff", "opus", "spx", "caf", "snd", "voc", "sln", "gsm",
        "pcm", "raw", "mka", "mpc", "ofr", "ofs", "shn", "la", "wvpk", "mid",
        "rmi", "kar", "adx", "dts", "eac3", "thd", "mlp", "w64", "rf64", "bwf",
        "oga", "ogx", "ogm", "sbc", "aptx", "qcp", "evrc", "smv", "awb", "amr-wb",
        "fl", "s8", "u8", "s16", "u16", "s24", "u24", "s32", "u32", "f32",
        "f64", "m4b", "m4p", "m4r", "mp+", "mp1", "mpp", "oma", "aa", "aax",
    };
    return list;
}

const QSet<QString>& acceptedAudioExtensions()
{
    static const QSet<QString> set(acceptedAudioExtensionList().begin(), acceptedAudioExtensionList().end());
    return set;
}

QString pathExtension(const QString& path)
{
    QString name = path;
    while (name.endsWith('/') && name.size() > 1)
        name.chop(1);
    name = name.mid(name.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

bool isAcceptedAudioPath(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    return acceptedAudioExtensions().contains(pathExtension(path).toLower());
}
