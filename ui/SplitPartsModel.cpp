// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SplitPartsModel.h"

#include "model/TimeCode.h"
#include "platform/Localization.h"
#include "ui/SplitEditor.h"

using platform::localized;

namespace {
QString timeText(int32_t ms) { return QString::fromStdString(msToTimeCode(ms)); }
} // namespace

SplitPartsModel::SplitPartsModel(SplitEditor& editor, QObject* parent) : QAbstractTableModel(parent), editor_(editor)
{
    // An undo may add or take several rows at once: then the view asks everything again.
    // With the rows as they were, only their texts changed, and an editor being committed
    // stays the view's.
    connect(&editor_, &SplitEditor::changed, this, [this] {
        if (rowCount() == shownRows_) {
            if (shownRows_ > 0)
                emit dataChanged(index(0, 0), index(shownRows_ - 1, ColumnCount - 1));
            return;
        }
        beginResetModel();
        shownRows_ = rowCount();
        endResetModel();
    });
}

// No points, no list: one part that is the whole file is not a split.
int SplitPartsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !editor_.hasPoints() ? 0 : editor_.plan().partCount();
}

int SplitPartsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SplitPartsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SplitPart part = editor_.plan().part(index.row());
    if (role == Qt::CheckStateRole && index.column() == Number)
        return part.ticked ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Number: return index.row() + 1;
    case Start: return timeText(part.startMs);
    case End: return timeText(part.endMs);
    case Length: return timeText(part.lengthMs());
    case Title: return QString::fromStdString(part.title);
    default: return {};
    }
}

bool SplitPartsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    const int part = index.row();
    if (role == Qt::CheckStateRole && index.column() == Number)
        return editor_.setTicked(part, value.toInt() == Qt::Checked);
    if (role != Qt::EditRole)
        return false;
    switch (index.column()) {
    case Title: return editor_.setTitle(part, value.toString());
    case Start: return setTime(part, true, value.toString());
    case End: return setTime(part, false, value.toString());
    default: return false;
    }
}

// The file's own ends stay where they are: the first part's start and the last part's end
// are not points. A time typed as it is shown leaves the point where it is, so a cue sheet's
// track start (on a frame, between two milliseconds) is not moved by an edit that changes
// nothing.
bool SplitPartsModel::setTime(int part, bool start, const QString& text)
{
    const int point = start ? part - 1 : part;
    const SplitPlan& plan = editor_.plan();
    const int32_t ms = parseLongTimeCodeToMs(text.trimmed().toStdString());
    if (ms < 0 || point < 0 || point >= int(plan.points().size()) ||
        plan.points()[size_t(point)].wholeMs(plan.durationMs()) == ms)
        return false;
    return editor_.movePoint(point, MarkTime::fromMs(ms));
}

QVariant SplitPartsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const keys[ColumnCount] = {"fgbh", "fgks", "fgjs", "fgcd", "fgbt"};
    return section >= 0 && section < ColumnCount ? localized(keys[section]) : QVariant();
}

Qt::ItemFlags SplitPartsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return flags;
    const int last = editor_.plan().partCount() - 1;
    switch (index.column()) {
    case Number: return flags | Qt::ItemIsUserCheckable;
    case Title: return flags | Qt::ItemIsEditable;
    case Start: return index.row() > 0 ? flags | Qt::ItemIsEditable : flags;
    case End: return index.row() < last ? flags | Qt::ItemIsEditable : flags;
    default: return flags;
    }
}
