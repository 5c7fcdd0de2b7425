// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CutterSplits.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <QSettings>
#include <QKeyEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>

#include "engine/ffmpeg/CodecFrameSize.h"
#include "model/MessageKeys.h"
#include "model/SplitWays.h"
#include "model/SheetFile.h"
#include "platform/FunctionEventFilter.h"
#include "platform/Localization.h"
#include "platform/SavePanel.h"
#include "ui/PauseSearchRun.h"
#include "ui/RunRefusal.h"
#include "ui/SplitPartsModel.h"
#include "ui/SplitPointsDialog.h"
#include "ui/SplitProposal.h"
#include "waveform/PeaksLoader.h"
#include "waveform/WaveformStrip.h"

using platform::localized;

namespace {
// The list's share of the splitter when it first shows.
constexpr int kListHeight = 150;

// Where the choice of what Start writes is remembered, as a word that stays readable in the file.
const char* const kPartsOutputKey = "cutter/partsOutput";
const char* const kTickedAsOneWord = "ticked-as-one";

QSettings preferences() { return QSettings(QStringLiteral("Splicer"), QStringLiteral("Splicer")); }
} // namespace

CutterSplits::CutterSplits(const Outlets& outlets, QObject* parent)
    : QObject(parent), o_(outlets), model_(new SplitPartsModel(editor_, this))
{
    o_.list->setModel(model_);
    o_.list->verticalHeader()->hide();
    o_.list->verticalHeader()->setDefaultSectionSize(o_.list->fontMetrics().height() + 6);
    QHeaderView* columns = o_.list->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(SplitPartsModel::Title, QHeaderView::Stretch);
    // Not on any key: the cutter's letter keys (M, I, O, P) stay the window's in the list too.
    o_.list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    o_.splitter->setStretchFactor(0, 1);
    o_.splitter->setStretchFactor(1, 0);
    o_.listPane->hide();
    o_.output->addItems({QString(), QString()}); // texts in setTooltips, with the others
    const bool one = preferences().value(kPartsOutputKey).toString() == QLatin1String(kTickedAsOneWord);
    o_.output->setCurrentIndex(int(one ? PartsOutput::TickedAsOne : PartsOutput::EachAsFile));
    connect(o_.output, &QComboBox::currentIndexChanged, this, [this](int index) {
        preferences().setValue(kPartsOutputKey, index == int(PartsOutput::TickedAsOne) ? kTickedAsOneWord : "each");
        showPlan();
    });

    auto* menu = new QMenu(o_.waysButton);
    waysAction_ = menu->addAction(QString(), this, &CutterSplits::openWays);
    waysAction_->setObjectName(QStringLiteral("actionSplitWays"));
    saveCueAction_ = menu->addAction(QString(), this, &CutterSplits::saveCueSheet);
    saveCueAction_->setObjectName(QStringLiteral("actionSaveCueSheet"));
    o_.waysButton->setMenu(menu);

    // Delete (or Backspace) in the list: the key reaches the list only while it has the focus.
    o_.list->installEventFilter(new platform::FunctionEventFilter(
        [this](QObject*, QEvent* event) {
            if (event->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Delete && key != Qt::Key_Backspace)
                return false;
            removeSelectedPart();
            return true;
        },
        this));
    connect(&editor_, &SplitEditor::changed, this, &CutterSplits::showPlan);
    connect(o_.strip, &WaveformStrip::splitPointMoved, this,
            [this](int index, int ms) { editor_.movePoint(index, MarkTime::fromMs(ms)); });
    connect(o_.strip, &WaveformStrip::splitPointRemoveRequested, this,
            [this](int index) { editor_.removePoint(index); });
    connect(o_.strip, &WaveformStrip::splitPointSelected, this, [this](int index) {
        o_.list->selectRow(index + 1); // the part the point begins
    });
    setEnabled(false);
}

CutterSplits::~CutterSplits() = default;

