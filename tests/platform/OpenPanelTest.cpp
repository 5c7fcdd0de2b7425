// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OpenPanel.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Checks the open panel through its completion callback. Answer hands out a callback that records
// how often it ran and with what; the callback points back at its Answer, which must therefore
// outlive the panel. With an OpenPanelResponder alive the answer arrives inside
// beginSheetModalForWindow. Otherwise a QFileDialog appears among the window's children, where the
// tests find it and accept or reject it themselves.
struct Answer {
    int calls = 0;
    int response = -1;
    QStringList paths;
    OpenPanelCompletion completion()
    {
        return [this](int r, const QStringList& p) { ++calls; response = r; paths = p; };
    }
};

// The "mp+" type has a character that is neither letter nor digit, and must reach the dialog's
// filter unchanged as *.mp+.
OpenPanelOptions audioFiles(bool multiple)
{
    OpenPanelOptions o;
    o.allowsMultipleSelection = multiple;
    o.allowedFileTypes = {"mp3", "flac", "mp+"};
    return o;
}

// Gives null when the window has no sheet. It returns a single dialog, so an old sheet must be
// gone before a new one is looked up.
QFileDialog* sheetOf(QWidget& window)
{
    return window.findChild<QFileDialog*>();
}

} // namespace

TEST(OpenPanel, ResponderAnswersAtOnceAndRecordsTheRequest)
{
    OpenPanelResponder panels;
    Answer chosen, cancelled;
    panels.choose({"/music/a.mp3", "/music/b.flac"});
    beginSheetModalForWindow(nullptr, audioFiles(true), chosen.completion());
    // Replaces the earlier choice for the next request; the first has already been answered.
    panels.cancel();
    beginSheetModalForWindow(nullptr, audioFiles(false), cancelled.completion());

    EXPECT_EQ(chosen.calls, 1);
    EXPECT_EQ(chosen.response, OpenPanelOK);
    EXPECT_EQ(chosen.paths, QStringList({"/music/a.mp3", "/music/b.flac"}));
    EXPECT_EQ(cancelled.calls, 1);
    EXPECT_EQ(cancelled.response, OpenPanelCancel);
    EXPECT_TRUE(cancelled.paths.isEmpty());
    ASSERT_EQ(panels.requests().size(), 2u);
    EXPECT_TRUE(panels.requests()[0].allowsMultipleSelection);
    EXPECT_EQ(panels.requests()[1].allowedFileTypes, QStringList({"mp3", "flac", "mp+"}));
}

TEST(OpenPanel, FileSheetIsWindowModalFilteredAndReturnsTheChosenFile)
{
    QTemporaryDir dir;
    const QString song = dir.filePath("song.mp3");
    // Leaves an empty file on disk, because ExistingFile mode accepts only a file that exists. The
    // temporary QFile closes it at the end of the statement.
    QFile(song).open(QIODevice::WriteOnly);
    QWidget window;
    window.show();
    Answer answer;

    beginSheetModalForWindow(&window, audioFiles(false), answer.completion());
    QFileDialog* sheet = sheetOf(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(answer.calls, 0); // the sheet answers later, not inside the call
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(sheet->nameFilters().join(' ').contains("*.mp3 *.flac *.mp+"));

    sheet->setDirectory(dir.path());
    sheet->selectFile(song);
    // QFileDialog makes accept() protected while QDialog has it public. The call is virtual, so
    // the file dialog's own version still runs, and the completion has been called by the time it
    // returns.
    static_cast<QDialog*>(sheet)->accept();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.response, OpenPanelOK);
    EXPECT_EQ(answer.paths, QStringList({song}));
}

TEST(OpenPanel, FolderSheetAndCancel)
{
    QTemporaryDir dir;
    QWidget window;
    window.show();
    OpenPanelOptions folders;
    folders.canChooseFiles = false;
    folders.canChooseDirectories = true;

    Answer chosen;
    beginSheetModalForWindow(&window, folders, chosen.completion());
    QFileDialog* sheet = sheetOf(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->fileMode(), QFileDialog::Directory);
    sheet->setDirectory(dir.path());
    sheet->selectFile(dir.path());
    static_cast<QDialog*>(sheet)->accept();
    ASSERT_EQ(chosen.response, OpenPanelOK);
    ASSERT_EQ(chosen.paths.size(), 1);
    // Compared as directories rather than strings, so a different spelling of the same path does
    // not matter; the missing trailing slash is checked separately.
    EXPECT_EQ(QDir(chosen.paths[0]), QDir(dir.path()));
    EXPECT_FALSE(chosen.paths[0].endsWith('/'));
    // An accepted sheet may still be a child of the window, and sheetOf could then find it instead
    // of the second one.
    delete sheet;

    Answer cancelled;
    beginSheetModalForWindow(&window, folders, cancelled.completion());
    sheetOf(window)->reject();
    EXPECT_EQ(cancelled.calls, 1);
    EXPECT_EQ(cancelled.response, OpenPanelCancel);
    EXPECT_TRUE(cancelled.paths.isEmpty());
}
