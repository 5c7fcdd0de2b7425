// SPDX-License-Identifier: GPL-3.0-or-later
// The joiner table's model: rows read from the joiner list, drops of files, rows dragged.
#include "model/FileLists.h"
#include "platform/NotificationCenter.h"
#include "ui/JoinerTableModel.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class JoinerTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileLists::joinArray().clear();
        token = platform::NotificationCenter::defaultCenter().addObserver(
            QStringLiteral("tableViewChange"), [this](const QVariant& object) { posted << object.toString(); });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(token);
        FileLists::joinArray().clear();
    }

    static ListedFile& addRow(const std::string& path, int32_t state = 0, int32_t ticked = 1)
    {
        auto node = std::make_unique<ListedFile>();
        node->setInputFile(path);
        node->setMBeginTime("00:00:00.000");
        node->setMEndTime("00:00:10.000");
        node->setConversionState(state);
        node->setIsSelected(ticked);
        FileLists::joinArray().push_back(std::move(node));
        return *FileLists::joinArray().back();
    }

    std::vector<std::string> order() const
    {
        std::vector<std::string> paths;
        for (const auto& node : FileLists::joinArray())
            paths.push_back(node->inputFile());
        return paths;
    }

    JoinerTableModel model;
    QStringList posted;
    int token = 0;
};

TEST_F(JoinerTable, RowsShowTheListAsItIsNow)
{
    EXPECT_EQ(model.rowCount(), 0);
    addRow("/a b/é.mp3", 0);
    addRow("/b.wav", 1, 0);
    addRow("/c.flac", 2, 0);
    addRow("/d.ogg", -1);
    addRow("/e.m4a", kStateCancelled); // went through a join that was then cancelled
    EXPECT_EQ(model.rowCount(), 5); // read when asked: no copy to go stale
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.data(model.index(0, JoinerTableModel::Loudness)).toString(), ""); // no measure to read

    EXPECT_EQ(model.data(model.index(0, JoinerTableModel::Source)).toString(), QString::fromUtf8("/a b/é.mp3"));
    EXPECT_EQ(model.data(model.index(0, JoinerTableModel::BeginTime)).toString(), "00:00:00.000");
    EXPECT_EQ(model.data(model.index(0, JoinerTableModel::EndTime)).toString(), "00:00:10.000");
    const char* statuses[] = {"Ready", "Done", "Failed", "", "Cancelled"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(model.data(model.index(row, JoinerTableModel::Status)).toString(), statuses[row]) << row;
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // The tick shows what a run did; clicking it changes nothing.
    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(FileLists::joinArray()[1]->isSelected(), 0);
    EXPECT_FALSE(model.data(model.index(9, 0)).isValid());
}

// Dropped files are announced in drop order, with their paths unchanged, once the drop has
// returned; the row the drop pointed at does not matter.
TEST_F(JoinerTable, DroppedFilesArePostedInOrderAfterTheDrop)
{
    addRow("/first.mp3");
    const QStringList paths = {QString::fromUtf8("/tmp/with space/ü ß.flac"), "/tmp/b#1%20.wav",
                               QString::fromUtf8("/tmp/日本.mp3")};
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    urls.insert(1, QUrl("https://example.com/remote.mp3"));
    mime.setUrls(urls);

    EXPECT_TRUE(model.canDropMimeData(&mime, Qt::CopyAction, 0, 0, {}));
    EXPECT_TRUE(model.dropMimeData(&mime, Qt::CopyAction, 0, 0, {}));
    EXPECT_TRUE(posted.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, paths);

    QMimeData text;
    text.setText("not a file");
    EXPECT_FALSE(model.canDropMimeData(&text, Qt::CopyAction, -1, -1, {}));
    EXPECT_FALSE(model.dropMimeData(&text, Qt::CopyAction, -1, -1, {}));
    QMimeData remote;
    remote.setUrls({QUrl("https://example.com/x.mp3")});
    EXPECT_FALSE(model.dropMimeData(&remote, Qt::CopyAction, -1, -1, {}));
    QCoreApplication::processEvents();
    EXPECT_EQ(posted.size(), 3);
}

// A row dragged within the table moves there; nothing is added or lost.
TEST_F(JoinerTable, ADraggedRowMovesToWhereItIsDropped)
{
    for (const char* path : {"a", "b", "c", "d"})
        addRow(path);
    QSignalSpy moved(&model, &JoinerTableModel::rowMoved);
    struct Case {
        int from, row;
        bool onItem;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {0, -1, false, {"b", "c", "d", "a"}}, // below the last row
        {3, 0, false, {"a", "b", "c", "d"}},  // before the first
        {0, 2, true, {"b", "a", "c", "d"}},   // onto the third row: takes its place
        {2, 2, false, {"b", "a", "c", "d"}},  // where it already is
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMimeData> mime(model.mimeData({model.index(c.from, 0)}));
        ASSERT_TRUE(mime);
        const QModelIndex parent = c.onItem ? model.index(c.row, 0) : QModelIndex();
        model.dropMimeData(mime.get(), Qt::MoveAction, c.onItem ? -1 : c.row, 0, parent);
        EXPECT_EQ(order(), c.after) << c.from << "->" << c.row;
    }
    EXPECT_EQ(moved.size(), 3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(posted.isEmpty());
}

} // namespace