void CutterSplits::setTooltips()
{
    o_.addButton->setToolTip(localized("tjfgd"));
    o_.waysButton->setToolTip(localized("fgfx"));
    waysAction_->setText(localized("fgfxm"));
    saveCueAction_->setText(localized("bccue"));
    o_.list->setToolTip(localized("fglb"));
    o_.output->setItemText(int(PartsOutput::EachAsFile), localized("fgdgwj"));
    o_.output->setItemText(int(PartsOutput::TickedAsOne), localized("gxyggwj"));
    o_.output->setToolTip(localized("fgxrfs"));
    o_.output->setAccessibleName(o_.output->toolTip());
    for (QWidget* w : {static_cast<QWidget*>(o_.addButton), static_cast<QWidget*>(o_.waysButton)}) {
        w->setAccessibleName(w->toolTip());
        w->setAccessibleDescription(w->toolTip());
    }
    showStartTitle();
}

// One mode shows at a time: with points Start writes the ticked parts and says how many; the
// strip says so too (showPlan) and the span's shading steps back.
void CutterSplits::showStartTitle()
{
    if (!editor_.hasPoints())
        return o_.startButton->setText(localized("start"));
    const int parts = editor_.plan().tickedCount();
    if (partsOutput() == PartsOutput::TickedAsOne)
        return o_.startButton->setText(parts == 1 ? localized("xryfdyg") : localized("xrdfdyg").arg(parts));
    o_.startButton->setText(parts == 1 ? localized("xryfd") : localized("xrdfd").arg(parts));
}

CutterSplits::PartsOutput CutterSplits::partsOutput() const
{
    return o_.output->currentIndex() == int(PartsOutput::TickedAsOne) ? PartsOutput::TickedAsOne
                                                                      : PartsOutput::EachAsFile;
}

void CutterSplits::setPartsOutput(PartsOutput output) { o_.output->setCurrentIndex(int(output)); }

void CutterSplits::setEnabled(bool enabled)
{
    o_.addButton->setEnabled(enabled);
    o_.waysButton->setEnabled(enabled);
}

void CutterSplits::reset(int32_t durationMs, const QString& path)
{
    search_.reset(); // a search for the previous file has nothing to say about this one
    if (searching_)
        searching_->deleteLater();
    path_ = path;
    editor_.reset(durationMs);
    setEnabled(durationMs > 0);
}

void CutterSplits::showPlan()
{
    const SplitPlan& plan = editor_.plan();
    SplitMarks marks;
    marks.points = plan.points();
    marks.durationMs = plan.durationMs();
    for (const SplitPart& part : plan.parts())
        marks.ticked.push_back(part.ticked);
    if (editor_.hasPoints())
        marks.caption = localized(partsOutput() == PartsOutput::TickedAsOne ? "fgxrmsyg" : "fgxrms");
    o_.strip->setSplitMarks(std::move(marks));
    showStartTitle();
    saveCueAction_->setEnabled(editor_.hasPoints());
    const bool show = editor_.hasPoints();
    if (show && o_.listPane->isHidden()) {
        o_.listPane->show();
        const int total = o_.splitter->height();
        o_.splitter->setSizes({std::max(0, total - kListHeight), kListHeight});
    } else if (!show) {
        o_.listPane->hide();
    }
}

void CutterSplits::addPointAt(int32_t ms) { editor_.addPoint(MarkTime::fromMs(ms)); }

bool CutterSplits::removeSpan(int32_t startMs, int32_t endMs)
{
    if (!editor_.leaveOut(MarkTime::fromMs(startMs), MarkTime::fromMs(endMs)))
        return false;
    setPartsOutput(PartsOutput::TickedAsOne); // what a removal means: the rest, as one file
    return true;
}

void CutterSplits::undo() { editor_.undoStack()->undo(); }
void CutterSplits::redo() { editor_.undoStack()->redo(); }

