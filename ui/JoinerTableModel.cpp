// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/JoinerTableModel.h"

#include "model/FileLists.h"
#include "model/MessageKeys.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "ui/JoinerLoudness.h"

#include <QMimeData>
#include <cmath>
#include <QTimer>
#include <QUrl>

using platform::localized;

namespace {

// A row dragged within the table carries its number; dragged out, it is a copy of its file.
const QString kRowType = QStringLiteral("application/x-splicer-joiner-row");

FileList& rows() { return FileLists::joinArray(); }

QString statusText(int32_t state)
{
    switch (state) {
    case 0: return localized(key::ready);
    case 1: return localized(key::done);
    case 2: return localized(key::failed);
    case kStateCancelled: return localized(key::cancelled);
    default: return QString();
    }
}

// "-23.4 LUFS"; "-inf LUFS" for silence, "?" for a file that could not be measured, nothing
// while the measure is still to come.
QString loudnessText(const JoinerLoudness* loudness, const std::string& path)
{
    const std::optional<double> lufs = loudness ? loudness->integratedLufs(path) : std::nullopt;
    if (!lufs)
        return QString();
    if (std::isnan(*lufs))
        return QStringLiteral("?");
    if (std::isinf(*lufs))
        return QStringLiteral("-inf LUFS");
    return QStringLiteral("%1 LUFS").arg(*lufs, 0, 'f', 1);
}

QVariant displayed(const ListedFile& item, int column, const JoinerLoudness* loudness)
{
    switch (column) {
    case JoinerTableModel::Source: return QString::fromStdString(item.inputFile());
    case JoinerTableModel::BeginTime: return QString::fromStdString(item.mBeginTime());
    case JoinerTableModel::EndTime: return QString::fromStdString(item.mEndTime());
    case JoinerTableModel::Status: return statusText(item.conversionState());
    case JoinerTableModel::Loudness: return loudnessText(loudness, item.inputFile());
    default: return {};
    }
}

} // namespace

QStringList droppedLocalFiles(const QMimeData* data)
{
    QStringList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    return paths;
}

JoinerTableModel::JoinerTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void JoinerTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

void JoinerTableModel::loudnessMeasured()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, Loudness), index(rowCount() - 1, Loudness), {Qt::DisplayRole});
}

int JoinerTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows().size());
}

int JoinerTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JoinerTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= rows().size())
        return {};
    const ListedFile& item = *rows()[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return displayed(item, index.column(), loudness_);
    if (role == Qt::CheckStateRole && index.column() == Source)
        return item.isSelected() != 0 ? Qt::Checked : Qt::Unchecked;
    return {};
}

QVariant JoinerTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const keys[ColumnCount] = {key::columnFile, key::columnBegin, key::columnEnd,
                                                      key::columnStatus, key::columnLoudness};
    return section >= 0 && section < ColumnCount ? localized(keys[section]) : QVariant();
}

// Not user-checkable: the tick shows what a run did, a click does not change it.
Qt::ItemFlags JoinerTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList JoinerTableModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), kRowType};
}

QMimeData* JoinerTableModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty() || size_t(indexes.first().row()) >= rows().size())
        return nullptr;
    const int row = indexes.first().row();
    auto* data = new QMimeData;
    data->setData(kRowType, QByteArray::number(row));
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(rows()[size_t(row)]->inputFile()))});
    return data;
}

// A move within the table is carried out by the drop itself; were the drag a move, the view
// would then remove the dragged row as well.
Qt::DropActions JoinerTableModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

Qt::DropActions JoinerTableModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

bool JoinerTableModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    return data != nullptr && (data->hasFormat(kRowType) || !droppedLocalFiles(data).isEmpty());
}

bool JoinerTableModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                    const QModelIndex& parent)
{
    if (data == nullptr || action == Qt::IgnoreAction)
        return false;
    if (data->hasFormat(kRowType))
        return moveDraggedRow(data, row, parent);
    // Dropped files go to the end, whatever row the drop pointed at. Each is probed and may be
    // refused with an alert: that waits until the drop has returned, so the file manager's
    // drag is not held up.
    const QStringList paths = droppedLocalFiles(data);
    if (paths.isEmpty())
        return false;
    QTimer::singleShot(0, this, [paths] {
        for (const QString& path : paths)
            platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("tableViewChange"), path);
    });
    return true;
}

bool JoinerTableModel::moveDraggedRow(const QMimeData* data, int row, const QModelIndex& parent)
{
    bool ok = false;
    const int from = data->data(kRowType).toInt(&ok);
    const int count = int(rows().size());
    if (!ok || from < 0 || from >= count)
        return false;
    // row -1 on an item: in its place; anywhere else: the end.
    int before = row >= 0 ? row : (parent.isValid() ? parent.row() : count);
    before = std::clamp(before, 0, count);
    if (before == from || before == from + 1)
        return false;
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), before);
    FileList& list = rows();
    auto item = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    const int to = before > from ? before - 1 : before;
    list.insert(list.begin() + to, std::move(item));
    endMoveRows();
    emit rowMoved(from, to);
    return true;
}
