// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SplitPointsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/SplitPlan.h"
#include "model/SplitWays.h"
#include "model/TimeCode.h"
#include "platform/Appearance.h"
#include "platform/Localization.h"
#include "platform/OpenPanel.h"
#include "ui/SplitProposal.h"

using platform::localized;

namespace {

// Offered after the detected one when a sheet's titles come out wrong.
const char* const kCommonEncodings[] = {"UTF-8", "WINDOWS-1252", "WINDOWS-1251", "SHIFT_JIS",
                                        "GBK",   "BIG5",         "EUC-KR",       "ISO-8859-2"};
// Limits for the two label lists: track titles in the cue preview and part starts in the main one.
// A longer list ends in an ellipsis.
constexpr int kPreviewTitles = 3;
constexpr int kPreviewStarts = 5;

QDoubleSpinBox* numberField(const char* name, double low, double high, double value, int decimals)
{
    auto* field = new QDoubleSpinBox;
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(low, high);
    field->setDecimals(decimals);
    // Comes after setDecimals because the box rounds a value to the decimals it has at that
    // moment: 0.128 would become 0.13 under the default of two.
    field->setValue(value);
    return field;
}

// The placeholder is only a hint and leaves the text empty, so showPreview still sees the field as
// not filled in.
QLineEdit* timeField(const char* name, const QString& placeholder)
{
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(placeholder);
    return field;
}

} // namespace

// The page functions run while the ways array is filled and create the input fields, so everything
// below that array may use them. The final showPreview reads the fields of all pages through
// request(), so it has to come after all of them exist.
SplitPointsDialog::SplitPointsDialog(SplitFile file, QWidget* parent)
    : QDialog(parent), file_(std::move(file))
{
    setObjectName(QStringLiteral("SplitPointsDialog"));
    setWindowTitle(localized("fgfx"));
    platform::setDarkAppearance(this);
    way_ = new QComboBox;
    way_->setObjectName(QStringLiteral("mSplitWay"));
    pages_ = new QStackedWidget;
    // The order matters: request() casts the row's index to SplitRequest::Way, so these rows must
    // follow the order of that enum. A new way needs its place in both.
    const std::pair<const char*, QWidget*> ways[] = {{"fgdfs", partsPage()},
                                                     {"fgmg", everyPage()},
                                                     {"fgzsj", atPage()},
                                                     {"fgtd", pausesPage()},
                                                     {"fgcue", cuePage()}};
    for (const auto& [key, page] : ways) {
        way_->addItem(localized(key));
        // The stack takes ownership of the page here; until then it has no parent. Adding both in
        // one pass gives a row and its page the same index.
        pages_->addWidget(page);
    }
    // Connected only after the loop, because adding the first item already moves the current index
    // from -1 to 0, and showPreview would then use preview_ before it is created.
    connect(way_, &QComboBox::currentIndexChanged, pages_, &QStackedWidget::setCurrentIndex);
    connect(way_, &QComboBox::currentIndexChanged, this, &SplitPointsDialog::showPreview);
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("mSplitPreview"));
    preview_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("mSplitButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(way_);
    layout->addWidget(pages_);
    layout->addWidget(preview_);
    layout->addWidget(buttons);
    // The cue page needs no connection here, since readCueSheet refreshes the preview itself.
    connect(count_, &QSpinBox::valueChanged, this, &SplitPointsDialog::showPreview);
    connect(every_, &QLineEdit::textChanged, this, &SplitPointsDialog::showPreview);
    connect(at_, &QLineEdit::textChanged, this, &SplitPointsDialog::showPreview);
    showPreview();
}

QWidget* SplitPointsDialog::partsPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    count_ = new QSpinBox;
    count_->setObjectName(QStringLiteral("mSplitCount"));
    // A new spin box stands at 0, below this range, so setRange also lifts the value to 2, the
    // count the dialog opens with.
    count_->setRange(2, kMostSplitParts);
    form->addRow(localized("fgsl"), count_);
    return page;
}

QWidget* SplitPointsDialog::everyPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    every_ = timeField("mSplitEvery", QStringLiteral("00:10:00.000"));
    form->addRow(localized("fgjgsj"), every_);
    return page;
}

QWidget* SplitPointsDialog::atPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    at_ = timeField("mSplitAt", QStringLiteral("00:03:00.000, 00:07:30.500"));
    form->addRow(localized("fgsjlb"), at_);
    return page;
}

// The defaults are the command line's.
QWidget* SplitPointsDialog::pausesPage()
{
    const PauseSettings defaults;
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    threshold_ = numberField("mPauseThreshold", -120, 0, defaults.thresholdDb, 1);
    minPause_ = numberField("mPauseMinimum", 0.001, 3600, defaults.minPauseSeconds, 3);
    minPart_ = numberField("mPauseMinPart", 0, 360000, defaults.minPartSeconds, 3);
    form->addRow(localized("tdmx"), threshold_);
    form->addRow(localized("tdzd"), minPause_);
    form->addRow(localized("fgzd"), minPart_);
    return page;
}

