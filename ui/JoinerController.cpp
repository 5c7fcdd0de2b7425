// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/JoinerController.h"

#include "model/FileLists.h"
#include "model/JoinCopy.h"
#include "model/RunPlan.h"
#include "model/MessageKeys.h"
#include "platform/Alert.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "platform/OpenPanel.h"
#include "ui/JoinerSettingWindowController.h"
#include "ui/JoinerLoudness.h"
#include "ui/JoinerTableModel.h"
#include "ui/NamedPicture.h"
#include "ui/RunRefusal.h"
#include "ui/StartButton.h"
#include "ui_JoinerView.h"
#include "waveform/AcceptedExtensions.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QUrl>

using platform::localized;

namespace {

// The add step appends to the list in use and writes the joiner's default bit rate only
// while the joiner list is that list; a joiner add is one whichever view is shown.
class JoinerListInUse {
public:
    // wasCutter_ is read before the body switches lists; the other way round it would be false
    // every time and the cutter's list would not come back. A guard made while the joiner list is
    // already in use changes nothing at its end, so guards may nest.
    JoinerListInUse() : wasCutter_(!FileLists::joinArraySelected()) { FileLists::selectJoinArray(); }
    ~JoinerListInUse()
    {
        if (wasCutter_)
            FileLists::selectCutArray();
    }
    // A copy would run the destructor twice and could switch back to the cutter's list while the
    // first guard still needs the joiner's.
    JoinerListInUse(const JoinerListInUse&) = delete;
    JoinerListInUse& operator=(const JoinerListInUse&) = delete;

private:
    bool wasCutter_;
};

} // namespace

// The order matters: setupUi creates the widgets that the three set-up steps reach through ui_,
// and the model must exist before the table takes it. The view starts hidden, and nothing in this
// class shows it.
JoinerController::JoinerController(const Outlets& outlets, Host host, QObject* parent)
    : QObject(parent), o_(outlets), host_(std::move(host)), ui_(std::make_unique<Ui::JoinerView>()),
      model_(new JoinerTableModel(this))
{
    view_ = new QWidget(o_.place);
    ui_->setupUi(view_);
    view_->hide();
    setUpLook();
    setUpTable();
    connectActions();
    // Posted once the drop on the table has returned.
    observerTokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("tableViewChange"), [this](const QVariant& object) { onTableViewChange(object); }));
}

// The observer's callback holds this, so it has to be gone from the centre before the object is.
JoinerController::~JoinerController()
{
    auto& centre = platform::NotificationCenter::defaultCenter();
    for (int token : observerTokens_)
        centre.removeObserver(token);
}

void JoinerController::setUpLook()
{
    // The placeholder picture lies over the drop target; drops must reach what lies below.
    ui_->mImageViewBgTitleJoin->setAttribute(Qt::WA_TransparentForMouseEvents);
    setNamedPicture(ui_->mImageViewBgTitleJoin, "bg_title_join");

    // Controls without a named image of their own take the style's standard icons.
    QStyle* style = view_->style();
    ui_->mButJoinAdd->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    ui_->mButJoinRemove->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    ui_->mButJoinRemoveAll->setIcon(style->standardIcon(QStyle::SP_DialogResetButton));
    ui_->mButJoinMoveup->setIcon(style->standardIcon(QStyle::SP_ArrowUp));
    ui_->mButJoinMovedown->setIcon(style->standardIcon(QStyle::SP_ArrowDown));
    ui_->mButJoinSetting->setIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));
}

// Besides the tooltips this writes the start button's title.
void JoinerController::setDefaultTooltips()
{
    ui_->mButJoinAdd->setToolTip(localized("tjspwj"));
    ui_->mButJoinRemove->setToolTip(localized("sc"));
    ui_->mButJoinSetting->setToolTip(localized("cssz"));
    ui_->mTableView->setToolTip(localized("tfwjdzl"));
    ui_->mButJoinMoveup->setToolTip(localized("up"));
    ui_->mButJoinMovedown->setToolTip(localized("down"));
    o_.mButJoinConvert->setToolTip(startTooltip("hbcygwj"));
    o_.mButJoinConvert->setText(localized("start"));
}

void JoinerController::showLoaded(bool loaded)
{
    ui_->mImageViewBgTitleJoin->setVisible(!loaded);
}