void CutterSplits::removeSelectedPart()
{
    const QModelIndexList rows = o_.list->selectionModel() ? o_.list->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty() || !editor_.hasPoints())
        return;
    const int part = rows.first().row();
    editor_.removePoint(part == 0 ? 0 : part - 1);
}

void CutterSplits::openWays()
{
    if (editor_.plan().durationMs() <= 0 || search_)
        return;
    auto* dialog = new SplitPointsDialog(splitFile(), o_.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { place(dialog->request()); });
    dialog->open();
}

void CutterSplits::place(const SplitRequest& request)
{
    if (request.way == SplitRequest::Way::Pauses)
        return searchPauses(request.pauses);
    if (const std::optional<PlanOutcome> outcome = proposedPlan(request, splitFile()))
        applyOrRefuse(*outcome);
}

// No part can be shorter than one frame of the codec: that bounds how many there may be.
SplitFile CutterSplits::splitFile() const
{
    const int32_t frameMs = codecFrameSize(QFile::encodeName(path_).toStdString()).milliseconds();
    return {editor_.plan().durationMs(), frameMs, path_};
}

void CutterSplits::applyOrRefuse(const PlanOutcome& outcome)
{
    if (!outcome.ok())
        return showRefusal(outcome.key, outcome.detail);
    editor_.applyPlan(outcome.plan);
}

// The search runs on a worker; the window stays live and the progress panel cancels it.
void CutterSplits::searchPauses(const PauseSettings& settings)
{
    const std::shared_ptr<const PeakBuckets> peaks =
        o_.strip->peaks() && o_.strip->peaks()->complete() ? o_.strip->peaks()->buckets() : nullptr;
    search_ = std::make_unique<PauseSearchRun>(
        path_, peaks, settings, [this](const PauseSearch& search) { finishPauseSearch(search); }, this);
    auto* progress = new QProgressDialog(localized("zztd"), localized("qx"), 0, 0, o_.window);
    progress->setObjectName(QStringLiteral("mPauseSearchProgress"));
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    connect(progress, &QProgressDialog::canceled, this, [this] {
        if (search_)
            search_->cancel();
    });
    searching_ = progress;
    progress->show();
}

void CutterSplits::finishPauseSearch(const PauseSearch& search)
{
    // The run is still inside its own timer's call: it goes once that has returned.
    if (search_)
        search_.release()->deleteLater();
    if (searching_) {
        searching_->blockSignals(true); // closing it is no cancel
        searching_->close();
        o_.window->activateWindow(); // the keys go to the window again, where the points are
    }
    if (search.status == PauseSearch::Status::Cancelled)
        return;
    if (search.status == PauseSearch::Status::Failed)
        return showRefusal(key::pauseSearchFailed, search.error);
    applyOrRefuse(planFromPauses(search, editor_.plan().durationMs()));
}

// The sheet describes the plan as it was when asked; it never takes the audio file's place.
void CutterSplits::saveCueSheet()
{
    if (!editor_.hasPoints() || path_.isEmpty())
        return;
    const QFileInfo source(path_);
    platform::SavePanelOptions options;
    options.directory = source.absolutePath();
    options.suggestedName = source.completeBaseName() + QStringLiteral(".cue");
    options.allowedFileType = QStringLiteral("cue");
    const std::string sheet = writeCueSheet(editor_.plan(), QFile::encodeName(path_).toStdString());
    platform::beginSaveSheetForWindow(o_.window, options, [source, sheet](int response, const QString& path) {
        if (response != platform::OpenPanelOK || path.isEmpty())
            return;
        const std::string target = QFile::encodeName(path).toStdString();
        if (namesSameFile(target, QFile::encodeName(source.filePath()).toStdString()))
            return showRefusal(key::cueNotWritten, target);
        if (const std::string problem = writeSheet(target, sheet); !problem.empty())
            showRefusal(key::cueNotWritten, problem);
    });
}