QWidget* SplitPointsDialog::cuePage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    auto* row = new QHBoxLayout;
    cuePath_ = new QLineEdit;
    cuePath_->setObjectName(QStringLiteral("mCueFile"));
    auto* choose = new QToolButton;
    choose->setObjectName(QStringLiteral("mCueChoose"));
    choose->setText(QStringLiteral("…"));
    choose->setToolTip(localized("xzcue"));
    connect(choose, &QToolButton::clicked, this, &SplitPointsDialog::chooseCueSheet);
    // Fires on Enter or when the field loses focus, so the file is not read at every keystroke.
    connect(cuePath_, &QLineEdit::editingFinished, this, [this] { readCueSheet(true); });
    row->addWidget(cuePath_);
    row->addWidget(choose);
    cueEncoding_ = new QComboBox;
    cueEncoding_->setObjectName(QStringLiteral("mCueEncoding"));
    // Uses activated, which only a user's choice emits. With currentIndexChanged, the clear and
    // addItem calls in readCueSheet would start another read from inside the first.
    connect(cueEncoding_, &QComboBox::activated, this, [this] { readCueSheet(false); });
    cuePreview_ = new QLabel;
    cuePreview_->setObjectName(QStringLiteral("mCuePreview"));
    cuePreview_->setWordWrap(true);
    form->addRow(localized("cuewj"), row);
    form->addRow(localized("cuebm"), cueEncoding_);
    form->addRow(cuePreview_);
    return page;
}

void SplitPointsDialog::chooseCueSheet()
{
    platform::OpenPanelOptions options;
    options.allowedFileTypes = {QStringLiteral("cue")};
    platform::beginSheetModalForWindow(this, options, [this](int response, const QStringList& paths) {
        // A cancelled panel leaves the path and the sheet's preview untouched.
        if (response != platform::OpenPanelOK || paths.size() != 1)
            return;
        cuePath_->setText(paths.first());
        // Setting the text from code does not emit editingFinished, so the read is started by
        // hand.
        readCueSheet(true);
    });
}

// The titles the sheet gives in the chosen encoding, so a wrong one shows before it is used.
// A fresh sheet lists the encoding it was detected in first.
void SplitPointsDialog::readCueSheet(bool detect)
{
    const std::string path = QFile::encodeName(cuePath_->text()).toStdString();
    const CueOutcome read = readCueSheetFile(path, detect ? "" : cueEncoding_->currentText().toStdString());
    // Rebuilt only after a detecting read; when the user picks an encoding, the list and that
    // choice stay. The first item added to the emptied box becomes the current one, so the
    // detected encoding is also the one request() returns.
    if (detect) {
        cueEncoding_->clear();
        const QString detected = QString::fromStdString(read.sheet.encoding);
        if (!detected.isEmpty())
            cueEncoding_->addItem(detected);
        // The detected name is skipped here whatever its case, so a sheet detected as "utf-8" does
        // not list UTF-8 twice. When nothing was detected all the names are added and the first
        // becomes current.
        for (const char* name : kCommonEncodings)
            if (QString::fromLatin1(name).compare(detected, Qt::CaseInsensitive) != 0)
                cueEncoding_->addItem(QString::fromLatin1(name));
    }
    // Has to follow the rebuilding of the list, because request() takes the encoding from it. It
    // precedes the check below so that the main preview is also updated when the sheet cannot be
    // read.
    showPreview();
    if (!read.ok()) {
        cuePreview_->setText(localized(read.key.c_str()));
        return;
    }
    QStringList titles;
    for (const CueTrack& track : read.sheet.tracks) {
        // Tested before a title is added, so the ellipsis appears only when another track follows:
        // three tracks show three titles, four show three and the mark.
        if (titles.size() == kPreviewTitles) {
            titles << QStringLiteral("…");
            break;
        }
        titles << QString::fromStdString(track.title);
    }
    cuePreview_->setText(titles.join(QStringLiteral(" · ")));
}

// What OK would do with the settings as they stand: the number of parts and where the first
// ones begin, or the refusal. Nothing while the way's own field is still empty; the pauses are
// only known once searched.
void SplitPointsDialog::showPreview()
{
    const SplitRequest asked = request();
    // Points into asked, the local copy, which lives until the function returns. With a null
    // pointer the empty check is skipped and the plan is always worked out.
    const QString* typed = asked.way == SplitRequest::Way::Every ? &asked.every
                           : asked.way == SplitRequest::Way::At  ? &asked.at
                           : asked.way == SplitRequest::Way::Cue ? &asked.cuePath
                                                                 : nullptr; // a count or settings
    if (typed && typed->trimmed().isEmpty())
        return preview_->clear();
    const std::optional<PlanOutcome> outcome = proposedPlan(asked, file_);
    if (!outcome)
        return preview_->setText(localized("fgtdyl"));
    if (!outcome->ok()) {
        const QString detail = QString::fromStdString(outcome->detail);
        return preview_->setText(localized(outcome->key.c_str()) +
                                 (detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail)));
    }
    QStringList starts;
    for (const SplitPart& part : outcome->plan.parts()) {
        // Only the listed times are cut short. A plan of seven parts shows five starts and the
        // mark, while the count below still says seven.
        if (starts.size() == kPreviewStarts) {
            starts << QStringLiteral("…");
            break;
        }
        starts << QString::fromStdString(msToTimeCode(part.startMs));
    }
    const int count = outcome->plan.partCount();
    const QString where = starts.join(QStringLiteral(", "));
    // The text for a single part takes just the start. The other takes the count first and the
    // starts second, and the count is made a string because this form of arg fills both places
    // from strings in one pass.
    preview_->setText(count == 1 ? localized("fgyl1").arg(where) : localized("fgyln").arg(QString::number(count), where));
}

// Collects the fields of every page, whichever is showing; way tells which of them count. Texts
// are passed on as typed, without trimming or parsing, so a malformed time is still in the
// request.
SplitRequest SplitPointsDialog::request() const
{
    SplitRequest request;
    request.way = SplitRequest::Way(way_->currentIndex());
    request.count = count_->value();
    request.every = every_->text();
    request.at = at_->text();
    request.pauses.thresholdDb = threshold_->value();
    request.pauses.minPauseSeconds = minPause_->value();
    request.pauses.minPartSeconds = minPart_->value();
    request.cuePath = cuePath_->text();
    request.cueEncoding = cueEncoding_->currentText(); // empty before a sheet was read: detect
    return request;
}