void JoinerController::setUpTable()
{
    QTableView* table = ui_->mTableView;
    table->setModel(model_);
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDefaultDropAction(Qt::CopyAction);
    table->setDropIndicatorShown(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The source column takes the width the others leave. With the last section stretching as
    // well, the two would share the spare room.
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setSectionResizeMode(JoinerTableModel::Source, QHeaderView::Stretch);
    for (int column : {JoinerTableModel::BeginTime, JoinerTableModel::EndTime, JoinerTableModel::Status,
                       JoinerTableModel::Loudness})
        table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // After a row is dragged elsewhere the selection goes with it, so move up, move down and
    // remove act on the file just moved.
    connect(model_, &JoinerTableModel::rowMoved, this, [this](int, int to) { selectRow(to); });
    // Made here, before any action is connected, because reloadTable uses loudness_ without a null
    // check.
    loudness_ = new JoinerLoudness(this);
    model_->setLoudness(loudness_);
    connect(loudness_, &JoinerLoudness::measured, model_, &JoinerTableModel::loudnessMeasured);
}

void JoinerController::connectActions()
{
    // Ties a button to a method taking the sender. The handlers leave that argument unnamed and
    // unused, which is why the Delete shortcut below can pass the table instead of a button.
    auto bind = [this](QAbstractButton* button, void (JoinerController::*action)(QObject*)) {
        connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    bind(ui_->mButJoinAdd, &JoinerController::button_joiner_add);
    bind(ui_->mButJoinRemove, &JoinerController::button_joiner_remove);
    bind(ui_->mButJoinRemoveAll, &JoinerController::button_joiner_remove_all);
    bind(ui_->mButJoinMoveup, &JoinerController::button_joiner_moveup);
    bind(ui_->mButJoinMovedown, &JoinerController::button_joiner_movedown);
    bind(ui_->mButJoinSetting, &JoinerController::button_joiner_setting);
    bind(o_.mButJoinConvert, &JoinerController::button_joiner_convert);
    // WidgetShortcut limits Delete to the time the table itself has the focus; with a wider
    // context, deleting text in a field could remove a file from the list.
    auto* remove = new QShortcut(QKeySequence::Delete, ui_->mTableView, nullptr, nullptr, Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, [this] { button_joiner_remove(ui_->mTableView); });
}

void JoinerController::button_joiner_add(QObject*)
{
    platform::OpenPanelOptions options;
    options.allowsMultipleSelection = true;
    options.allowedFileTypes = acceptedAudioExtensionList();
    platform::beginSheetModalForWindow(o_.window, options, [this](int response, const QStringList& paths) {
        if (response == platform::OpenPanelOK)
            addFiles(paths);
    });
}

// A value that does not convert to text gives an empty string and is ignored like an empty path.
void JoinerController::onTableViewChange(const QVariant& object)
{
    const QString path = object.toString();
    if (!path.isEmpty())
        addFiles({path});
}

void JoinerController::addFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // The table is reloaded after each file, so its row shows and its loudness is queued before
    // the next one is probed. The result of addOne is not looked at: of three paths with the
    // second refused, the first and third are added.
    for (const QString& path : paths) {
        addOne(path);
        reloadTable();
    }
    afterListChanged();
}

bool JoinerController::addOne(const QString& path)
{
    {
        // The inner scope gives the cutter its list back as soon as the add is done, on the
        // refusal's early return too. A refused file therefore leaves joinerSetting_ as the last
        // accepted one set it.
        JoinerListInUse joinerList;
        if (host_.addAudioFile(QUrl::fromLocalFile(path)) != 0)
            return false;
    }
    // What OK chose in the settings dialog holds over what the add wrote.
    if (mJoinerSettingWC)
        mJoinerSettingWC->applyChoice();
    // Taken last, so that the copy holds what the add wrote with the dialog's choice already laid
    // over it.
    joinerSetting_ = std::make_unique<OutputSettings>(currentSetting());
    return true;
}

// The view counts as loaded while the list holds a file: an empty list shows its hint picture.
void JoinerController::afterListChanged()
{
    host_.setFileLoaded(!FileLists::joinArray().empty());
}

// Every file listed is measured once, in the background; the column fills in as they come.
void JoinerController::reloadTable()
{
    model_->reload();
    // The whole list is passed at each reload; request drops the paths it already knows, so just
    // the new ones are queued.
    for (const auto& item : FileLists::joinArray())
        loudness_->request(item->inputFile());
}

// Gives -1 when nothing is selected. The table allows a single selected row, so the first is the
// one. Callers use the row number directly as the index into the joiner list.
int JoinerController::selectedRow() const
{
    const QModelIndexList rows = ui_->mTableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void JoinerController::selectRow(int row)
{
    // Two steps: the first highlights the whole row, the second moves the current index there
    // without touching the selection, so the arrow keys go on from this row.
    ui_->mTableView->selectionModel()->select(model_->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ui_->mTableView->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

void JoinerController::button_joiner_remove(QObject*)
{
    const int row = selectedRow();
    FileList& list = FileLists::joinArray();
    // The row is checked against the list itself, not the table, before erasing; with no selection
    // the list stays as it is and the table is merely reloaded.
    if (row >= 0 && size_t(row) < list.size()) {
        list.erase(list.begin() + row);
        afterListChanged();
    }
    reloadTable();
}

// The loudness results are kept by path and not cleared here, so a file added again later is not
// measured a second time.
void JoinerController::button_joiner_remove_all(QObject*)
{
    FileLists::joinArray().clear();
    afterListChanged();
    reloadTable();
}

void JoinerController::button_joiner_moveup(QObject*)
{
    moveSelected(-1);
}

void JoinerController::button_joiner_movedown(QObject*)
{
    moveSelected(+1);
}

// Swaps the selected file with its neighbour. In a list of three, row 0 with step -1 gives target
// -1 and row 2 with step +1 gives target 3; both return unchanged. Without a selection row is -1,
// and step +1 would give the valid target 0, hence the separate test of row.
void JoinerController::moveSelected(int step)
{
    const int row = selectedRow();
    const int target = row + step;
    FileList& list = FileLists::joinArray();
    if (row < 0 || target < 0 || size_t(target) >= list.size())
        return;
    std::swap(list[size_t(row)], list[size_t(target)]);
    reloadTable();
    // Selected after the reload and at the new place, so pressing the button again carries the
    // same file further.
    selectRow(target);
}

void JoinerController::button_joiner_setting(QObject*)
{
    // The dialog is made once and kept, so its fields and the last accepted choice survive from
    // one opening to the next.
    if (!mJoinerSettingWC)
        mJoinerSettingWC = std::make_unique<JoinerSettingWindowController>(o_.window);
    // Checked at every opening, as the list may have changed. An empty text offers the copy; any
    // other text disables it and is shown as the reason, with an empty list having a reason of its
    // own.
    const JoinCopyCheck copy = checkJoinCopy();
    mJoinerSettingWC->offerCopy(FileLists::joinArray().empty() ? localized("bzxbmwj")
                                                               : QString::fromStdString(copy.refusal));
    mJoinerSettingWC->runModal(localized("cssz"));
}

// The run reads the shared profile: give it the joiner's settings, whatever the cutter wrote
// since the last joiner add.
void JoinerController::restoreJoinSettings()
{
    // The copy goes back first and the dialog's choice over it: an OK pressed after the last add
    // is not in the copy and would otherwise be lost.
    if (joinerSetting_)
        currentSetting() = *joinerSetting_;
    if (mJoinerSettingWC)
        mJoinerSettingWC->applyChoice();
}

// A join without re-encoding is checked again: the list may have changed since OK chose it.
void JoinerController::button_joiner_convert(QObject*)
{
    // Lives until the method returns. Since showProgressWindow comes back only after the run has
    // ended, the joiner list stays in use for the whole run.
    JoinerListInUse joinerList;
    std::string copyExtension;
    // With fewer than two files the copy check is skipped and copyExtension stays empty; whether
    // such a list can run is left to planJoin.
    if (mJoinerSettingWC && mJoinerSettingWC->copy() && FileLists::joinArray().size() >= 2) {
        const JoinCopyCheck copy = checkJoinCopy();
        if (!copy.ok())
            return showRefusal(key::joinNotCopied, copy.refusal);
        copyExtension = copy.extension;
    }
    // Before the settings dialog has been made, the plan gets tag version 0 and loudness off.
    const RunPlan plan =
        planJoin({.folder = host_.outputFolder().toStdString(),
                  .id3v2Version = mJoinerSettingWC ? mJoinerSettingWC->id3v2Version() : 0,
                  .losslessExtension = copyExtension,
                  .loudness = mJoinerSettingWC ? mJoinerSettingWC->loudness() : LoudnessTarget::off()});
    if (!plan.ok()) {
        showRunRefusal(plan);
        return;
    }
    // Done after the plan has been accepted and right before the run, so a refused join returns
    // without putting the joiner's settings into the shared profile.
    restoreJoinSettings();
    host_.showProgressWindow(plan.info);
    // The run is over by now, so the rows are shown as it left them.
    reloadTable();
}
