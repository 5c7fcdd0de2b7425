// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The joiner table's rows, read from joinArray at the moment the view asks (no copy that can
// go stale): the file with its tick, begin and end times, status, and its integrated loudness
// once the background measure has it. Files dropped from outside
// are announced as "tableViewChange", one per file in drop order, once the drop has returned;
// rows dragged within the table move.

#include <QAbstractTableModel>
#include <QStringList>

class JoinerLoudness;

class JoinerTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Source, BeginTime, EndTime, Status, Loudness, ColumnCount };

    explicit JoinerTableModel(QObject* parent = nullptr);

    // Call after joinArray changed: the view asks everything again.
    void reload();
    // Where the loudness column reads from (none: the column stays empty).
    void setLoudness(const JoinerLoudness* loudness) { loudness_ = loudness; }
    // A file's loudness came in: the column is read again.
    void loudnessMeasured();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    // A row was dragged from `from` and now stands at `to`.
    void rowMoved(int from, int to);

private:
    const JoinerLoudness* loudness_ = nullptr;
    bool moveDraggedRow(const QMimeData* data, int row, const QModelIndex& parent);
};

// The local files of a drop, in drop order; other URLs are left out.
QStringList droppedLocalFiles(const QMimeData* data);
