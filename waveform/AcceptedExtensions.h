// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The audio file extensions Splicer takes from open panels and drops: one set for the
// cutter's open panel, the joiner's add panel, the joiner table and the waveform strip.

#include <QSet>
#include <QString>
#include <QStringList>

// The 80 lower-case extensions, without the dot, in their display order
// (for open-panel name filters such as "*.flac *.ra ...").
const QStringList& acceptedAudioExtensionList();

// The same extensions as a set, for membership tests.
const QSet<QString>& acceptedAudioExtensions();

// The extension of the last path component without the dot, or "" when it has none.
// A leading dot does not start an extension (".mp3" has none), matching how the
// desktop names hidden files.
QString pathExtension(const QString& path);

// Whether a dropped or chosen path names an audio file by its extension, compared
// without regard to case ("SONG.MP3" is accepted). Folders are never accepted.
bool isAcceptedAudioPath(const QString& path);
