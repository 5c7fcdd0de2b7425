// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list of the parts under the strip: tick, number, start, end, length and title of each,
// read from the split editor's plan when the view asks. The tick, the title and the two
// times are edited through the editor, so each change is undoable; a start moves the point
// before the part, an end the point after it.

#include <QAbstractTableModel>

class SplitEditor;

class SplitPartsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Start, End, Length, Title, ColumnCount };

    explicit SplitPartsModel(SplitEditor& editor, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool setTime(int part, bool start, const QString& text);

    SplitEditor& editor_;
    int shownRows_ = 0;
};
