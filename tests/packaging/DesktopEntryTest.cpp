// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop entry's MimeType list decides which files a file manager offers to open with
// Splicer: it must name the audio type of every extension the add step accepts, and nothing the
// add step would refuse (video, or a type none of whose extensions is accepted).

#include "waveform/AcceptedExtensions.h"

#include <QFile>
#include <QMimeDatabase>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

QStringList desktopEntryMimeTypes()
{
    QFile file(QStringLiteral(SPLICER_DESKTOP_ENTRY));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("MimeType=")))
            return line.mid(9).split(u';', Qt::SkipEmptyParts);
    }
    return {};
}

} // namespace

TEST(DesktopEntry, ListsTheAudioTypeOfEveryAcceptedExtension)
{
    const QStringList listed = desktopEntryMimeTypes();
    ASSERT_FALSE(listed.isEmpty());
    const QMimeDatabase db;
    for (const QString& extension : acceptedAudioExtensionList()) {
        for (const QMimeType& type : db.mimeTypesForFileName(QStringLiteral("x.") + extension)) {
            if (type.name().startsWith(QLatin1String("audio/"))) {
                EXPECT_TRUE(listed.contains(type.name()))
                    << type.name().toStdString() << " (." << extension.toStdString() << ")";
            }
        }
    }
}

TEST(DesktopEntry, ListsOnlyKnownNonVideoTypesOfAcceptedExtensions)
{
    const QMimeDatabase db;
    for (const QString& name : desktopEntryMimeTypes()) {
        const QMimeType type = db.mimeTypeForName(name);
        ASSERT_TRUE(type.isValid()) << name.toStdString();
        EXPECT_EQ(type.name().toStdString(), name.toStdString()) << "an alias, not the canonical type";
        EXPECT_FALSE(name.startsWith(QLatin1String("video/"))) << name.toStdString();
        bool accepted = false;
        for (const QString& suffix : type.suffixes())
            accepted = accepted || acceptedAudioExtensions().contains(suffix.toLower());
        EXPECT_TRUE(accepted) << name.toStdString() << " has no accepted extension";
    }
}
