// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on the strip (audio only, by extension) and on the drop picture (anything).
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "waveform/AcceptedExtensions.h"
#include "waveform/FileDrop.h"
#include "tests/waveform/WaveformTestSupport.h"
#include "waveform/DropPicture.h"
#include "waveform/WaveformStrip.h"

namespace {

// Plays drags of file lists onto the waveform strip and the drop picture, and checks what they
// accept and which path they announce. The first tests pin down the two lookups on their own, by
// extension and by first local URL. The widget tests then send synthetic Qt events, mostly through
// one helper that reports whether the entry was accepted and what was recorded under
// "dropFileChange". That helper sends the drop only after an accepted entry, so one test sends a
// bare drop to cover the other order.
struct DropOutcome {
    bool entered = false;  // the drag was accepted as a copy
    QList<QVariant> announced;
};

DropOutcome dropOn(QWidget& target, const QStringList& paths)
{
    // Has to exist before the events are sent, because the announcements they cause are read back
    // from it.
    NotificationRecorder drops("dropFileChange");
    // Both events keep only a pointer to this object, so it must outlive them.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);

    DropOutcome outcome;
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    // Accepting the event is not enough: a target that switches the drag to another action, such
    // as a move, counts as refusing.
    outcome.entered = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    // As in a real drag, a target that refused the entry gets no drop.
    if (outcome.entered) {
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &drop);
    }
    outcome.announced = drops.objects;
    return outcome;
}

} // namespace

TEST(AcceptedExtensions, EightyLowerCaseExtensionsWithoutRepeats)
{
    // Adding or removing an accepted extension means changing both counts.
    EXPECT_EQ(acceptedAudioExtensionList().size(), 80);
    EXPECT_EQ(acceptedAudioExtensions().size(), 80);
    for (const QString& ext : acceptedAudioExtensionList())
        EXPECT_EQ(ext, ext.toLower());
}

// Only the part after the last dot decides, in any letter case: archive.tar.m4a passes as m4a,
// while song.mp3.txt fails as txt. Signs such as + and - belong to the extension.
TEST(AcceptedExtensions, PathTable)
{
    const struct { const char* path; bool accepted; } cases[] = {
        {"/music/song.mp3", true},
        {"/music/SONG.MP3", true},
        {"/music/Song.Flac", true},
        {"/music/track.mp+", true},
        {"/music/voice.amr-wb", true},
        {"/music/archive.tar.m4a", true},
        {"/music/notes.txt", false},
        {"/music/noextension", false},
        {"/music/.mp3", false},       // a hidden file's name, not an extension
        {"/music/song.mp3.txt", false},
        {"/music/video.mp4", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAcceptedAudioPath(c.path), c.accepted) << c.path;
}

TEST(FileDrop, FirstLocalPathTable)
{
    QMimeData noUrls;
    noUrls.setText("/music/song.mp3");
    QMimeData emptyList;
    // The URL format is present but holds no entry, so checking for the format alone does not
    // guarantee a first URL.
    emptyList.setData("text/uri-list", "");
    QMimeData remoteFirst;
    remoteFirst.setUrls({QUrl("https://example.com/song.mp3"), QUrl::fromLocalFile("/music/a.mp3")});
    QMimeData localFirst;
    // The space must come back unescaped, and the .txt shows that this lookup does not filter by
    // extension.
    localFirst.setUrls({QUrl::fromLocalFile("/music/a b.txt"), QUrl::fromLocalFile("/music/c.mp3")});

    const struct { const char* name; const QMimeData* mime; QString path; } cases[] = {
        {"no data", nullptr, ""},
        {"text only", &noUrls, ""},
        {"an empty list", &emptyList, ""},
        {"a web address first", &remoteFirst, ""}, // the local file behind it is not looked at
        {"a local file first", &localFirst, "/music/a b.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstLocalPath(c.mime), c.path) << c.name;
}

TEST(StripDrop, AcceptsAudioByExtensionAndAnnouncesTheFullPath)
{
    WaveformStrip view;
    const DropOutcome upper = dropOn(view, {"/music/Loud Song.MP3"});
    EXPECT_TRUE(upper.entered);
    // Stops the test here on an empty list, which the index below could not read.
    ASSERT_EQ(upper.announced.size(), 1);
    EXPECT_EQ(upper.announced[0].toString(), "/music/Loud Song.MP3");

    const DropOutcome mpPlus = dropOn(view, {"/music/a.mp+"});
    EXPECT_TRUE(mpPlus.entered);
    EXPECT_EQ(mpPlus.announced.size(), 1);
}

TEST(StripDrop, RefusesTextFilesFilesWithoutExtensionAndFolders)
{
    WaveformStrip view;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder's name passes the extension rule, so it can be refused only by looking at the
    // disk; that is why it is really created.
    const QString folder = dir.filePath("album.mp3");
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& path : {QString("/music/notes.txt"), QString("/music/README"), folder}) {
        const DropOutcome outcome = dropOn(view, {path});
        EXPECT_FALSE(outcome.entered) << path.toStdString();
        EXPECT_TRUE(outcome.announced.isEmpty()) << path.toStdString();
    }
}

TEST(StripDrop, OnlyTheFirstOfSeveralFilesCounts)
{
    WaveformStrip view;
    const DropOutcome mp3First = dropOn(view, {"/music/a.mp3", "/music/b.txt", "/music/c.wav"});
    EXPECT_TRUE(mp3First.entered);
    ASSERT_EQ(mp3First.announced.size(), 1);
    EXPECT_EQ(mp3First.announced[0].toString(), "/music/a.mp3");

    // A refused first file is not skipped in search of audio further on.
    const DropOutcome textFirst = dropOn(view, {"/music/b.txt", "/music/a.mp3"});
    EXPECT_FALSE(textFirst.entered);
    EXPECT_TRUE(textFirst.announced.isEmpty());
}

TEST(StripDrop, DropWithoutAcceptedEntryAnnouncesNothing)
{
    WaveformStrip view;
    NotificationRecorder drops("dropFileChange");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/music/b.txt")});
    // Sent directly, since dropOn would stop at the refused entry and never deliver the drop.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drops.objects.isEmpty());
}

TEST(DropPicture, TakesAnyFileAndAnnouncesTheFirst)
{
    DropPicture picture;
    // The strip refuses a list that starts with a text file; the picture takes it.
    const DropOutcome text = dropOn(picture, {"/music/notes.txt", "/music/a.mp3"});
    EXPECT_TRUE(text.entered);
    ASSERT_EQ(text.announced.size(), 1);
    EXPECT_EQ(text.announced[0].toString(), "/music/notes.txt");
}

TEST(DropPicture, RefusesWhatIsNotALocalFile)
{
    DropPicture picture;
    NotificationRecorder drops("dropFileChange");
    QMimeData mime;
    mime.setUrls({QUrl("https://example.com/song.mp3")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&picture, &enter);
    EXPECT_FALSE(enter.isAccepted());
}
